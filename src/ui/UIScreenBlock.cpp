/*
 * Blocks input with an invisible full-size button, and runs its own close callback after the base
 * popup has hidden the window. Update counts down an optional time and then calls CloseWindow
 * directly.
 */
#include "ui/UIScreenBlock.h"

#include "engine/engine.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

void UIScreenBlock::CloseWindow() {
  UIPopUp::CloseWindow();
  if (OnCloseEvent) {
    // Emptied before the call, so an event that the callback sets for the next opening is not
    // wiped afterwards.
    std::function<void()> once = std::move(OnCloseEvent);
    OnCloseEvent = nullptr;
    once();
  }
}

void UIScreenBlock::Update() {
  if (m_fAutoCloseTime <= 0) return;
  m_fAutoCloseTime -= engine().time().deltaTime();
  // The time is now 0 or less, so the first test stops later frames from closing again.
  if (m_fAutoCloseTime <= 0) CloseWindow();
}

void UIScreenBlock::OnDestroy() {
  UIPopUp::OnDestroy();
  OnCloseEvent = nullptr;
}

void UIScreenBlock::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_SCREENBLOCK, "UIScreenBlock", [](engine::GameObject& root) {
    auto* block = root.AddComponent<UIScreenBlock>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *block, {.background = false, .exit = false});
    auto* cover = UITemplateTools::MakeSprite(frame.content, "Cover", "", 1280, 720);
    // Alpha 0 keeps the cover unseen, while the button on the same object takes the presses.
    cover->SetAlpha(0);
    cover->gameObject().AddComponent<engine::Button>();
  });
}
