// Shared pieces of the stage HUD widgets: the share a bar shows, and the templates the widgets are built
// from (registered once per engine under "UI/HUD/<name>", so that every copy is built the same way).
//
//   UIWave* wave = UIWave::Create(hudRoot);   // each widget's Create instantiates its template
#pragma once

#include <string_view>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/transform_animation.h"
#include "engine/widgets.h"

class UIHudTools {
 public:
  static constexpr std::string_view kFolder = "UI/HUD";

  // cur / max for a bar: 0 when cur <= 0, 1 when max <= 0 with a positive cur, at most 1.
  static float Rate(double dCur, double dMax);
  // The template kFolder + "/" + strName of the current engine, registered with the builder on first use.
  static const engine::Template* GetTemplate(std::string_view strName, const engine::TemplateBuilder& build);
  // A copy of that template under the parent (local position zero, scale one), on the render layer "UI".
  static engine::GameObject* Instantiate(std::string_view strName, const engine::TemplateBuilder& build,
                                         engine::GameObject* parent);
  // A sprite at its depth and local position; a bar is a filled sprite.
  static engine::Sprite* MakeSprite(engine::GameObject* parent, std::string_view name, std::string_view spriteName,
                                    int width, int height, int depth, engine::Vector3 pos = {});
  static engine::Sprite* MakeBar(engine::GameObject* parent, std::string_view name, std::string_view spriteName,
                                 int width, int height, int depth, engine::Vector3 pos = {},
                                 engine::FillDirection dir = engine::FillDirection::Horizontal);
  static engine::Label* MakeLabel(engine::GameObject* parent, std::string_view name, int width, int height, int depth,
                                  engine::Vector3 pos = {});
  // A skill button's click effect under the parent ("ClickEffect": a sprite and a 0.3 s animation).
  static engine::TransformAnimation* MakeClickEffect(engine::GameObject* parent, int nSize);
  static constexpr float kClickEffectTime = 0.3f;

  template <class T>
  static T* Create(std::string_view strName, const engine::TemplateBuilder& build, engine::GameObject* parent) {
    engine::GameObject* go = Instantiate(strName, build, parent);
    return go ? go->GetComponent<T>() : nullptr;
  }
};
