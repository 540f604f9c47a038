// The one-line message (popup 65): a text and a button. It stays until its button is tapped or the back
// key closes it.
#pragma once

#include <functional>
#include <string_view>

#include "engine/resources.h"
#include "ui/UIMessageType.h"
#include "ui/UIPopUp.h"

class UILineMessage : public UIPopUp {
 public:
  using LineMessageEvent = std::function<void(UILineMessage*)>;

  engine::Label* m_labelDescription = nullptr;

  UI_ID GetPopUIID() const override { return UI_LINE_MESSAGE; }
  void OnDestroy() override;
  void SetLocalize() override {}
  virtual void SetInfo(std::string_view strDescription, LineMessageEvent okEvent, UIMessageType eMsgType);
  // The callback with the message, or a close when there is none.
  void OnClickOK();

  static void RegisterTemplate(engine::Resources& resources);

 private:
  LineMessageEvent OnOKEvent;
};
