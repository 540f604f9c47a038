/*
 * Builds the parts of the HUD widgets and works out the fill of their bars. Instantiate gets its
 * template through GetTemplate, which registers it on first use, and then copies it under the
 * parent. The sprite, bar and label makers add a depth and a position to the shared template
 * tools, and widget builders can combine them.
 */
#include "ui/UIHudTools.h"

#include <string>

#include "core/TremicFunction.h"
#include "ui/PimTools.h"
#include "ui/UITemplateTools.h"

float UIHudTools::Rate(double dCur, double dMax) {
  // The test is negated so that a NaN also gives an empty bar. It comes before the test of the
  // maximum, so 0 of 0 is 0 while 5 of 0 is 1; 30 of 120 gives 0.25.
  if (!(dCur > 0)) return 0;
  if (!(dMax > 0) || dCur >= dMax) return 1;
  return static_cast<float>(dCur / dMax);
}

const engine::Template* UIHudTools::GetTemplate(std::string_view strName, const engine::TemplateBuilder& build) {
  engine::Resources& res = engine::CurrentEngine().platform().resources;
  std::string path = std::string(kFolder) + "/" + std::string(strName);
  // Once a template is registered under the name, the builder passed in is ignored, so different
  // layouts need different names.
  if (const engine::Template* t = res.Load<engine::Template>(path)) return t;
  const int uiLayer = PimTools::NameToLayer("UI");
  // The builder is captured by copy, so the stored function does not depend on the caller's
  // argument staying alive. The layer is set before the builder runs.
  return res.RegisterTemplate(path, [build, uiLayer](engine::GameObject& root) {
    root.SetLayer(uiLayer);
    build(root);
  });
}

engine::GameObject* UIHudTools::Instantiate(std::string_view strName, const engine::TemplateBuilder& build,
                                            engine::GameObject* parent) {
  const engine::Template* t = GetTemplate(strName, build);
  return TremicFunction::CreateObject(t, parent ? &parent->transform() : nullptr);
}

engine::Sprite* UIHudTools::MakeSprite(engine::GameObject* parent, std::string_view name, std::string_view spriteName,
                                       int width, int height, int depth, engine::Vector3 pos) {
  engine::Sprite* sprite = UITemplateTools::MakeSprite(parent, name, spriteName, width, height);
  sprite->depth = depth;
  sprite->transform().SetLocalPosition(pos);
  return sprite;
}

engine::Sprite* UIHudTools::MakeBar(engine::GameObject* parent, std::string_view name, std::string_view spriteName,
                                    int width, int height, int depth, engine::Vector3 pos, engine::FillDirection dir) {
  engine::Sprite* bar = MakeSprite(parent, name, spriteName, width, height, depth, pos);
  bar->type = engine::SpriteType::Filled;
  bar->fillDirection = dir;
  return bar;
}

engine::Label* UIHudTools::MakeLabel(engine::GameObject* parent, std::string_view name, int width, int height,
                                     int depth, engine::Vector3 pos) {
  engine::Label* label = UITemplateTools::MakeLabel(parent, name, width, height);
  label->depth = depth;
  label->transform().SetLocalPosition(pos);
  return label;
}

engine::TransformAnimation* UIHudTools::MakeClickEffect(engine::GameObject* parent, int nSize) {
  // The last argument is the depth, 20; the size is used for both width and height.
  engine::Sprite* sprite = MakeSprite(parent, "ClickEffect", "skill_click_effect", nSize, nSize, 20);
  auto* ani = sprite->gameObject().AddComponent<engine::TransformAnimation>();
  // Both keys, at 0 and at 0.3 s, hold the same default value, so the clip supplies a duration and
  // no movement.
  ani->clips.push_back({"click", kClickEffectTime, {{0, {}}, {kClickEffectTime, {}}}});
  return ani;
}
