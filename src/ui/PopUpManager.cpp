/*
 * Makes popups from templates, keeps them for reuse and stacks the open ones. Opening finds or
 * makes the popup, places it below the top pausable one and lists it as open; the callback given
 * to it at creation takes it off that list and finds the new top. Reserved popups wait in a queue
 * that Update serves while nothing is open. The static entry points reach the manager through
 * Instance and do nothing without one.
 */
#include "ui/PopUpManager.h"

#include <algorithm>
#include <string>

#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UILineMessage.h"
#include "ui/UIMessageBox.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UIScreenBlock.h"

namespace {
constexpr float kStackStepY = 2000;
constexpr int kFirstDepth = 100;
constexpr int kDepthStep = 10;
}  // namespace

PopUpManager* PopUpManager::Instance() {
  // A manager once found is kept; a failed search is repeated on the next call.
  if (m_Instance) return m_Instance.get();
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  m_Instance = e->FindObjectOfType<PopUpManager>();
  return m_Instance.get();
}

void PopUpManager::Awake() { m_trans = &transform(); }

void PopUpManager::Update() {
  // A non-pausable popup holds the queue back too, since it is also in the open list. One popup is
  // taken per call.
  if (!m_listOpenPopUpUI.empty() || m_listReserveFirstPopupUI.empty()) return;
  UIPopUp* popup = m_listReserveFirstPopupUI.front();
  m_listReserveFirstPopupUI.erase(m_listReserveFirstPopupUI.begin());
  OpenPopUpUI(popup);
}

void PopUpManager::SetEvent(PopupEvent firstOpenEvent, PopupEvent allCloseEvent) {
  OnPopupFirstOpenEvent = std::move(firstOpenEvent);
  OnPopupAllCloseEvent = std::move(allCloseEvent);
}

UIPopUp* PopUpManager::CreatePopUpUI(UI_ID eUIID) {
  const engine::Template* t = UIPopUpTemplate::Find(eUIID);
  if (!t) {
    engine::LogError("PopUpManager: no popup template for " + std::string(UIPopUpTemplate::GetName(eUIID)) + " (" +
                     std::to_string(static_cast<int>(eUIID)) + ")");
    return nullptr;
  }
  // m_trans is set in Awake, so the fallback serves a call that comes earlier.
  engine::Transform* parent = m_trans ? m_trans : &transform();
  engine::GameObject* go = engine().Instantiate(*t, &parent->gameObject());
  go->transform().SetLocalPosition(engine::Vector3::zero());
  go->transform().SetLocalScale(engine::Vector3::one());
  UIPopUp* popup = go->GetComponent<UIPopUp>();
  // The id must match, because GetPopUpUI searches by it: a popup with another id would not be
  // found again, and each opening would make a new copy.
  if (!popup || popup->GetPopUIID() != eUIID) {
    engine::LogError("PopUpManager: the template '" + t->path() + "' does not carry the popup " +
                     std::string(UIPopUpTemplate::GetName(eUIID)));
    engine().Destroy(go);
    return nullptr;
  }
  popup->Init([this](UIPopUp* closed) { ClosePopUpUI(closed); });
  PimTools::SetActive(go, false);
  m_listPopUpUI.push_back(popup);
  return popup;
}

UIPopUp* PopUpManager::OpenPopUpUI(UI_ID eUIID, bool bWantFirstOpen) {
  UIPopUp* popup = GetPopUpUI(eUIID);
  if (!popup) popup = CreatePopUpUI(eUIID);
  if (!popup) return nullptr;
  if (bWantFirstOpen) {
    // The caller gets the popup before it is open; Update opens it later.
    m_listReserveFirstPopupUI.push_back(popup);
    return popup;
  }
  return OpenPopUpUI(popup);
}

UIPopUp* PopUpManager::OpenPopUpUI(UIPopUp* getPopUpUI) {
  if (!getPopUpUI) return nullptr;
  // Runs before the popup is placed or listed. Non-pausable popups neither raise this event nor
  // count as already open for it.
  if (!m_TopOpenPopUpUI && OnPopupFirstOpenEvent && getPopUpUI->IsPausable()) OnPopupFirstOpenEvent(getPopUpUI);
  engine::Vector3 pos{0, -kStackStepY, 0};
  int depth = kFirstDepth;
  // The first popup goes to y -2000 with depth 100, the next above a pausable one to -4000 with
  // 110. A non-pausable popup is placed the same way but does not become the base for the next.
  if (m_TopOpenPopUpUI) {
    pos = m_TopOpenPopUpUI->GetUIPos() - engine::Vector3{0, kStackStepY, 0};
    depth = m_TopOpenPopUpUI->GetDepth() + kDepthStep;
  }
  getPopUpUI->SetPosAndDepth(pos, depth);
  getPopUpUI->Open();
  m_listOpenPopUpUI.push_back(getPopUpUI);
  if (getPopUpUI->IsPausable()) m_TopOpenPopUpUI = getPopUpUI;
  return getPopUpUI;
}

UIPopUp* PopUpManager::GetPopUpUI(UI_ID eUIID) const {
  for (UIPopUp* p : m_listPopUpUI)
    if (p->GetPopUIID() == eUIID) return p;
  return nullptr;
}

void PopUpManager::ClosePopUpUI(UI_ID eUIID) {
  UIPopUp* popup = GetPopUpUI(eUIID);
  // Only starts the closing; the lists change in the overload taking a pointer, which the callback
  // from creation calls.
  if (popup && popup->IsOpened()) popup->Close();
}

UIPopUp* PopUpManager::FindTop() const {
  for (auto it = m_listOpenPopUpUI.rbegin(); it != m_listOpenPopUpUI.rend(); ++it)
    if ((*it)->IsPausable()) return *it;
  return nullptr;
}

void PopUpManager::ClosePopUpUI(UIPopUp* popupUI) {
  if (!popupUI) return;
  // Removes every entry of the popup, so one close is enough after it was opened twice.
  std::erase(m_listOpenPopUpUI, popupUI);
  m_TopOpenPopUpUI = FindTop();
  // Raised once no pausable popup is left, even if others are still open.
  if (!m_TopOpenPopUpUI && OnPopupAllCloseEvent) OnPopupAllCloseEvent(popupUI);
}

void PopUpManager::AllOpenPopUpUIClose() {
  // What is open now, newest first; each popup is closed once even when it is listed twice.
  std::vector<UIPopUp*> open = m_listOpenPopUpUI;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    UIPopUp* popup = *it;
    // Closing one popup can take others off the live list, so each entry of the copy is checked
    // against it first.
    if (std::find(m_listOpenPopUpUI.begin(), m_listOpenPopUpUI.end(), popup) == m_listOpenPopUpUI.end()) continue;
    popup->CloseWindow();
    std::erase(m_listOpenPopUpUI, popup);
  }
  m_TopOpenPopUpUI = FindTop();
}

bool PopUpManager::IsPopupUIOpened(UI_ID eUIID) const {
  UIPopUp* popup = GetPopUpUI(eUIID);
  return popup && popup->IsOpened();
}

bool PopUpManager::UpdateAndroidKey(AndroidKeyReult keyState) {
  // False tells the caller that no pausable popup was there to take the key.
  if (!m_TopOpenPopUpUI) return false;
  m_TopOpenPopUpUI->UpdateAndroidKey(keyState);
  return true;
}

engine::Routine PopUpManager::LanguageChange() {
  // One popup is handled per frame. The count is fixed at the start, so popups made meanwhile are
  // not visited, and indexing stays valid when a push_back moves the vector's storage.
  const size_t count = m_listPopUpUI.size();
  for (size_t i = 0; i < count; ++i) {
    m_listPopUpUI[i]->OnLanguageChange();
    co_await engine::NextFrame();
  }
}

// ---- Entry points ----

UIMessageBox* PopUpManager::OnMessageBox(std::string_view strTitle, std::string_view strDesciption,
                                         UIMessageType eMsgType, MessageBoxEvent okListener) {
  PopUpManager* manager = Instance();
  // The box is opened first and filled afterwards, and null is returned when there is no manager
  // or no popup.
  UIMessageBox* box = manager ? manager->OpenPopUpUI<UIMessageBox>(UI_MESSAGEBOX) : nullptr;
  if (box)
    box->SetInfo(strTitle, strDesciption, OrbaltDataManager::ToLocalize("$strKey_UI_OK"), std::move(okListener),
                 eMsgType);
  return box;
}

UIMessageBox* PopUpManager::OnMessageBox(std::string_view strTitle, std::string_view strDesciption,
                                         UIMessageType eMsgType, MessageBoxEvent okListener,
                                         MessageBoxEvent cancleListener) {
  PopUpManager* manager = Instance();
  UIMessageBox* box = manager ? manager->OpenPopUpUI<UIMessageBox>(UI_MESSAGEBOX) : nullptr;
  if (box)
    box->SetInfo(strTitle, strDesciption, OrbaltDataManager::ToLocalize("$strKey_UI_OK"), std::move(okListener),
                 std::move(cancleListener), eMsgType);
  return box;
}

UILineMessage* PopUpManager::OnLineMessage(std::string_view strDesciption, UIMessageType eMsgType,
                                           LineMessageEvent okEvent) {
  PopUpManager* manager = Instance();
  UILineMessage* line = manager ? manager->OpenPopUpUI<UILineMessage>(UI_LINE_MESSAGE) : nullptr;
  if (line) line->SetInfo(strDesciption, std::move(okEvent), eMsgType);
  return line;
}

void PopUpManager::ShowLoading() {
  if (PopUpManager* manager = Instance()) manager->OpenPopUpUI(UI_LOADING);
}

void PopUpManager::HideLoading() {
  // Calls to ShowLoading are not counted: a single hide closes the popup however often it was
  // shown.
  if (PopUpManager* manager = Instance()) manager->ClosePopUpUI(UI_LOADING);
}

void PopUpManager::ShowScreenBlock() {
  PopUpManager* manager = Instance();
  if (auto* block = manager ? manager->OpenPopUpUI<UIScreenBlock>(UI_SCREENBLOCK) : nullptr) block->SetInfo(0);
}

void PopUpManager::HideScreenBlock() {
  if (PopUpManager* manager = Instance()) manager->ClosePopUpUI(UI_SCREENBLOCK);
}
