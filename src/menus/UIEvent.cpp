/*
 * Shows one server-announced event and turns its two buttons into actions. RegisterTemplate builds
 * the widget tree and fills the label and decoration arrays in a fixed order; SetInfo then takes
 * the event and switches picture, caption and decoration to it. The event pointer kept there is
 * what the clicks and SetLocalize read later, and each of them copes with it being null. The event
 * button leads to a web page or the shop callback, while the do-not-today button writes a hide
 * date into that same event, has it saved and closes the notice.
 */
#include "menus/UIEvent.h"

#include <string>

#include "core/ResourceManager.h"
#include "data/OrbaltDataManager.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "net/TimeManager.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

// The fixed labels, by position: the title, the do-not-today caption and the decorations' titles.
constexpr const char* kLabelKeys[] = {"$strKey_Event_Title",      "$strKey_Event_DoNotToday_Open",
                                      "$strKey_Event_0001_Title", "$strKey_Event_0002-1_Title",
                                      "$strKey_Event_0002-2_Title", "$strKey_Event_0003_Title"};
// Which decoration (event id - 1) each decoration title belongs to, after the two fixed labels.
constexpr int kDecorationOfTitle[] = {0, 1, 1, 2};
constexpr int kDecorationCount = 3;

}  // namespace

void UIEvent::SetLocalize() {
  // Labels and keys pair up by position, and the loop stops at the shorter of the two, so a
  // template with fewer labels is fine.
  for (size_t i = 0; i < m_labelLocalize.size() && i < std::size(kLabelKeys); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], OrbaltDataManager::ToLocalize(kLabelKeys[i]));
  if (m_EventInfo) PimTools::SetLabelText(m_labelButton, OrbaltDataManager::ToLocalize(m_EventInfo->m_strButtonText));
}

void UIEvent::OnDestroy() {
  OnShopEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIEvent::SetEvent(std::function<void()> shopEvent) { OnShopEvent = std::move(shopEvent); }

void UIEvent::SetInfo(CEventInfoItemPtr eventInfo) {
  m_EventInfo = std::move(eventInfo);
  m_bDoNotToday = false;
  PimTools::SetActive(m_objDoNotToday, false);
  // Id 0 stands for no event and hides every decoration, because element i answers to id i + 1: id
  // 2 shows only element 1, and an id above the last one shows none.
  const int id = m_EventInfo ? m_EventInfo->m_nID : 0;
  if (m_texEvent) {
    ResourceManager* resources = ResourceManager::Instance();
    m_texEvent->mainTexture = m_EventInfo && resources ? resources->GetTexture(m_EventInfo->m_strImage) : nullptr;
  }
  PimTools::SetLabelText(m_labelButton,
                         m_EventInfo ? OrbaltDataManager::ToLocalize(m_EventInfo->m_strButtonText) : std::string());
  for (size_t i = 0; i < m_objEventObjects.size(); ++i)
    PimTools::SetActive(m_objEventObjects[i], id == static_cast<int>(i) + 1);
}

void UIEvent::OnClickEvent() {
  if (!m_EventInfo) return;
  const std::string& url = m_EventInfo->m_strUrl;
  if (url.empty()) {
    if (OnShopEvent) OnShopEvent();
    return;
  }
  // The address comes from the server: nothing but a web page is opened.
  if (!engine::IsWebUrl(url)) {
    engine::LogWarning("UIEvent: the event's address is not an http or https address; nothing opened");
    return;
  }
  engine().platform().app.OpenURL(url);
}

void UIEvent::OnClickDoNotToday() {
  // A second click during the closing would flip the tick back and save again.
  if (IsClosing()) return;
  m_bDoNotToday = !m_bDoNotToday;
  PimTools::SetActive(m_objDoNotToday, m_bDoNotToday);
  if (m_EventInfo) {
    const engine::DateTime now = TimeManager::Instance()->GetCurUtcTimeZone();
    // Date() drops the time of day, so a click at 15:30 on the 3rd stores 00:00 on the 4th.
    m_EventInfo->m_dateHideLimiteViewDay = now.Date().AddDays(1);
    if (PlayerGameInfo* state = PlayerGameInfo::Instance()) state->SaveEventInfo();
  }
  Close();
}

void UIEvent::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_EVENT, "UIEvent", [](engine::GameObject& root) {
    auto* notice = root.AddComponent<UIEvent>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *notice, {.width = 900, .height = 600});
    engine::GameObject* content = frame.content;
    notice->m_texEvent = UITemplateTools::MakeChild(content, "EventTexture")->AddComponent<engine::UITexture>();
    notice->m_texEvent->SetDimensions(820, 420);
    engine::Label* title = UITemplateTools::MakeLabel(content, "Title", 600, 50);
    title->transform().SetLocalPosition({0, 260, 0});
    // The pushes into m_labelLocalize must keep the order of kLabelKeys: the title, the
    // do-not-today caption, then the decoration titles.
    notice->m_labelLocalize.push_back(title);
    UIEvent* self = notice;
    notice->m_btnDoNotToday = UITemplateTools::MakeButton(content, "DoNotToday", [self] { self->OnClickDoNotToday(); },
                                                          300, 60);
    notice->m_btnDoNotToday->transform().SetLocalPosition({-250, -250, 0});
    notice->m_labelLocalize.push_back(UITemplateTools::MakeLabel(&notice->m_btnDoNotToday->gameObject(), "Label", 240, 40));
    notice->m_objDoNotToday = &UITemplateTools::MakeSprite(&notice->m_btnDoNotToday->gameObject(), "Check", "check", 40, 40)
                                   ->gameObject();
    notice->m_objDoNotToday->transform().SetLocalPosition({-130, 0, 0});
    notice->m_btnEvent = UITemplateTools::MakeLabelButton(content, "EventButton", [self] { self->OnClickEvent(); },
                                                          &notice->m_labelButton, 280, 70);
    notice->m_btnEvent->transform().SetLocalPosition({250, -250, 0});
    std::vector<engine::GameObject*> decorations;
    for (int i = 0; i < kDecorationCount; ++i) {
      engine::GameObject* decoration = UITemplateTools::MakeChild(content, "Event" + std::to_string(i + 1));
      decoration->transform().SetLocalPosition({0, 180, 0});
      decorations.push_back(decoration);
    }
    // The titles follow kDecorationOfTitle, so the second decoration gets two of them. The vector
    // is moved into the notice only afterwards, since this loop still indexes it.
    for (size_t t = 0; t < std::size(kDecorationOfTitle); ++t)
      notice->m_labelLocalize.push_back(UITemplateTools::MakeLabel(
          decorations[static_cast<size_t>(kDecorationOfTitle[t])], "Title" + std::to_string(t + 1), 600, 40));
    notice->m_objEventObjects = std::move(decorations);
  });
}
