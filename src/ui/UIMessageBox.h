// The message box (popup 64): a title, a text and an OK button, with or without a cancel button. A button
// with a callback calls it with the box and leaves closing to the caller (as a rule the box's Close); a
// button without one closes the box. The back key closes the box without calling either. A tap while
// the box is closing does nothing.
#pragma once

#include <functional>
#include <string_view>

#include "engine/resources.h"
#include "ui/UIMessageType.h"
#include "ui/UIPopUp.h"

class UIMessageBox : public UIPopUp {
 public:
  using MessageBoxEvent = std::function<void(UIMessageBox*)>;

  // ---- Set by the template ----
  engine::Label* m_labelTitle = nullptr;
  engine::Label* m_labelDescription = nullptr;
  engine::Transform* m_transYes = nullptr;  // the OK button
  engine::GameObject* m_objNo = nullptr;    // the cancel button
  // m_labelLocalize: [0] the OK button's text, [1] the cancel button's text.

  UI_ID GetPopUIID() const override { return UI_MESSAGEBOX; }
  // Also records the OK button's template x.
  void Awake() override;
  void OnDestroy() override;
  // OK "$strKey_UI_YES", cancel "$strKey_UI_NO".
  void SetLocalize() override;

  // Two buttons. An empty OK label shows the text of "$strKey_UI_YES". Either callback may be empty.
  void SetInfo(std::string_view strTitleName, std::string_view strDescription, std::string_view strOKLabel,
               MessageBoxEvent okEvent, MessageBoxEvent cancleEvent, UIMessageType eMsgType);
  // One button, centred; no cancel button.
  void SetInfo(std::string_view strTitleName, std::string_view strDescription, std::string_view strOKLabel,
               MessageBoxEvent okEvent, UIMessageType eMsgType);
  void OnClickOK();
  void OnClickCancle();

  int GetYesX() const { return m_nYesX; }
  static void RegisterTemplate(engine::Resources& resources);

 private:
  void Answer(const MessageBoxEvent& answer);

  int m_nYesX = 0;
  MessageBoxEvent OnOKEvent;
  MessageBoxEvent OnCancleEvent;
};
