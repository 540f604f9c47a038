#include "scenes/AndroidKeyManager.h"

#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "ui/PopUpManager.h"
#include "ui/UIMessageBox.h"

AndroidKeyReult AndroidKeyManager::CheckKey() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || !e->platform().app.isAndroid()) return AKR_None;
  const engine::Input& input = e->platform().input;
  if (input.GetKey(engine::KeyCode::Home)) return AKR_Home;
  if (input.GetKey(engine::KeyCode::Escape)) return AKR_Back;
  if (input.GetKey(engine::KeyCode::Menu)) return AKR_Menu;
  return AKR_None;
}

void AndroidKeyManager::MessageApplicationQuit() {
  PopUpManager* manager = PopUpManager::Instance();
  if (!manager) return;
  // The question is already showing, or another message (an error box with its own OK action) is: that
  // box keeps its text and action, and the question is not offered until it has closed.
  if (manager->IsPopupUIOpened(UI_MESSAGEBOX)) return;
  auto* box = manager->OpenPopUpUI<UIMessageBox>(UI_MESSAGEBOX, false);
  if (!box) return;
  box->SetInfo(OrbaltDataManager::ToLocalize("$strKey_UI_Information"),
               OrbaltDataManager::ToLocalize("$strKey_UI_GameExit_Question"), "", &AndroidKeyManager::OnMsgBoxOK,
               &AndroidKeyManager::OnMsgBoxCancle, MsgT_Info);
  box->SetDisableAndroidKey(true);
}

void AndroidKeyManager::OnMsgBoxOK(UIMessageBox*) {
  if (engine::Engine* e = engine::Engine::Current()) e->Quit();
}

void AndroidKeyManager::OnMsgBoxCancle(UIMessageBox* box) {
  if (box) box->Close();
}
