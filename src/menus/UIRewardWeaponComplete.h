// The reward weapon screen (46): the weapon-reveal screen with a line of text, for the rewards of a rebirth,
// a stage clear and the ranking. Its done callback runs once after its closing animation.
#pragma once

#include <string>
#include <vector>

#include "menus/UIShopBuyWeaponComplete.h"

class UIRewardWeaponComplete : public UIShopBuyWeaponComplete {
 public:
  engine::Label* m_labelRewardDescription = nullptr;

  UI_ID GetPopUIID() const override { return UI_REWARD_WEAPON_COMPLETE; }
  void SetInfo(const std::vector<const rtDataItem*>& listWeapon, const std::string& strRewardDescription);

  static void RegisterTemplate(engine::Resources& resources);
};
