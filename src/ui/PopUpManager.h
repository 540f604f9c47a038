// The popup manager of a scene (one in the title scene, one in the game scene): creates the popups from
// their templates, opens them at once or queued, stacks them in position and camera depth, tells the game
// mode when the game must pause and when it may go on, hands the back key to the popup on top, closes
// everything at once, refreshes all texts after a language change, and offers the message box, line
// message, waiting screen and input-blocking screen.
//
//   auto* box = PopUpManager::OnMessageBox(title, text, MsgT_Info, [](UIMessageBox* b) { b->Close(); });
//   PopUpManager::ShowLoading();  ...  PopUpManager::HideLoading();
//   auto* ask = PopUpManager::Instance()->OpenPopUpUI<UIBuyAsk>(UI_BUY_ASK);
//   ask->SetEvent(...);  ask->SetInfo(...);
//
// Stacking: the first popup over none lies at (0, -2000, 0) with camera depth 100; each popup opened over a
// pausable one lies 2000 lower and 10 depth steps higher than it. Only pausable popups become the top.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "ui/AndroidKeyReult.h"
#include "ui/UIMessageType.h"
#include "ui/UIPopUp.h"
#include "ui/UI_ID.h"

class UIMessageBox;
class UILineMessage;

class PopUpManager : public engine::Component {
 public:
  using PopupEvent = std::function<void(UIPopUp*)>;
  using MessageBoxEvent = std::function<void(UIMessageBox*)>;
  using LineMessageEvent = std::function<void(UILineMessage*)>;

  // The manager of the loaded scene: the cached one, else looked up among the scene's objects; null when
  // the scene has none.
  static PopUpManager* Instance();

  // Parent of every popup the manager creates (its own transform).
  engine::Transform* m_trans = nullptr;

  void Awake() override;
  // Opens the first queued popup when no popup at all is open (one per frame).
  void Update() override;

  // The pause hooks: the first pausable popup opens over none; a close leaves no pausable popup open.
  void SetEvent(PopupEvent firstOpenEvent, PopupEvent allCloseEvent);

  // Creates the popup on first use, then opens it now or queues it until no popup is open. Null, and
  // nothing created, when no template carries the identity.
  UIPopUp* OpenPopUpUI(UI_ID eUIID, bool bWantFirstOpen = false);
  // The same, as the popup's own class (null when it is another class).
  template <class T>
  T* OpenPopUpUI(UI_ID eUIID, bool bWantFirstOpen = false) {
    return dynamic_cast<T*>(OpenPopUpUI(eUIID, bWantFirstOpen));
  }
  // Opens a created popup now.
  UIPopUp* OpenPopUpUI(UIPopUp* getPopUpUI);
  UIPopUp* GetPopUpUI(UI_ID eUIID) const;
  template <class T>
  T* GetPopUpUI(UI_ID eUIID) const {
    return dynamic_cast<T*>(GetPopUpUI(eUIID));
  }
  // Starts the animated close when the popup is created and open.
  void ClosePopUpUI(UI_ID eUIID);
  // The close hook of every popup: drops it from the open list and calls the all-close hook when no
  // pausable popup is left open.
  void ClosePopUpUI(UIPopUp* popupUI);
  // Closes every open popup at once, newest first, without animations and without results.
  void AllOpenPopUpUIClose();
  bool IsPopupUIOpened(UI_ID eUIID) const;
  // The newest open pausable popup, or null.
  UIPopUp* GetTopPopUpUI() const { return m_TopOpenPopUpUI; }
  // Gives the key to the top popup and returns true; false when there is none.
  bool UpdateAndroidKey(AndroidKeyReult keyState);
  // Every created popup re-labels itself, one per frame, in creation order (closed ones too).
  engine::Routine LanguageChange();

  // ---- Entry points (each opens its popup now) ----
  // One button, labelled with the text of "$strKey_UI_OK". Null when there is no manager or template.
  static UIMessageBox* OnMessageBox(std::string_view strTitle, std::string_view strDesciption,
                                    UIMessageType eMsgType, MessageBoxEvent okListener);
  // Two buttons; the OK button labelled with the text of "$strKey_UI_OK".
  static UIMessageBox* OnMessageBox(std::string_view strTitle, std::string_view strDesciption,
                                    UIMessageType eMsgType, MessageBoxEvent okListener,
                                    MessageBoxEvent cancleListener);
  static UILineMessage* OnLineMessage(std::string_view strDesciption, UIMessageType eMsgType,
                                      LineMessageEvent okEvent);
  static void ShowLoading();
  static void HideLoading();
  // The input block without an automatic close.
  static void ShowScreenBlock();
  static void HideScreenBlock();

  // ---- State, for the hub and tests ----
  const std::vector<UIPopUp*>& createdPopups() const { return m_listPopUpUI; }
  const std::vector<UIPopUp*>& openPopups() const { return m_listOpenPopUpUI; }
  const std::vector<UIPopUp*>& reservedPopups() const { return m_listReserveFirstPopupUI; }

 private:
  UIPopUp* CreatePopUpUI(UI_ID eUIID);
  UIPopUp* FindTop() const;

  static inline engine::Ref<PopUpManager> m_Instance;
  std::vector<UIPopUp*> m_listPopUpUI;               // creation order; never shrinks
  std::vector<UIPopUp*> m_listOpenPopUpUI;           // oldest first; a popup opened again is listed again
  std::vector<UIPopUp*> m_listReserveFirstPopupUI;   // first in, first out
  UIPopUp* m_TopOpenPopUpUI = nullptr;
  PopupEvent OnPopupFirstOpenEvent;
  PopupEvent OnPopupAllCloseEvent;
};
