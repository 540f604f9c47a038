// The spaceship detail popup (11): name, description, enchant badge, the player's level and damage, the
// ship's bonuses and a preview of its model. The ship menu shows the equipped ship; the inventory any ship
// of the catalogue, a ship the player does not own as a silhouette with its first enchant row's bonuses.
#pragma once

#include "menus/UISpaceShipInfoBase.h"

class rtDataSpaceShip;
class SpaceShipItemInfo;

class UISpaceShipInfo : public UISpaceShipInfoBase {
 public:
  UI_ID GetPopUIID() const override { return UI_SPACESHIP_INFO; }
  void SetLocalize() override;

  // The owned, equipped ship.
  void SetInfo(const IPlayerUnit* player, const SpaceShipItemInfo* itemInfo, int nPlayerLevel);
  // Any ship by its design row; itemInfo is the owned item of that row or null.
  void SetInfo(const IPlayerUnit* player, const SpaceShipItemInfo* itemInfo, const rtDataSpaceShip* dataSpaceShip,
               int nPlayerLevel);

  static void RegisterTemplate(engine::Resources& resources);

 private:
  void ShowPlayerLines(const IPlayerUnit* player, int nPlayerLevel);
};
