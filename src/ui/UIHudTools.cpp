#include "ui/UIHudTools.h"

#include <string>

#include "core/TremicFunction.h"
#include "ui/PimTools.h"
#include "ui/UITemplateTools.h"

float UIHudTools::Rate(double dCur, double dMax) {
  if (!(dCur > 0)) return 0;
  if (!(dMax > 0) || dCur >= dMax) return 1;
  return static_cast<float>(dCur / dMax);
}

const engine::Template* UIHudTools::GetTemplate(std::string_view strName, const engine::TemplateBuilder& build) {
  engine::Resources& res = engine::CurrentEngine().platform().resources;
  std::string path = std::string(kFolder) + "/" + std::string(strName);
  if (const engine::Template* t = res.Load<engine::Template>(path)) return t;
  const int uiLayer = PimTools::NameToLayer("UI");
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

engine::TransformAnimation* UIHudTools::MakeClickEffect(engine::GameObject* parent, int nSize) {
  engine::Sprite* sprite = UITemplateTools::MakeSprite(parent, "ClickEffect", "skill_click_effect", nSize, nSize);
  sprite->depth = 20;
  auto* ani = sprite->gameObject().AddComponent<engine::TransformAnimation>();
  ani->clips.push_back({"click", kClickEffectTime, {{0, {}}, {kClickEffectTime, {}}}});
  return ani;
}
