/*
 * Wraps operations on scene objects, widgets, labels, inputs and bars so that callers may pass
 * null. Most overloads for transforms and components pass on to the GameObject form, and the
 * shorter sprite and coordinate overloads to a fuller one, so a rule usually has one place to
 * change. Texts run through ReplaceEscapes, numbers through TextFormat::Number. No state is kept
 * here between calls; what changes lies in the objects passed in.
 */
#include "ui/PimTools.h"

#include "core/TextFormat.h"
#include "engine/colliders.h"
#include "engine/engine.h"
#include "ui/UIInput.h"
#include "ui/UINotifyReceiver.h"
#include "ui/UIProgressBar.h"
#include "ui/UITweener.h"

using engine::Component;
using engine::GameObject;
using engine::Transform;

// ---- Show and hide ----

void PimTools::SetActive(GameObject* go, bool bActive) {
  if (!go) return;
  // Under an inactive parent an object can have its own flag set and still be inactive in the
  // hierarchy. Asking for true then calls SetActive on every call, as the second test keeps
  // differing.
  if (go->activeSelf() != bActive || go->activeInHierarchy() != bActive) go->SetActive(bActive);
}

void PimTools::SetActive(Transform* trans, bool bActive) {
  if (trans) SetActive(&trans->gameObject(), bActive);
}

void PimTools::SetActive(Component* b, bool bActive) {
  if (b) SetActive(&b->gameObject(), bActive);
}

void PimTools::SetActiveNoCheck(GameObject* go, bool bActive) {
  if (go) go->SetActive(bActive);
}

void PimTools::SetActiveNoCheck(Transform* trans, bool bActive) {
  if (trans) trans->gameObject().SetActive(bActive);
}

void PimTools::SetActiveNoCheck(Component* b, bool bActive) {
  if (b) b->gameObject().SetActive(bActive);
}

// True also for an object whose own flag is set below an inactive parent, so true does not mean
// that it can be seen.
bool PimTools::GetActive(const GameObject* go) { return go && (go->activeInHierarchy() || go->activeSelf()); }

bool PimTools::GetActive(const Transform* trans) { return trans && GetActive(&trans->gameObject()); }

bool PimTools::GetActive(const Component* b) { return b && GetActive(&b->gameObject()); }

// ---- Enabled state ----

void PimTools::SetEnable(Component* b, bool bEnable) {
  if (b && b->enabled() != bEnable) b->SetEnabled(bEnable);
}

// The overload is picked by the pointer's static type: a button held as a Component* gets only its
// enabled flag changed, without the handling of its collider or tween target.
void PimTools::SetEnable(engine::Button* btn, bool bEnable) {
  if (!btn) return;
  if (btn->tweenTarget) {
    btn->SetIsEnabled(bEnable);
  } else if (auto* collider = btn->gameObject().GetComponent<engine::Collider>()) {
    collider->SetEnabled(bEnable);
    btn->SetEnabled(bEnable);
  }
}

bool PimTools::GetEnable(const Component* b) { return b && b->enabled(); }

// Asks the button's isEnabled(), not the component flag enabled() that the overload above reads.
bool PimTools::GetEnable(const engine::Button* btn) { return btn && btn->isEnabled(); }

// ---- Colour and alpha ----

engine::Color PimTools::GetColor(const engine::Widget* widget) {
  return widget ? widget->color : engine::Color(0, 0, 0, 0);
}

void PimTools::SetColor(engine::Widget* widget, engine::Color color) {
  if (widget) widget->color = color;
}

float PimTools::GetAlpha(const engine::Widget* uiRect) { return uiRect ? uiRect->alpha() : 0.0f; }

float PimTools::GetAlpha(const engine::Panel* uiRect) { return uiRect ? uiRect->alpha : 0.0f; }

void PimTools::SetAlpha(engine::Widget* uiRect, float fAlpha) {
  // The comparison is exact, so even a tiny difference in alpha is written.
  if (uiRect && uiRect->alpha() != fAlpha) uiRect->SetAlpha(fAlpha);
}

void PimTools::SetAlpha(engine::Panel* uiRect, float fAlpha) {
  if (uiRect && uiRect->alpha != fAlpha) uiRect->alpha = fAlpha;
}

void PimTools::SetAlpha(GameObject* go, float fAlpha) {
  if (!go) return;
  // The widget wins: on an object carrying both, the panel keeps its alpha.
  if (auto* w = go->GetComponent<engine::Widget>()) SetAlpha(w, fAlpha);
  else if (auto* p = go->GetComponent<engine::Panel>()) SetAlpha(p, fAlpha);
}

void PimTools::SetAlpha(Transform* trans, float fAlpha) {
  if (trans) SetAlpha(&trans->gameObject(), fAlpha);
}

// Works through the object, so b itself need not be a widget: a script's pointer fades the widget
// or panel beside it. With several widgets on the object, only the one GetComponent returns
// changes.
void PimTools::SetAlpha(Component* b, float fAlpha) {
  if (b) SetAlpha(&b->gameObject(), fAlpha);
}

void PimTools::SetAlphaWithChild(engine::Widget* uiWidget, float fAlpha) {
  if (!uiWidget) return;
  uiWidget->SetAlpha(fAlpha);
  // Starts at the parent, so other widgets on uiWidget's own object stay as they are. The values
  // are written without comparing first.
  for (Transform* t = uiWidget->transform().parent(); t; t = t->parent())
    for (engine::Widget* w : t->gameObject().GetComponents<engine::Widget>()) w->SetAlpha(fAlpha);
}

// ---- Sprites ----

void PimTools::SetSprite(engine::Sprite* sprite, std::string_view spriteName, bool bSnap) {
  // A null atlas means that the sprite keeps the atlas it has.
  SetSprite(sprite, nullptr, spriteName, bSnap);
}

void PimTools::SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view spriteName,
                         bool bSnap) {
  if (!sprite) return;
  if (atlas) sprite->atlas = atlas;
  sprite->spriteName.assign(spriteName);
  // Comes last because the size is taken from the image that the atlas and name have just
  // selected.
  if (bSnap) sprite->MakePixelPerfect();
}

// The type of the fourth argument decides between this overload and the one taking a size:
// (sprite, "x", 3, true) sets depth 3 and snaps, while (sprite, "x", 3, 1) sets width 3 and height
// 1.
void PimTools::SetSprite(engine::Sprite* sprite, std::string_view spriteName, int nDepth, bool bSnap) {
  SetSprite(sprite, nullptr, spriteName, nDepth, bSnap);
}

void PimTools::SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view spriteName,
                         int nDepth, bool bSnap) {
  if (!sprite) return;
  if (atlas) sprite->atlas = atlas;
  sprite->spriteName.assign(spriteName);
  sprite->depth = nDepth;
  if (bSnap) sprite->MakePixelPerfect();
}

void PimTools::SetSprite(engine::Sprite* sprite, std::string_view strSpriteName, int nWidth, int nHeight) {
  SetSprite(sprite, nullptr, strSpriteName, nWidth, nHeight);
}

void PimTools::SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view strSpriteName,
                         int nWidth, int nHeight) {
  if (!sprite) return;
  if (atlas) sprite->atlas = atlas;
  sprite->spriteName.assign(strSpriteName);
  sprite->SetDimensions(nWidth, nHeight);
}

void PimTools::SetSprite(engine::Sprite* sprite, std::string_view strSpriteName, int nWidth, int nHeight,
                         int nDepth) {
  SetSprite(sprite, nullptr, strSpriteName, nWidth, nHeight, nDepth);
}

void PimTools::SetSprite(engine::Sprite* sprite, const engine::Atlas* atlas, std::string_view strSpriteName,
                         int nWidth, int nHeight, int nDepth) {
  // Needed although the call below checks too, since the depth is written directly here.
  if (!sprite) return;
  SetSprite(sprite, atlas, strSpriteName, nWidth, nHeight);
  sprite->depth = nDepth;
}

void PimTools::SetFillAmount(engine::Sprite* sprite, float fCurAmount, float fMaxAmount) {
  // 30 of 120 gives 0.25. A max of 0 gives an empty bar instead of a division by zero. Nothing is
  // clamped here: 150 of 100 passes on 1.5.
  SetFillAmount(sprite, fMaxAmount != 0 ? fCurAmount / fMaxAmount : 0.0f);
}

void PimTools::SetFillAmount(engine::Sprite* sprite, float fAmount) {
  if (sprite && sprite->fillAmount() != fAmount) sprite->SetFillAmount(fAmount);
}

float PimTools::GetFillAmount(const engine::Sprite* sprite) { return sprite ? sprite->fillAmount() : 0.0f; }

// ---- Label texts ----

void PimTools::ReplaceEscapes(std::string& text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash at the very end, or before another character, is copied unchanged. There is no
    // way to escape the escape: of two backslashes and an n, the first backslash is kept and the
    // second forms a line break with the n.
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
      c = text[i + 1] == 'n' ? '\n' : '\t';
      ++i;
    }
    text[out++] = c;
  }
  text.resize(out);
}

void PimTools::SetLabelText(engine::Label* label, std::string_view strText) {
  if (!label) return;
  // The replacement runs on the label's own copy, so the caller's text is not changed.
  label->text.assign(strText);
  if (!label->text.empty()) ReplaceEscapes(label->text);
}

void PimTools::SetLabelText(engine::Label* label, const char* strText) {
  // A string_view must not be built from a null pointer, so null is turned into an empty view
  // first.
  SetLabelText(label, strText ? std::string_view(strText) : std::string_view());
}

void PimTools::SetLabelText(engine::Label* label, std::string* sbText) {
  if (!label) return;
  if (!sbText) {
    label->text.clear();
    return;
  }
  // Unlike the other text overloads this changes the caller's string, which holds real line breaks
  // and tabs after the call. Passing &text instead of text is enough to select it.
  if (!sbText->empty()) ReplaceEscapes(*sbText);
  label->text = *sbText;
}

void PimTools::SetLabelText(engine::Label* label, int arg) {
  if (label) label->text = TextFormat::Number(arg);
}

void PimTools::SetLabelText(engine::Label* label, float arg) {
  if (label) label->text = TextFormat::Number(arg);
}

void PimTools::SetLabelText(engine::Label* label, double arg) {
  if (label) label->text = TextFormat::Number(arg);
}

// ---- Text inputs ----

void PimTools::SetInputValue(UIInput* input, std::string_view strValue) {
  if (!input) return;
  // The view is read-only, so the escapes are replaced in a copy, which is then moved into the
  // input.
  std::string value(strValue);
  if (!value.empty()) ReplaceEscapes(value);
  input->SetValue(std::move(value));
}

void PimTools::SetInputValue(UIInput* input, const char* strValue) {
  SetInputValue(input, strValue ? std::string_view(strValue) : std::string_view());
}

void PimTools::SetInputValue(UIInput* input, std::string_view strValue, std::initializer_list<FormatArg> args) {
  // The replacement runs over the formatted result, so an escape that arrives inside an argument
  // is turned into a line break or tab as well.
  if (input) SetInputValue(input, std::string_view(TextFormat::Format(strValue, args)));
}

void PimTools::SetInputValue(UIInput* input, int arg) {
  if (input) input->SetValue(TextFormat::Number(arg));
}

void PimTools::SetInputValue(UIInput* input, float arg) {
  if (input) input->SetValue(TextFormat::Number(arg));
}

void PimTools::SetInputValue(UIInput* input, double arg) {
  if (input) input->SetValue(TextFormat::Number(arg));
}

// ---- Progress bars ----

void PimTools::SetFillAmount(UIProgressBar* bar, float fCurAmount, float fMaxAmount) {
  // The same rule as for sprites: a max of 0 gives 0, and the quotient is passed on without
  // clamping.
  SetFillAmount(bar, fMaxAmount != 0 ? fCurAmount / fMaxAmount : 0.0f);
}

void PimTools::SetFillAmount(UIProgressBar* bar, float fAmount) {
  if (bar) bar->SetValue(fAmount);
}

float PimTools::GetFillAmount(const UIProgressBar* bar) { return bar ? bar->value() : 0.0f; }

// ---- Messages and tweens ----

namespace {

// A null arg stands for a message without an argument. Otherwise it points at the caller's value,
// so a receiver that needs it after OnNotify returns must copy it.
void Send(engine::GameObject* target, std::string_view funcName, const std::any* arg) {
  if (!target) return;
  for (UINotifyReceiver* r : target->GetComponents<UINotifyReceiver>()) r->OnNotify(funcName, arg);
}

}  // namespace

void PimTools::Notify(engine::GameObject* target, std::string_view funcName) { Send(target, funcName, nullptr); }

void PimTools::Notify(engine::GameObject* target, std::string_view funcName, const std::any& arg) {
  Send(target, funcName, &arg);
}

void PimTools::Notify(const std::vector<engine::GameObject*>& targets, std::string_view funcName) {
  for (engine::GameObject* go : targets) Send(go, funcName, nullptr);
}

void PimTools::Notify(const std::vector<engine::GameObject*>& targets, std::string_view funcName,
                      const std::any& arg) {
  for (engine::GameObject* go : targets) Send(go, funcName, &arg);
}

void PimTools::PlayUITween(UITweener* t, bool foward) {
  if (t) t->Play(foward);
}

void PimTools::StopUITween(UITweener* t) {
  if (t) t->SetEnabled(false);
}

// ---- Look-ups ----

engine::Camera* PimTools::FindParentCamera(const GameObject* go) {
  return go ? go->GetComponentInParent<engine::Camera>() : nullptr;
}

engine::Camera* PimTools::FindParentCamera(const Transform* trans) {
  return trans ? FindParentCamera(&trans->gameObject()) : nullptr;
}

engine::Camera* PimTools::FindParentCamera(const Component* b) {
  return b ? FindParentCamera(&b->gameObject()) : nullptr;
}

// ---- Objects and layers ----

void PimTools::ClearChild(GameObject* go) {
  if (!go) return;
  Transform& t = go->transform();
  // Runs from the last child to the first, so a child leaving the list does not shift those still
  // to be visited. The test comes before the decrement takes effect in the body: three children
  // give 2, 1, 0, and with none the unsigned index never gets used.
  for (size_t i = t.childCount(); i-- > 0;) go->engine().Destroy(&t.GetChild(i)->gameObject());
}

int PimTools::NameToLayer(std::string_view strLayerName) {
  struct Layer {
    std::string_view name;
    int layer;
  };
  static constexpr Layer kLayers[] = {{"Default", 0}, {"UI", 5}, {"UI_SideMenu", 8}};
  // Names are compared exactly, so "ui" gives -1 and the ChangeLayers overloads that take a name
  // then leave the layers alone.
  for (const Layer& l : kLayers)
    if (l.name == strLayerName) return l.layer;
  return -1;
}

void PimTools::ChangeLayers(GameObject* go, std::string_view strLayerName) {
  int layer = NameToLayer(strLayerName);
  if (layer >= 0) ChangeLayers(go, layer);
}

void PimTools::ChangeLayers(GameObject* go, int nLayer) {
  if (!go) return;
  go->SetLayer(nLayer);
  // The recursion goes through the numeric overload, so a name is looked up once for the whole
  // tree. Children are taken whether active or not, and the number is used as passed, without a
  // range check.
  for (Transform* c : go->transform().children()) ChangeLayers(&c->gameObject(), nLayer);
}

void PimTools::ChangeLayers(Transform* trans, std::string_view strLayerName) {
  if (trans) ChangeLayers(&trans->gameObject(), strLayerName);
}

void PimTools::ChangeLayers(Transform* trans, int nLayer) {
  if (trans) ChangeLayers(&trans->gameObject(), nLayer);
}

// ---- Coordinates ----

engine::Vector2 PimTools::CalcUiCoordinate(const Transform* target, const engine::UIRoot* root,
                                           const engine::Camera* viewCam) {
  if (!target || !root || !viewCam) return {0, 0};
  // With an active height of 720 the factor is 360, so a target 0.5 to the right of the camera and
  // 0.25 below it gives (180, -90). Only positions count: the camera's rotation plays no part, and
  // z is dropped.
  engine::Vector3 d = (target->position() - viewCam->transform().position()) *
                      (static_cast<float>(root->activeHeight()) * 0.5f);
  return {d.x, d.y};
}

engine::Vector2 PimTools::CalcUiCoordinate(const GameObject* target, const engine::UIRoot* root,
                                           const engine::Camera* viewCam) {
  return CalcUiCoordinate(target ? &target->transform() : nullptr, root, viewCam);
}

engine::Vector2 PimTools::CalcUiCoordinate(const Component* target, const engine::UIRoot* root,
                                           const engine::Camera* viewCam) {
  return CalcUiCoordinate(target ? &target->transform() : nullptr, root, viewCam);
}

engine::Vector2 PimTools::CalcUiCoordinate(const Transform* target, const engine::Camera* viewCam) {
  // Checked here because the target is dereferenced to search for its root. A root that is not
  // found comes back as null and gives (0, 0) in the full overload.
  if (!target) return {0, 0};
  return CalcUiCoordinate(target, target->gameObject().GetComponentInParent<engine::UIRoot>(), viewCam);
}

engine::Vector2 PimTools::CalcUiCoordinate(const GameObject* target, const engine::Camera* viewCam) {
  return CalcUiCoordinate(target ? &target->transform() : nullptr, viewCam);
}

engine::Vector2 PimTools::CalcUiCoordinate(const Component* target, const engine::Camera* viewCam) {
  return CalcUiCoordinate(target ? &target->transform() : nullptr, viewCam);
}

float PimTools::ProgressRate(float min, float max, float value) {
  if (min > max) return 0;
  // Must come before the division, which would otherwise be by zero. It also comes before the
  // value is looked at, so an empty range counts as complete: (5, 5, 0) gives 1.
  if (min == max) return 1;
  if (value <= min) return 0;
  if (value >= max) return 1;
  // Reached only with min < value < max, so the result lies between 0 and 1: (100, 300, 150) gives
  // 0.25.
  return (value - min) / (max - min);
}
