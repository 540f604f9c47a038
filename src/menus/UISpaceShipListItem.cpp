/*
 * Fills the rows of the ship menu and turns taps and holds on their buttons into callbacks given
 * from outside. SetInfo ties a row to its data, the refresh methods then redraw it from the
 * player's level, gold or gems, and the same refreshes choose between the live and the greyed
 * button. Level-up rows pass each tap or repeat straight to their callback, while gold exchange
 * and rebirth ask in a message box first. No gold or gems are deducted here: a row compares
 * balance with price and leaves the change to the callback.
 */
#include "menus/UISpaceShipListItem.h"

#include <cmath>

#include "battle/BuffManager.h"
#include "battle/Unit.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/log.h"
#include "player/GlobalFunction.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIButtonPress.h"
#include "ui/UIFunction.h"
#include "ui/UIMessageBox.h"

namespace {

constexpr std::string_view kLevelPrefix = "Lv. ";
constexpr std::string_view kSkillGoldRateKey = "InGameSkillGoldRate";

std::string Localize(std::string_view key) { return OrbaltDataManager::ToLocalize(key); }

std::string LevelText(int nLevel) { return std::string(kLevelPrefix) + std::to_string(nLevel); }

// The fixed labels of a row, in order.
void LocalizeLabels(const std::vector<engine::Label*>& labels, std::initializer_list<std::string_view> keys) {
  // Stops at the shorter of the two lists, so a template with fewer labels than keys is fine and
  // surplus labels keep their text.
  size_t i = 0;
  for (std::string_view key : keys) {
    if (i >= labels.size()) return;
    PimTools::SetLabelText(labels[i++], Localize(key));
  }
}

std::string Measure(double dValue) { return UIFunction::GetMeasureString(dValue); }

// A missing component gives the zero vector, so callers can pass an optional sprite.
engine::Vector3 WorldPos(const engine::Component* c) { return c ? c->transform().position() : engine::Vector3{}; }

}  // namespace

// ---- Base ----

void UISpaceShipListItem::ShowButton(engine::GameObject* objEnable, engine::GameObject* objDisable, bool bEnable) {
  // Both objects are set on each call, so one call replaces whatever an earlier refresh left on
  // show.
  PimTools::SetActive(objEnable, bEnable);
  PimTools::SetActive(objDisable, !bEnable);
}

// ---- Character ----

void UISpaceShipListItemChar::SetLocalize() { LocalizeLabels(m_labelLocalize, {"$strKey_UI_DetailInfo"}); }

// Null drops the item but leaves the old icon and name on screen.
void UISpaceShipListItemChar::SetInfo(const CharacterItemInfo* itemInfo) {
  m_getCharItemInfo = itemInfo;
  if (!itemInfo) return;
  PimTools::SetSprite(m_spriteIcon, itemInfo->GetItemIconName(), false);
  PimTools::SetLabelText(m_labelName, itemInfo->GetItemName());
}

// ---- Level-up rows ----

void UISpaceShipListItemLevelUp::SetEvent(LevelUpEvent levelUpEvent) {
  // Stored before the early return, so a tap through OnClickLevelUp still works in a row that has
  // no hold-to-repeat button.
  OnLevelUpEvent = std::move(levelUpEvent);
  if (!m_UIBtnPressed) return;
  engine::Ref<UISpaceShipListItemLevelUp> self(this);
  // The handler goes through OnLevelUp, so the ship and skill versions each apply to repeats as
  // well as taps. It tests its handle on the row before using it.
  m_UIBtnPressed->SetEvent(
      [self] {
        if (self) self->OnLevelUp();
      },
      nullptr);
}

void UISpaceShipListItemLevelUp::StopRepeat() {
  if (m_UIBtnPressed) m_UIBtnPressed->InitPress();
}

// Reads the button object itself, so the answer is as old as the last refresh that switched it.
bool UISpaceShipListItemLevelUp::IsLevelUpEnabled() const { return PimTools::GetActive(m_objBtnLevelUpEnable); }

bool UISpaceShipListItemLevelUp::ShowPrice(double dCost, double dGold) {
  // Kept even when the gold is short, so GetPrice matches the labels in both states.
  m_dPrice = dCost;
  // Exact gold is enough: a price of 500 with 500 gold shows the live button, with 499 the greyed
  // one.
  const bool bAffordable = dGold >= dCost;
  ShowButton(m_objBtnLevelUpEnable, m_objBtnLevelUpDisable, bAffordable);
  if (!bAffordable) StopRepeat();
  const std::string strCost = Measure(dCost);
  PimTools::SetLabelText(m_labelCost1, strCost);
  PimTools::SetLabelText(m_labelCost2, strCost);
  return bAffordable;
}

// ---- Ship ----

void UISpaceShipListItemShip::SetLocalize() {
  LocalizeLabels(m_labelLocalize, {"$strKey_UI_LevelUp", "$strKey_UI_LevelUp"});
}

void UISpaceShipListItemShip::SetInfo(const SpaceShipItemInfo* itemInfo) {
  m_getSpaceShipItem = itemInfo;
  // Runs before the null check, so a hold begun on the previous item ends even when the row is
  // emptied.
  StopRepeat();
  if (!itemInfo) return;
  PimTools::SetSprite(m_spriteIcon, itemInfo->GetItemIconName(), false);
  PimTools::SetLabelText(m_labelName, itemInfo->GetItemName());
}

void UISpaceShipListItemShip::OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* player) {
  PimTools::SetLabelText(m_labelLevel, LevelText(nPlayerLevel));
  // Without a player the damage is worked out with default abilities, so the row can still show a
  // figure.
  const AbilityInfo abilities = player ? player->GetAbilityInfo() : AbilityInfo{};
  const double dDMG = GlobalFunction::CalAttackResultValue(GlobalFunction::CalAttackValue(nPlayerLevel, -1, WT_User),
                                                           abilities, WT_User, CommDefine::WeaponType::WT_None);
  // The fraction is cut before formatting: 1234.9 is passed on as 1234. The gain below is cut in
  // the same way, but is computed from the uncut dDMG.
  PimTools::SetLabelText(m_labelDescription,
                         TextFormat::Format(Localize("$strKey_Ability_Info_DMG"), Measure(std::trunc(dDMG))));
  const double dGain = GlobalFunction::CalAttackNextLevelUpBetweenValue(dDMG, nPlayerLevel, -1, abilities, WT_User,
                                                                        CommDefine::WeaponType::WT_None);
  const std::string strGain =
      TextFormat::Format(Localize("$strKey_Ability_Info_Between_DMG"), Measure(std::trunc(dGain)));
  PimTools::SetLabelText(m_labelDMG1, strGain);
  PimTools::SetLabelText(m_labelDMG2, strGain);
}

bool UISpaceShipListItemShip::OnRefreshGoldInfo(int nPlayerLevel, double dGold) {
  // The price is that of the level to be reached: at level 7 the row asks for the cost of level 8.
  return ShowPrice(GlobalFunction::CalPlayerLevelCost(nPlayerLevel + 1), dGold);
}

void UISpaceShipListItemShip::OnLevelUp() {
  // The ship row has a single target, so the index is a fixed 0; skill rows send their skill index
  // in its place.
  if (OnLevelUpEvent) OnLevelUpEvent(SSLIT_Ship, 0);
}

// ---- Skill ----

void UISpaceShipListItemSkill::SetLocalize() {
  LocalizeLabels(m_labelLocalize, {"$strKey_UI_LevelUp", "$strKey_UI_LevelUp", "$strKey_UI_UnLock"});
}

void UISpaceShipListItemSkill::SetInfo(SkillInfo* skillInfo, const IPlayerUnit* /*player*/) {
  m_SkillInfo = skillInfo;
  StopRepeat();
  if (skillInfo) PimTools::SetLabelText(m_labelName, skillInfo->GetSkillViewName());
}

const rtDataSkillLevel* UISpaceShipListItemSkill::NextLevel() const {
  // The lookup is by level number: a skill at level 3 asks for row 4. Callers treat null as the
  // last level, and a row without a skill gives null too.
  return m_SkillInfo ? m_SkillInfo->GetDataSkillLevel(m_SkillInfo->GetSkillLevel() + 1) : nullptr;
}

void UISpaceShipListItemSkill::ShowLastLevel() {
  PimTools::SetActive(m_objBtnLock, false);
  ShowButton(m_objBtnLevelUpEnable, m_objBtnLevelUpDisable, false);
  StopRepeat();
}

void UISpaceShipListItemSkill::OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* player) {
  if (!m_SkillInfo) return;
  const int nLevel = m_SkillInfo->GetSkillLevel();
  std::string strIcon = m_SkillInfo->GetSkillIconName();
  // A skill not yet learned (level 0) uses the "_M" icon, and its level label is left empty below.
  if (nLevel <= 0) strIcon += "_M";
  PimTools::SetSprite(m_spriteIcon, strIcon, false);
  PimTools::SetLabelText(m_labelDescription, GlobalFunction::GetSkillDescription(m_SkillInfo, player));
  PimTools::SetLabelText(m_labelLevel, nLevel > 0 ? LevelText(nLevel) : std::string());
  const rtDataSkillLevel* next = NextLevel();
  if (!next) {
    ShowLastLevel();
    return;
  }
  // The limit itself is enough: with a limit of 20, level 19 is locked and level 20 is open.
  const bool bLocked = nPlayerLevel < next->m_nLevelLimit;
  // The lock takes the place of both buttons. Once it lifts, both are switched on here, and
  // ShowPrice, through OnRefreshGoldInfo, leaves just one; a gold refresh therefore has to follow
  // this call.
  PimTools::SetActive(m_objBtnLock, bLocked);
  PimTools::SetActive(m_objBtnLevelUpEnable, !bLocked);
  PimTools::SetActive(m_objBtnLevelUpDisable, !bLocked);
  // A hidden button never hears its release: a held repeat would resume once the lock lifts.
  if (bLocked) StopRepeat();
  PimTools::SetLabelText(m_labelRequireLevel, LevelText(next->m_nLevelLimit));
}

bool UISpaceShipListItemSkill::OnRefreshGoldInfo(int nPlayerLevel, double dGold) {
  const rtDataSkillLevel* next = NextLevel();
  if (!next) {
    ShowLastLevel();
    return false;
  }
  // A locked row returns before ShowPrice, which would bring a button back beside the lock;
  // GetPrice keeps its earlier value.
  if (nPlayerLevel < next->m_nLevelLimit) return false;
  // The price follows the player level that the next skill level requires, not the skill's own
  // level. If that player level costs 1000 and the rate is 0.5, the skill level costs 500.
  const double dCost = GlobalFunction::CalPlayerLevelCost(next->m_nLevelLimit) *
                       static_cast<double>(GetKeyValueFloat(kSkillGoldRateKey));
  return ShowPrice(dCost, dGold);
}

void UISpaceShipListItemSkill::OnLevelUp() {
  // A held button can repeat past the last level before the next refresh: nothing to buy there.
  if (!m_SkillInfo || !NextLevel()) {
    ShowLastLevel();
    return;
  }
  if (OnLevelUpEvent) OnLevelUpEvent(SSLIT_Skill, m_SkillInfo->GetSkillIndex());
}

// ---- Gold exchange ----

void UISpaceShipListItemGoldExchange::SetEvent(GoldExchangeEvent goldExchangeEvent,
                                               GoldExchangeCountEvent getGoldExchangeCountEvent) {
  OnGoldExchangeEvent = std::move(goldExchangeEvent);
  OnGetGoldExchangeCountEvent = std::move(getGoldExchangeCountEvent);
}

int UISpaceShipListItemGoldExchange::PayCount() const { return m_dataContents ? m_dataContents->m_PaymentItemCount : 0; }

double UISpaceShipListItemGoldExchange::GoldPerExchange() const {
  // Asked anew at each use, so the amount shown follows the callback's current answer; 0 without a
  // callback.
  return OnGetGoldExchangeCountEvent ? OnGetGoldExchangeCountEvent() : 0;
}

void UISpaceShipListItemGoldExchange::SetInfo(const rtDataSpecialContents* dataContents,
                                              const PlayerGameInfo* gameInfo) {
  m_dataContents = dataContents;
  if (dataContents) PimTools::SetLabelText(m_labelName, Localize(dataContents->m_strViewName));
  PimTools::SetLabelText(m_labelCost1, PayCount());
  PimTools::SetLabelText(m_labelCost2, PayCount());
  // Sets button, icon and description at once. The description calls GoldPerExchange, so SetEvent
  // should come before SetInfo, or the text shows 0 gold until the next gem refresh.
  OnRefreshDiaInfo(0, gameInfo ? gameInfo->GetDiaCount() : 0);
}

void UISpaceShipListItemGoldExchange::OnRefreshDiaInfo(int /*nPlayerLevel*/, double dDia) {
  if (!m_dataContents) return;
  const int nPay = PayCount();
  // Having exactly the price is enough: 10 gems against a price of 10 gives the live button and
  // the plain icon, 9 the greyed button and the "_M" icon.
  const bool bEnable = dDia >= nPay;
  PimTools::SetSprite(m_spriteIcon, m_dataContents->m_strIconName + (bEnable ? "" : "_M"), false);
  ShowButton(m_objBtnLevelUpEnable, m_objBtnLevelUpDisable, bEnable);
  PimTools::SetLabelText(m_labelDescription, TextFormat::Format(Localize("$strKey_GoldExchange_Description"), nPay,
                                                                Measure(GoldPerExchange())));
}

void UISpaceShipListItemGoldExchange::OnClickGoldExchange() {
  if (!m_dataContents) return;
  // Fixed when the question is asked and captured by the answer, so the callback receives the same
  // count the text named even if the row is given other contents meanwhile.
  const int nPay = PayCount();
  engine::Ref<UISpaceShipListItemGoldExchange> self(this);
  PopUpManager::OnMessageBox(
      Localize(m_dataContents->m_strViewName),
      TextFormat::Format(Localize("$strKey_GoldExchange_Ask"), nPay, Measure(GoldPerExchange())), MsgT_Info,
      [self, nPay](UIMessageBox* box) {
        // Closed before the row is checked, so the box goes away even when the row no longer
        // exists.
        box->Close();
        if (self && self->OnGoldExchangeEvent) self->OnGoldExchangeEvent(nPay, WorldPos(self->m_spriteIcon));
      });
}

// ---- Rebirth ----

void UISpaceShipListItemRebirth::SetLocalize() {
  LocalizeLabels(m_labelLocalize, {"$strKey_Ability_Info_Rebirth", "$strKey_Ability_Info_Rebirth", "$strKey_UI_UnLock",
                                   "$strKey_Rebirth_Description"});
}

void UISpaceShipListItemRebirth::OnRefreshInfo(int nPlayerLevel, const IPlayerUnit* /*player*/) {
  // SetInfo stores just the count, so a change of count becomes visible with the next call of this
  // method.
  const rtDataRebirth* row = GlobalFunction::GetRebirthData(m_nRebirthCount);
  if (!row) {
    engine::LogWarning("UISpaceShip: no rebirth row for count " + std::to_string(m_nRebirthCount));
    // With no row for the count there is no level to compare with, so the button stays locked and
    // the required-level label keeps its old text.
    ShowButton(m_objBtnRebirth, m_objBtnLock, false);
    return;
  }
  const bool bOpen = nPlayerLevel >= row->m_nUserMinLevel;
  ShowButton(m_objBtnRebirth, m_objBtnLock, bOpen);
  PimTools::SetLabelText(m_labelRequireLevel, LevelText(row->m_nUserMinLevel));
}

void UISpaceShipListItemRebirth::OnClickRebirth() {
  engine::Ref<UISpaceShipListItemRebirth> self(this);
  PopUpManager::OnMessageBox("", Localize("$strKey_Rebirth_Ask"), MsbT_Warning, [self](UIMessageBox* box) {
    // The box is closed first, so it is already dismissed when the rebirth callback starts.
    box->Close();
    if (self && self->OnRebirthEvent) self->OnRebirthEvent();
  });
}
