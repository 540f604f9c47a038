/*
 * Builds the object trees of popup templates. Every helper ends up in MakeChild, which gives a new
 * object a neutral position and scale and its parent's layer. MakeFrame comes first for a popup:
 * it makes the camera and content panel and stores them in the popup's fields, and the other
 * helpers then hang widgets under the returned content.
 */
#include "ui/UITemplateTools.h"

#include "engine/engine.h"
#include "ui/PimTools.h"

engine::GameObject* UITemplateTools::MakeChild(engine::GameObject* parent, std::string_view name) {
  engine::GameObject* go = parent->engine().Create(std::string(name), parent);
  go->transform().SetLocalPosition(engine::Vector3::zero());
  go->transform().SetLocalScale(engine::Vector3::one());
  // The popup cameras draw the UI layer only, so a root on that layer passes its visibility down
  // to each child made here.
  go->SetLayer(parent->layer());
  return go;
}

UIPopUpFrame UITemplateTools::MakeFrame(engine::GameObject& root, UIPopUp& popup, const UIPopUpFrameSpec& spec) {
  UIPopUpFrame frame;
  // Turns the layer's index into a mask bit; index 5, for example, gives 32.
  const int uiMask = 1 << PimTools::NameToLayer("UI");

  auto* camera = root.AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1;
  // The content sits at z 0, the camera's own plane, so the near plane has to lie behind it.
  camera->nearClipPlane = -10;
  camera->farClipPlane = 10;
  // Clears depth but not colour, so what earlier cameras drew stays visible behind the popup.
  camera->clearFlags = engine::CameraClearFlags::Depth;
  camera->cullingMask = uiMask;
  popup.m_PopupCamera = camera;

  if (spec.effectCamera) {
    auto* effect = MakeChild(&root, "EffectCamera")->AddComponent<engine::Camera>();
    effect->orthographic = true;
    effect->orthographicSize = 1;
    effect->nearClipPlane = -10;
    effect->farClipPlane = 10;
    effect->clearFlags = engine::CameraClearFlags::Depth;
    effect->cullingMask = uiMask;
    popup.m_PopupEffectCamera = effect;
  }

  frame.content = MakeChild(&root, "PopUp");
  frame.content->AddComponent<engine::Panel>();
  popup.m_transUIPopup = &frame.content->transform();

  // Without a background the popup keeps its own opening direction and minimum size, and those in
  // the spec are ignored.
  if (spec.background) {
    frame.background = MakeSprite(frame.content, "BackGround", "popup_bg", spec.width, spec.height);
    popup.m_widgetBackGround = frame.background;
    popup.m_eOpenDirType = spec.dir;
    popup.m_nMinValue = spec.minValue;
  }
  if (spec.exit) {
    UIPopUp* p = &popup;
    engine::Button* exit = MakeButton(frame.content, "Exit", [p] { p->Close(); }, 80, 80);
    // Puts the button inside the top right corner: 40 is half its size, so a 280 by 280 frame
    // gives (100, 100).
    exit->transform().SetLocalPosition(
        {static_cast<float>(spec.width) / 2 - 40, static_cast<float>(spec.height) / 2 - 40, 0});
    frame.exit = &exit->gameObject();
    popup.m_objExit = frame.exit;
  }
  return frame;
}

engine::Label* UITemplateTools::MakeLabel(engine::GameObject* parent, std::string_view name, int width,
                                          int height) {
  auto* label = MakeChild(parent, name)->AddComponent<engine::Label>();
  label->SetDimensions(width, height);
  return label;
}

engine::Sprite* UITemplateTools::MakeSprite(engine::GameObject* parent, std::string_view name,
                                            std::string_view spriteName, int width, int height) {
  auto* sprite = MakeChild(parent, name)->AddComponent<engine::Sprite>();
  sprite->spriteName.assign(spriteName);
  sprite->SetDimensions(width, height);
  return sprite;
}

engine::SkeletonAnimation* UITemplateTools::MakeSkeleton(engine::GameObject* parent, std::string_view name,
                                                         std::string_view animationSet, int width, int height) {
  auto* skeleton = MakeChild(parent, name)->AddComponent<engine::SkeletonAnimation>();
  skeleton->SetAnimationSet(animationSet);
  skeleton->size = {static_cast<float>(width), static_cast<float>(height)};
  return skeleton;
}

engine::Button* UITemplateTools::MakeButton(engine::GameObject* parent, std::string_view name,
                                            std::function<void()> onClick, int width, int height) {
  engine::Sprite* sprite = MakeSprite(parent, name, "btn", width, height);
  auto* button = sprite->gameObject().AddComponent<engine::Button>();
  // An empty function is left out, since calling one would throw on the click.
  if (onClick) button->onClick.push_back(std::move(onClick));
  return button;
}

engine::Button* UITemplateTools::MakeLabelButton(engine::GameObject* parent, std::string_view name,
                                                 std::function<void()> onClick, engine::Label** label, int width,
                                                 int height) {
  engine::Button* button = MakeButton(parent, name, std::move(onClick), width, height);
  engine::Label* l = MakeLabel(&button->gameObject(), "Label", width, height);
  // The label is returned through the pointer only for callers that want to change its text later;
  // null is accepted.
  if (label) *label = l;
  return button;
}
