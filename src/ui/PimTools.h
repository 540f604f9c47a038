// Small null-safe operations on scene objects and widgets that every screen uses instead of touching the
// widgets directly. Setters do nothing for a missing target; getters give a neutral value. Several setters
// change the target only when the value differs.
//
//   PimTools::SetActive(m_objNo, false);            // a scene object, a transform or a component's object
//   PimTools::SetLabelText(m_labelTitle, "a\\nb");   // the escapes \n and \t become a line break and a tab
//   PimTools::ChangeLayers(go, "UI");               // the object and all its descendants
#pragma once

#include <any>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextFormat.h"

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/widgets.h"

class UIInput;
class UIProgressBar;
class UITweener;

class PimTools {
 public:
  // ---- Show and hide ----
  // Sets the object's own flag when it or the object's state in the hierarchy differs from bActive.
  static void SetActive(engine::GameObject* go, bool bActive);
  static void SetActive(engine::Transform* trans, bool bActive);
  static void SetActive(engine::Component* b, bool bActive);
  // Sets the own flag without comparing first.
  static void SetActiveNoCheck(engine::GameObject* go, bool bActive);
  static void SetActiveNoCheck(engine::Transform* trans, bool bActive);
  static void SetActiveNoCheck(engine::Component* b, bool bActive);
  // Active in the hierarchy or its own flag set; false for a missing target.
  static bool GetActive(const engine::GameObject* go);
  static bool GetActive(const engine::Transform* trans);
  static bool GetActive(const engine::Component* b);

  // ---- Enabled state ----
  // The component's enabled flag, set when it differs.
  static void SetEnable(engine::Component* b, bool bEnable);
  // With a tween target: the button's enabled state; without one: the button's collider and the button
  // component together; with neither, nothing.
  static void SetEnable(engine::Button* btn, bool bEnable);
  static bool GetEnable(const engine::Component* b);
  static bool GetEnable(const engine::Button* btn);

  // ---- Colour and alpha ----
  // (0, 0, 0, 0) for a missing widget.
  static engine::Color GetColor(const engine::Widget* widget);
  static void SetColor(engine::Widget* widget, engine::Color color);
  static float GetAlpha(const engine::Widget* uiRect);
  static float GetAlpha(const engine::Panel* uiRect);
  // Set when it differs.
  static void SetAlpha(engine::Widget* uiRect, float fAlpha);
  static void SetAlpha(engine::Panel* uiRect, float fAlpha);
  // The widget on the object (else its panel).
  static void SetAlpha(engine::GameObject* go, float fAlpha);
  static void SetAlpha(engine::Transform* trans, float fAlpha);
  static void SetAlpha(engine::Component* b, float fAlpha);
  // The widget and every widget on its ancestors up to the root.
  static void SetAlphaWithChild(engine::Widget* uiWidget, float fAlpha);

  // ---- Sprites ----
  // Atlas when given, then the name, then the depth when given; with bSnap the sprite takes the pixel size
  // of its image.
  static void SetSprite(engine::Sprite* sprite, std::string_view spriteName, bool bSnap);
  static void SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view spriteName, bool bSnap);
  static void SetSprite(engine::Sprite* sprite, std::string_view spriteName, int nDepth, bool bSnap);
  static void SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view spriteName, int nDepth,
                        bool bSnap);
  // Atlas when given, the name, the size and the depth when given.
  static void SetSprite(engine::Sprite* sprite, std::string_view strSpriteName, int nWidth, int nHeight);
  static void SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view strSpriteName,
                        int nWidth, int nHeight);
  static void SetSprite(engine::Sprite* sprite, std::string_view strSpriteName, int nWidth, int nHeight, int nDepth);
  static void SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view strSpriteName,
                        int nWidth, int nHeight, int nDepth);
  // fill := cur / max when it differs (0 when max is 0).
  static void SetFillAmount(engine::Sprite* sprite, float fCurAmount, float fMaxAmount);
  static void SetFillAmount(engine::Sprite* sprite, float fAmount);
  static float GetFillAmount(const engine::Sprite* sprite);

  // ---- Label texts ----
  // The two-character escapes backslash-n and backslash-t become a line break and a tab; null is empty.
  static void SetLabelText(engine::Label* label, std::string_view strText);
  static void SetLabelText(engine::Label* label, const char* strText);
  // The shared text builder form: the replacement is made inside the builder itself.
  static void SetLabelText(engine::Label* label, std::string* sbText);
  // The number in its default text form, no replacement.
  static void SetLabelText(engine::Label* label, int arg);
  static void SetLabelText(engine::Label* label, float arg);
  static void SetLabelText(engine::Label* label, double arg);
  // The replacement of SetLabelText, in place.
  static void ReplaceEscapes(std::string& text);

  // ---- Text inputs ----
  // The same replacement as labels (null is empty), then the input's value.
  static void SetInputValue(UIInput* input, std::string_view strValue);
  static void SetInputValue(UIInput* input, const char* strValue);
  // strValue as a composite format of the arguments, then as above.
  static void SetInputValue(UIInput* input, std::string_view strValue, std::initializer_list<FormatArg> args);
  // The number in its default text form, no replacement.
  static void SetInputValue(UIInput* input, int arg);
  static void SetInputValue(UIInput* input, float arg);
  static void SetInputValue(UIInput* input, double arg);

  // ---- Progress bars: the bar's value, always written ----
  static void SetFillAmount(UIProgressBar* bar, float fCurAmount, float fMaxAmount);
  static void SetFillAmount(UIProgressBar* bar, float fAmount);
  static float GetFillAmount(const UIProgressBar* bar);

  // ---- Messages and tweens ----
  // Sends the named message (with the argument when given) to the receivers on each present object; an
  // object without a receiver for it is skipped.
  static void Notify(engine::GameObject* target, std::string_view funcName);
  static void Notify(engine::GameObject* target, std::string_view funcName, const std::any& arg);
  static void Notify(const std::vector<engine::GameObject*>& targets, std::string_view funcName);
  static void Notify(const std::vector<engine::GameObject*>& targets, std::string_view funcName, const std::any& arg);
  // Enables the tween and plays it forward, or backward when foward is false.
  static void PlayUITween(UITweener* t, bool foward = true);
  // Disables it.
  static void StopUITween(UITweener* t);

  // ---- Look-ups ----
  // The first camera on the target or on its nearest ancestor.
  static engine::Camera* FindParentCamera(const engine::GameObject* go);
  static engine::Camera* FindParentCamera(const engine::Transform* trans);
  static engine::Camera* FindParentCamera(const engine::Component* b);
  // The component on the first direct child that has one (grandchildren are not searched).
  template <class T>
  static T* GetComponentInChildren(const engine::Transform* trans) {
    if (!trans) return nullptr;
    for (engine::Transform* c : trans->children())
      if (T* p = c->gameObject().GetComponent<T>()) return p;
    return nullptr;
  }
  // The component on the nearest ancestor, the transform itself excluded.
  template <class T>
  static T* GetComponentInParent(const engine::Transform* trans) {
    if (!trans) return nullptr;
    for (const engine::Transform* t = trans->parent(); t; t = t->parent())
      if (T* p = t->gameObject().GetComponent<T>()) return p;
    return nullptr;
  }

  // ---- Objects and layers ----
  // Destroys every child object (not the object itself).
  static void ClearChild(engine::GameObject* go);
  // The render layer of the object and all its descendants; an unknown layer name changes nothing.
  static void ChangeLayers(engine::GameObject* go, std::string_view strLayerName);
  static void ChangeLayers(engine::GameObject* go, int nLayer);
  static void ChangeLayers(engine::Transform* trans, std::string_view strLayerName);
  static void ChangeLayers(engine::Transform* trans, int nLayer);
  // The game's render layers by name ("Default" 0, "UI" 5, "UI_SideMenu" 8); -1 for another name.
  static int NameToLayer(std::string_view strLayerName);

  // ---- Coordinates ----
  // (target position - camera position) x (root's active height x 0.5); (0, 0) when any is missing.
  static engine::Vector2 CalcUiCoordinate(const engine::Transform* target, const engine::UIRoot* root,
                                          const engine::Camera* viewCam);
  static engine::Vector2 CalcUiCoordinate(const engine::GameObject* target, const engine::UIRoot* root,
                                          const engine::Camera* viewCam);
  static engine::Vector2 CalcUiCoordinate(const engine::Component* target, const engine::UIRoot* root,
                                          const engine::Camera* viewCam);
  // With the UI root found on the target's ancestors.
  static engine::Vector2 CalcUiCoordinate(const engine::Transform* target, const engine::Camera* viewCam);
  static engine::Vector2 CalcUiCoordinate(const engine::GameObject* target, const engine::Camera* viewCam);
  static engine::Vector2 CalcUiCoordinate(const engine::Component* target, const engine::Camera* viewCam);

  // 0 when min > max; 1 when min = max; 0 at or below min; 1 at or above max; else the fraction.
  static float ProgressRate(float min, float max, float value);
};
