// The character detail popup (12): name, description, enchant badge, information lines, the character's
// bonuses and a preview of its model in the idle pose. The ship menu shows the equipped character with six
// lines; the inventory any character of the catalogue with two, one not owned under a silhouette.
#pragma once

#include "menus/UISpaceShipInfoBase.h"

class CharacterItemInfo;
class rtDataCharacter;

class UICharacterInfo : public UISpaceShipInfoBase {
 public:
  UI_ID GetPopUIID() const override { return UI_CHARACTER_INFO; }
  void SetLocalize() override;

  // The equipped character: level, critical rate, damage, critical damage, best stage, rebirths.
  void SetInfo(const IPlayerUnit* player, const CharacterItemInfo* itemInfo, int nPlayerLevel, int nRebirthCount,
               int nBestStageLevel);
  // Any character by its design row; itemInfo is the owned item of that row or null. Level and damage.
  void SetInfo(const IPlayerUnit* player, const CharacterItemInfo* itemInfo, const rtDataCharacter* dataCharacter,
               int nPlayerLevel);

  // A rate of 0.05 reads 5 followed by "%".
  void ShowCriticalDamageRate(float fRate, int& nIndex);
  void ShowCriticalDamage(float fDamage, int& nIndex);
  void ShowBestStageLevel(int nBestStageLevel, int& nIndex);
  void ShowRebirthCount(int nRebirthCount, int& nIndex);

  static void RegisterTemplate(engine::Resources& resources);

 protected:
  void OnModelShown(engine::GameObject* model) override;
};
