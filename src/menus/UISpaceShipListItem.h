// The rows of the ship menu, one class per kind: the character row, the ship row (player level-ups), one
// row per active skill (skill level-ups), the gold exchange (gems for gold), the video rows (a boost, gems
// or a skill cool-down reset for a rewarded video) and the rebirth row. Buttons that can be unavailable are
// a live and a greyed object; a row shows one of the pair, and only the live one carries the action. The
// ship and skill rows repeat their level-up while the live button is held.
#pragma once

#include <functional>
#include <string>

#include "engine/datetime.h"
#include "engine/math.h"
#include "engine/widgets.h"
#include "ui/UIListItemBase.h"

class Buff;
class CharacterItemInfo;
class IPlayerUnit;
class PlayerGameInfo;
class SkillInfo;
class SpaceShipItemInfo;
class UIButtonPressed;
class rtDataSkillLevel;
class rtDataSpecialContents;

enum SpaceShipListItemType : int {
  SSLIT_None = 0,
  SSLIT_Char = 1,
  SSLIT_Ship = 2,
  SSLIT_Skill = 3,
  SSLIT_GoldExchange = 4,
  SSLIT_AdsBuff = 5,
  SSLIT_Rebirth = 6,
};

class UISpaceShipListItem : public UIListItemBase {
 public:
  using LevelUpEvent = std::function<void(int nItemType, int nIndex)>;

  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelName = nullptr;
  engine::Label* m_labelLevel = nullptr;
  engine::Label* m_labelDescription = nullptr;

  virtual SpaceShipListItemType GetListItemType() const { return SSLIT_None; }
  virtual void OnRefreshInfo(int /*nPlayerLevel*/, const IPlayerUnit* /*player*/) {}
  // True when the row's gold action is affordable now.
  virtual bool OnRefreshGoldInfo(int /*nPlayerLevel*/, double /*dGold*/) { return false; }
  virtual void OnRefreshDiaInfo(int /*nPlayerLevel*/, double /*dDia*/) {}
  virtual void OnActiveBuff(Buff* /*buff*/) {}
  virtual void OnDeactiveBuff(Buff* /*buff*/) {}

 protected:
  // Shows the live or the greyed object of a button.
  static void ShowButton(engine::GameObject* objEnable, engine::GameObject* objDisable, bool bEnable);
};

class UISpaceShipListItemChar : public UISpaceShipListItem {
 public:
  const CharacterItemInfo* m_getCharItemInfo = nullptr;

  SpaceShipListItemType GetListItemType() const override { return SSLIT_Char; }
  void SetLocalize() override;
  void SetInfo(const CharacterItemInfo* itemInfo);
};

// What the ship and skill rows share: a level-up button pair with two price labels and a hold-to-repeat.
class UISpaceShipListItemLevelUp : public UISpaceShipListItem {
 public:
  engine::Label* m_labelCost1 = nullptr;
  engine::Label* m_labelCost2 = nullptr;
  engine::GameObject* m_objBtnLevelUpEnable = nullptr;
  engine::GameObject* m_objBtnLevelUpDisable = nullptr;
  UIButtonPressed* m_UIBtnPressed = nullptr;  // on the live button
  LevelUpEvent OnLevelUpEvent;

  // Keeps the callback; each repeat of the held button levels up once.
  void SetEvent(LevelUpEvent levelUpEvent);
  // Bound to the live button's tap.
  void OnClickLevelUp() { OnLevelUp(); }
  virtual void OnLevelUp() = 0;
  // A held button stops repeating until it is pressed again.
  void StopRepeat();
  bool IsLevelUpEnabled() const;
  // The price the row shows now (0 before its first gold refresh).
  double GetPrice() const { return m_dPrice; }

 protected:
  // The price on both labels, the live look iff affordable (the repeat stops otherwise); returns that.
  bool ShowPrice(double dCost, double dGold);

 private:
  double m_dPrice = 0;
};

class UISpaceShipListItemShip : public UISpaceShipListItemLevelUp {
 public:
  const SpaceShipItemInfo* m_getSpaceShipItem = nullptr;
  engine::Label* m_labelDMG1 = nullptr;
  engine::Label* m_labelDMG2 = nullptr;

  SpaceShipListItemType GetListItemType() const override { return SSLIT_Ship; }
  void SetLocalize() override;
  void SetInfo(const SpaceShipItemInfo* itemInfo);
  void OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* player) override;
  bool OnRefreshGoldInfo(int nPlayerLevel, double dGold) override;
  void OnLevelUp() override;
};

class UISpaceShipListItemSkill : public UISpaceShipListItemLevelUp {
 public:
  SkillInfo* m_SkillInfo = nullptr;
  engine::Label* m_labelRequireLevel = nullptr;
  engine::GameObject* m_objBtnLock = nullptr;

  SpaceShipListItemType GetListItemType() const override { return SSLIT_Skill; }
  void SetLocalize() override;
  void SetInfo(SkillInfo* skillInfo, const IPlayerUnit* player);
  SkillInfo* GetSkillInfo() const { return m_SkillInfo; }
  void OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* player) override;
  bool OnRefreshGoldInfo(int nPlayerLevel, double dGold) override;
  void OnLevelUp() override;

 private:
  // The level row after the skill's current one; none at the last level.
  const rtDataSkillLevel* NextLevel() const;
  // At the last level: no lock, the greyed look, no repeat.
  void ShowLastLevel();
};

class UISpaceShipListItemGoldExchange : public UISpaceShipListItem {
 public:
  using GoldExchangeEvent = std::function<void(int nPayCount, engine::Vector3 vPos)>;
  using GoldExchangeCountEvent = std::function<double()>;

  const rtDataSpecialContents* m_dataContents = nullptr;
  engine::Label* m_labelCost1 = nullptr;
  engine::Label* m_labelCost2 = nullptr;
  engine::GameObject* m_objBtnLevelUpEnable = nullptr;
  engine::GameObject* m_objBtnLevelUpDisable = nullptr;
  GoldExchangeEvent OnGoldExchangeEvent;
  GoldExchangeCountEvent OnGetGoldExchangeCountEvent;

  SpaceShipListItemType GetListItemType() const override { return SSLIT_GoldExchange; }
  void SetEvent(GoldExchangeEvent goldExchangeEvent, GoldExchangeCountEvent getGoldExchangeCountEvent);
  void SetInfo(const rtDataSpecialContents* dataContents, const PlayerGameInfo* gameInfo);
  void OnRefreshDiaInfo(int nPlayerLevel, double dDia) override;
  // Asks first; OK pays through the callback.
  void OnClickGoldExchange();

 private:
  int PayCount() const;
  double GoldPerExchange() const;
};

class UISpaceShipListItemAdsBuff : public UISpaceShipListItem {
 public:
  static constexpr float cCheckReadyAdsTime = 10;
  using IndexEvent = std::function<void(int)>;
  using GetItemEvent = std::function<void(int, engine::Vector3)>;

  PlayerGameInfo* m_getGameInfo = nullptr;
  const rtDataSpecialContents* m_dataContents = nullptr;
  engine::Sprite* m_spriteIconActive = nullptr;
  engine::Label* m_labelLock = nullptr;
  Buff* m_Buff = nullptr;  // the running boost; the unit keeps its buffs for its whole life
  engine::GameObject* m_objBtnEnable = nullptr;
  engine::GameObject* m_objBtnDisable = nullptr;
  float m_fCheckReadyAdsTime = 0;
  bool m_bReadyAds = false;
  IndexEvent OnStartAdsBuffEvent;
  GetItemEvent OnStartAdsGetItemEvent;

  SpaceShipListItemType GetListItemType() const override { return SSLIT_AdsBuff; }
  void SetLocalize() override;
  void SetEvent(IndexEvent startAdsBuffEvent);
  void SetEvent(GetItemEvent startAdsGetItemEvent);
  void SetInfo(const rtDataSpecialContents* dataContents, PlayerGameInfo* gameInfo);
  void CheckReadyADS();
  void Update() override;
  void OnActiveBuff(Buff* buff) override;
  void OnClickShowAds();
  void OnShowADS();
  void OnCancleAdsDone() { CheckReadyADS(); }
  void OnShowAdsDone();
  void OnShowADSDoneSuccess();

  // The time text of the lock label: minutes and seconds, two digits each; hours are not shown (the designed
  // waits stay below one).
  static std::string RemainTimeText(float fSeconds);

 private:
  engine::DateTime GetUseTime() const;
  void SetUseTimeNow();
  void UpdateRunningBoost();
  void UpdateCoolTime();
  float Fill() const;
};

class UISpaceShipListItemRebirth : public UISpaceShipListItem {
 public:
  engine::Label* m_labelRequireLevel = nullptr;
  engine::GameObject* m_objBtnRebirth = nullptr;
  engine::GameObject* m_objBtnLock = nullptr;
  int m_nRebirthCount = 0;
  std::function<void()> OnRebirthEvent;

  SpaceShipListItemType GetListItemType() const override { return SSLIT_Rebirth; }
  void SetLocalize() override;
  void SetEvent(std::function<void()> rebirthEvent) { OnRebirthEvent = std::move(rebirthEvent); }
  void SetInfo(int nRebirthCount) { m_nRebirthCount = nRebirthCount; }
  void OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* player) override;
  // Asks first; OK starts the rebirth through the callback.
  void OnClickRebirth();
};
