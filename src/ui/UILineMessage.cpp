/*
 * Fills a one-line message popup and handles the tap on it. SetInfo stores the text, its colour
 * and an optional callback; a tap then runs that callback or, without one, closes the popup.
 */
#include "ui/UILineMessage.h"

#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

void UILineMessage::OnDestroy() {
  UIPopUp::OnDestroy();
  // Dropping the callback also releases whatever it captured.
  OnOKEvent = nullptr;
}

void UILineMessage::SetInfo(std::string_view strDescription, LineMessageEvent okEvent, UIMessageType eMsgType) {
  PimTools::SetLabelText(m_labelDescription, strDescription);
  PimTools::SetColor(m_labelDescription, GetMessageTypeColor(eMsgType));
  SetExitActive(true);
  // Replaces the callback of an earlier SetInfo; an empty one makes the tap close the message.
  OnOKEvent = std::move(okEvent);
}

void UILineMessage::OnClickOK() {
  if (OnOKEvent) {
    // The copy keeps the function alive while it runs, even if the callback destroys this message
    // or gives it a new event. The message does not close itself on this path; the callback
    // receives it and decides.
    LineMessageEvent ok = OnOKEvent;
    ok(this);
  } else {
    Close();
  }
}

void UILineMessage::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_LINE_MESSAGE, "UILineMessage", [](engine::GameObject& root) {
    auto* line = root.AddComponent<UILineMessage>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *line, {.width = 900, .height = 120});
    // The whole strip is the button: it takes the taps and shows nothing over the frame, below the text.
    engine::Button* ok = UITemplateTools::MakeButton(frame.content, "OK", [line] { line->OnClickOK(); }, 900, 120);
    engine::Sprite* strip = ok->gameObject().GetComponent<engine::Sprite>();
    strip->spriteName.clear();
    strip->SetAlpha(0);
    line->m_labelDescription = UITemplateTools::MakeLabel(frame.content, "Description", 860, 60);
  });
}
