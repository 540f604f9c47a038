/*
 * Fills the ship detail popup from an owned item, a design row or both. Each SetInfo starts with
 * InitInfo, since the Show methods of the base class write only what they have and rely on the
 * rest being empty or hidden. RegisterTemplate has BuildScreen lay out the labels.
 */
#include "menus/UISpaceShipInfo.h"

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfoLinks.h"
#include "ui/UIPopUpTemplate.h"

namespace {
constexpr int kInfoLines = 2;
constexpr int kEffectLines = 4;
}  // namespace

void UISpaceShipInfo::SetLocalize() { SetLocalizeTitles("$strKey_SpaceShipInfo_Title", "$strKey_SpaceShipEffect_Title"); }

void UISpaceShipInfo::ShowPlayerLines(const IPlayerUnit* player, int nPlayerLevel) {
  int nIndex = 0;
  ShowLevel(nPlayerLevel, nIndex);
  ShowDMG(player ? player->GetAbilityInfo() : AbilityInfo{}, nPlayerLevel, nIndex);
}

void UISpaceShipInfo::SetInfo(const IPlayerUnit* player, const SpaceShipItemInfo* itemInfo, int nPlayerLevel) {
  InitInfo();
  if (itemInfo) ShowBaseInfo(itemInfo->GetItemName(), itemInfo->GetItemDescription());
  ShowEnchant(itemInfo);
  ShowPlayerLines(player, nPlayerLevel);
  if (!itemInfo) return;
  ShowAbilityInfo(itemInfo->GetAbilityInfo());
  ShowCharacterModel(itemInfo->GetSpaceShipModelName());
}

void UISpaceShipInfo::SetInfo(const IPlayerUnit* player, const SpaceShipItemInfo* itemInfo,
                              const rtDataSpaceShip* dataSpaceShip, int nPlayerLevel) {
  InitInfo();
  if (dataSpaceShip)
    ShowBaseInfo(OrbaltDataManager::ToLocalize(dataSpaceShip->m_strViewName),
                 OrbaltDataManager::ToLocalize(dataSpaceShip->m_strViewDescriprion));
  ShowEnchant(itemInfo);
  ShowPlayerLines(player, nPlayerLevel);
  if (itemInfo) {
    ShowAbilityInfo(itemInfo->GetAbilityInfo());
  } else {
    // The first enchant row stands in for the bonuses of a missing item; an empty list leaves the
    // effect lines blank.
    if (dataSpaceShip && !dataSpaceShip->listSpaceShipEnchant.ToList().empty())
      ShowAbilityInfo(dataSpaceShip->listSpaceShipEnchant.ToList().front());
    ShowNotOwned();
  }
  if (dataSpaceShip) ShowCharacterModel(dataSpaceShip->m_strModelName);
}

void UISpaceShipInfo::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_SPACESHIP_INFO, "UISpaceShipInfo", [](engine::GameObject& root) {
    BuildScreen(root, *root.AddComponent<UISpaceShipInfo>(), kInfoLines, kEffectLines);
  });
}
