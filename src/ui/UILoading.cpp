#include "ui/UILoading.h"

#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

void UILoading::Open() {
  UIPopUp::Open();
  if (m_aniLoading) m_aniLoading->state().SetAnimation(0, "animation", true);
}

namespace {
constexpr int kAnimationSize = 160;  // UI units, in the middle of the screen
}  // namespace

void UILoading::RegisterTemplate(engine::Resources& resources) {
  // The waiting animation's data, unless the asset manifest brought it.
  if (!resources.Load<engine::AnimationSet>(kAnimationSet))
    resources.AddAnimationSet(kAnimationSet, {engine::AnimationData{"animation", 1.0f, {}}});
  UIPopUpTemplate::Register(resources, UI_LOADING, "UILoading", [](engine::GameObject& root) {
    auto* loading = root.AddComponent<UILoading>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *loading, {.background = false, .exit = false});
    // A full-screen cover that takes the touches, and the animation in its middle.
    auto* cover = UITemplateTools::MakeSprite(frame.content, "Cover", "loading_cover", 1280, 720);
    cover->gameObject().AddComponent<engine::Button>();
    loading->m_aniLoading =
        UITemplateTools::MakeSkeleton(frame.content, "Animation", kAnimationSet, kAnimationSize, kAnimationSize);
  });
}
