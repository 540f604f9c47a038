// The reward weapon screen (46): the weapons a reward gave, with a line of text; it calls its done
// callback when it has closed. The reveal of the weapons belongs to the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/UIPopUp.h"

class rtDataItem;

class UIRewardWeaponComplete : public UIPopUp {
 public:
  UI_ID GetPopUIID() const override { return UI_REWARD_WEAPON_COMPLETE; }
  void SetLocalize() override {}
  void SetEvent(std::function<void()> doneEvent) { OnBuyWeaponDoneEvent = std::move(doneEvent); }
  void SetInfo(std::vector<const rtDataItem*> listWeapon, std::string strRewardDescription) {
    m_listWeapon = std::move(listWeapon);
    m_strRewardDescription = std::move(strRewardDescription);
  }
  void CloseAnimationComplete() override {
    if (OnBuyWeaponDoneEvent) OnBuyWeaponDoneEvent();
  }
  void OnDestroy() override {
    OnBuyWeaponDoneEvent = nullptr;
    UIPopUp::OnDestroy();
  }

  std::vector<const rtDataItem*> m_listWeapon;
  std::string m_strRewardDescription;
  std::function<void()> OnBuyWeaponDoneEvent;
};
