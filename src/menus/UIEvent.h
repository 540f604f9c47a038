// The event notice (61): one running event the server announced, with its picture, the decoration of its
// id, a button that opens the event's web page (http and https addresses only) or, without a page, the
// shop, and a do-not-today control that hides the event until 00:00 of the next day by the time service's
// clock and closes the notice.
//
//   auto* notice = PopUpManager::Instance()->OpenPopUpUI<UIEvent>(UI_EVENT);
//   notice->SetEvent([hub] { hub->OnClickShop(); });
//   notice->SetInfo(eventInfo);
#pragma once

#include <functional>
#include <vector>

#include "engine/resources.h"
#include "engine/widgets.h"
#include "player/CEventInfo.h"
#include "ui/UIPopUp.h"

class UIEvent : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::UITexture* m_texEvent = nullptr;
  engine::Label* m_labelButton = nullptr;
  std::vector<engine::GameObject*> m_objEventObjects;  // element i belongs to event id i + 1
  engine::GameObject* m_objDoNotToday = nullptr;       // the tick
  engine::Button* m_btnEvent = nullptr;
  engine::Button* m_btnDoNotToday = nullptr;

  CEventInfoItemPtr m_EventInfo;
  bool m_bDoNotToday = false;
  std::function<void()> OnShopEvent;

  UI_ID GetPopUIID() const override { return UI_EVENT; }
  // The fixed labels and the event's button caption.
  void SetLocalize() override;
  void OnDestroy() override;

  void SetEvent(std::function<void()> shopEvent);
  void SetInfo(CEventInfoItemPtr eventInfo);
  // The event's page when it has one (nothing for an address that is not http or https), else the shop.
  void OnClickEvent();
  // Hides the event until the next day, writes the event file and closes.
  void OnClickDoNotToday();

  static void RegisterTemplate(engine::Resources& resources);
};
