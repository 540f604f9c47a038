/*
 * Shows the player's weapon slots as rows, works out what each slot offers for gold and passes
 * taps on to the owner's callbacks; gold and slot levels are not changed here. UIWeapon::OnOpen
 * builds the rows from PlayerGameInfo, then fills in levels and damage, then prices and buttons.
 * UIWeapon's SetInfo and SetEvent must come before it, because the rows copy the list's callbacks
 * while they are built. Rows hold plain pointers to slot and weapon data, which the list fetches
 * again before each refresh. GetPrice is the one place that decides the offer, both for visible
 * rows and for the "something is affordable" mark when there are no rows.
 */
#include "menus/UIWeapon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/Player.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/MenuListRows.h"
#include "menus/UISlotInfo.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIButtonPress.h"
#include "ui/UIFunction.h"
#include "ui/UIScrollViewOptimize.h"

namespace {

using SizeType = CommDefine::WeaponType;

constexpr const char* kSkillGoldRateKey = "InGameWeaponSkillGoldRate";
constexpr int kBoundsExtra = 78;

std::string Localize(std::string_view key) { return OrbaltDataManager::ToLocalize(key); }
std::string LevelText(int nLevel) { return "Lv. " + std::to_string(nLevel); }

// Gives 0 when the method table or the key is not there.
double SkillGoldRate() {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* rate = method ? method->GetKeyValue(kSkillGoldRateKey) : nullptr;
  return rate ? static_cast<double>(rate->m_fValue) : 0.0;
}

// The slot's next skill when the slot level has reached it.
bool IsNextSkillReady(const rtDataAutoWeaponSlot& dataSlot, const CSlotInfo& slot) {
  // m_nSkillIndex points at the next skill to buy. Past the end of the list all skills are bought,
  // and the answer is no. A skill with active level 20 is ready from slot level 20 on, not 21.
  const auto& skills = dataSlot.listSlotAbility.ToList();
  if (slot.m_nSkillIndex < 0 || static_cast<size_t>(slot.m_nSkillIndex) >= skills.size()) return false;
  const rtDataAutoWeaponSlotAbility* next = skills[static_cast<size_t>(slot.m_nSkillIndex)];
  return next && next->m_nActiveLevel <= slot.m_nSlotLevel;
}

// Tag, name and number of a slot position: small 0-2 and 7-10, medium 3-4 and 11-12, large 5-6 and 13 up.
struct SlotLook {
  const char* tag;
  const char* nameKey;
  int number;
};

// The base number plus the position gives the number within the size class. Small: 0 to 2 give 1
// to 3, and 7 to 10 give 8 to 11. Medium: 3 and 4 give 1 and 2, 11 and 12 give 9 and 10. Large: 5
// and 6 give 1 and 2, 13 gives 9. The medium test relies on the small one having taken 0 to 2
// already. Negative positions would count as small, so SetSlotTexts keeps them out.
SlotLook LookOf(int p) {
  constexpr SlotLook small{"tag_slot_small", "$strKey_Weapon_Small_SlotName", 1};
  constexpr SlotLook medium{"tag_slot_medium", "$strKey_Weapon_Medium_SlotName", -2};
  constexpr SlotLook large{"tag_slot_large", "$strKey_Weapon_Large_SlotName", -4};
  SlotLook look = (p <= 2 || (p >= 7 && p <= 10)) ? small : (p <= 4 || (p >= 11 && p <= 12)) ? medium : large;
  look.number += p;
  return look;
}

// With bShown false both looks go off; otherwise exactly one of the two is on.
void ShowPair(engine::GameObject* objEnable, engine::GameObject* objDisable, bool bShown, bool bEnable) {
  PimTools::SetActive(objEnable, bShown && bEnable);
  PimTools::SetActive(objDisable, bShown && !bEnable);
}

}  // namespace

// ---- row ----

void UIWeaponListItem::SetLocalize() {
  // Keys by label index, in pairs for the live and the grey look: buy, buy skill, level up, then
  // the single unlock text. The loop stops at the shorter of the two lists, so a row with fewer
  // labels is fine.
  constexpr const char* keys[] = {"$strKey_UI_Buy",     "$strKey_UI_Buy",     "$strKey_Weapon_Buy_Skill",
                                  "$strKey_Weapon_Buy_Skill", "$strKey_UI_LevelUp", "$strKey_UI_LevelUp",
                                  "$strKey_UI_UnLock"};
  for (size_t i = 0; i < m_labelLocalize.size() && i < std::size(keys); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], Localize(keys[i]));
}

void UIWeaponListItem::SetEvent(SlotEvent levelUpEvent, SlotEvent buySkillEvent,
                                std::function<void()> updateInfoForStageEvent) {
  OnLevelUpEvent = std::move(levelUpEvent);
  OnBuySkillEvent = std::move(buySkillEvent);
  OnUpdateInfoForStageEvent = std::move(updateInfoForStageEvent);
  // Level-ups arrive through the press component, so that holding the button repeats them; a row
  // without one never reports a level-up from here. The Ref covers a press that fires after the
  // row is destroyed.
  if (!m_UIBtnPressed) return;
  engine::Ref<UIWeaponListItem> self(this);
  m_UIBtnPressed->SetEvent(
      [self] {
        if (self) self->OnLevelUp();
      },
      nullptr);
}

void UIWeaponListItem::SetInfo(const WeaponItemInfo* weaponItemInfo, CSlotInfo* slotInfo) {
  m_SlotInfo = slotInfo;
  m_WeaponItemInfo = weaponItemInfo;
  // A row without a slot gets position -1, which leaves the tag, slot name and number as they
  // were. Without a weapon the icon is hidden and the name is empty.
  m_nSlotPos = slotInfo ? slotInfo->m_bySlotPos : -1;
  const int p = m_nSlotPos;
  m_dataWeaponSlot = GlobalFunction::GetSlotData(p);
  PimTools::SetSprite(m_spriteIcon, weaponItemInfo ? weaponItemInfo->GetItemIconName() : std::string(), false);
  PimTools::SetActive(m_spriteIcon, weaponItemInfo != nullptr);
  PimTools::SetLabelText(m_labelWeaponName, weaponItemInfo ? weaponItemInfo->GetItemName() : std::string());
  // The level and damage texts belong to the slot shown before, so they are blanked until
  // OnRefreshInfo writes the new ones.
  PimTools::SetLabelText(m_labelWeaponLevel, "");
  PimTools::SetLabelText(m_labelDMG, "");
  PimTools::SetLabelText(m_labelDMG1, "");
  PimTools::SetLabelText(m_labelDMG2, "");
  // The row may now stand for another slot; a press still held from the old one must not go on
  // levelling the new one.
  StopRepeat();
  SetSlotTexts(p);
}

// Fetches the slot and weapon again by position, so the row does not keep pointers to objects the
// game info has replaced since. Without game info both become null, and the refresh and click
// methods then do nothing. The slot's table row depends on the position alone and stays.
void UIWeaponListItem::Rebind() {
  m_SlotInfo = m_getGameInfo ? m_getGameInfo->GetSlotInfo(m_nSlotPos) : nullptr;
  m_WeaponItemInfo = m_getGameInfo ? m_getGameInfo->GetEquipAutoWeaponItem(m_nSlotPos) : nullptr;
}

void UIWeaponListItem::SetSlotTexts(int nSlotPos) {
  if (nSlotPos < 0) return;
  const SlotLook look = LookOf(nSlotPos);
  PimTools::SetSprite(m_spriteTag, look.tag, false);
  PimTools::SetLabelText(m_labelSlotName, Localize(look.nameKey));
  // Two digits at least: 1 is shown as 01.
  PimTools::SetLabelText(m_labelSlotNumber, TextFormat::Format("{0:00}", look.number));
}

void UIWeaponListItem::OnRefreshInfo(int nPlayerLevel, int nRebirthCount, const IPlayerUnit* player) {
  if (!m_SlotInfo) return;
  const CSlotInfo& slot = *m_SlotInfo;
  const int p = slot.m_bySlotPos;
  const bool locked = GlobalFunction::IsAutoWeaponSlotLock(m_dataWeaponSlot, nPlayerLevel, nRebirthCount);
  PimTools::SetActive(m_objBtnLock, !slot.m_bOpened && locked);
  if (m_dataWeaponSlot) {
    // The same limit means a rebirth count or a player level, depending on the slot's open
    // condition, so the text is chosen by that condition.
    const int limit = m_dataWeaponSlot->m_nLevelLimit;
    PimTools::SetLabelText(
        m_labelRequireLevel,
        m_dataWeaponSlot->m_eOpenConditionType == CommDefine::AutoWeaponOpenConditionType::AWOCT_Rebirth
            ? TextFormat::Format(Localize("$strKey_Weapon_Open_Condition_Rebirth"), limit)
            : LevelText(limit));
  }
  // A slot without a weapon (7 and up) is measured by its own size class.
  const SizeType size = m_WeaponItemInfo ? m_WeaponItemInfo->GetWeaponType()
                                         : (m_dataWeaponSlot ? m_dataWeaponSlot->m_eWeaponType : SizeType{});
  // Without a player the damage is worked out with default abilities.
  const AbilityInfo abilities = player ? player->GetAbilityInfo() : AbilityInfo{};
  std::string gain;
  // Only an opened slot shows what the next level adds; for the others the text is emptied in both
  // button looks. The gain is cut to a whole number before it is formatted, so 12.9 counts as 12.
  if (slot.m_bOpened)
    gain = TextFormat::Format(
        Localize("$strKey_Ability_Info_Between_DMG"),
        UIFunction::GetMeasureString(std::trunc(
            GlobalFunction::CalAttackNextLevelUpBetweenValue(slot.m_nSlotLevel, p, abilities, WT_Auto, size))));
  PimTools::SetLabelText(m_labelDMG1, gain);
  PimTools::SetLabelText(m_labelDMG2, gain);
  // A slot still at level 0 is shown as level 1, with the damage of level 1, which is also the
  // level its opening price is worked out for.
  const int level = std::max(1, slot.m_nSlotLevel);
  PimTools::SetLabelText(m_labelWeaponLevel, LevelText(level));
  const double damage = GlobalFunction::CalAttackResultValue(GlobalFunction::CalAttackValue(level, p, WT_Auto),
                                                             abilities, WT_Auto, size);
  PimTools::SetLabelText(m_labelDMG,
                         TextFormat::Format(Localize("$strKey_Ability_Info_DMG"), UIFunction::GetMeasureString(damage)));
}

UIWeaponListItem::Price UIWeaponListItem::GetPrice(const rtDataAutoWeaponSlot* dataSlot, const CSlotInfo& slot,
                                                   int nPlayerLevel, int nRebirthCount) {
  // The order decides the offer: a lock comes before everything, then opening, then a ready skill,
  // then the level-up. A ready skill therefore holds back further level-ups until it is bought.
  if (GlobalFunction::IsAutoWeaponSlotLock(dataSlot, nPlayerLevel, nRebirthCount)) return {};
  const int p = slot.m_bySlotPos;
  if (!slot.m_bOpened) return {Offer::Open, GlobalFunction::CalAutoWeaponSlotLevelCost(slot.m_nSlotLevel + 1, p)};
  if (IsNextSkillReady(*dataSlot, slot))
    return {Offer::BuySkill, GlobalFunction::CalAutoWeaponSlotLevelCost(slot.m_nSlotLevel, p) * SkillGoldRate()};
  return {Offer::LevelUp, GlobalFunction::CalAutoWeaponSlotLevelCost(slot.m_nSlotLevel + 1, p)};
}

bool UIWeaponListItem::OnRefreshGoldInfo(int nPlayerLevel, int nRebirthCount, double dGold) {
  if (!m_SlotInfo) return false;
  const Price price = GetPrice(m_dataWeaponSlot, *m_SlotInfo, nPlayerLevel, nRebirthCount);
  // Gold equal to the price is enough. This same value picks the live or grey look and is what the
  // list collects for its mark.
  const bool affordable = price.offer != Offer::Locked && dGold >= price.dCost;
  PimTools::SetActive(m_objBtnLock, price.offer == Offer::Locked);
  ShowPair(m_objBtnOpenEnable, m_objBtnOpenDisable, price.offer == Offer::Open, affordable);
  ShowPair(m_objBtnLevelUpEnable, m_objBtnLevelUpDisable, price.offer == Offer::LevelUp, affordable);
  ShowPair(m_objBtnBuySkillEnable, m_objBtnBuySkillDisable, price.offer == Offer::BuySkill, affordable);
  // The repeat goes on only while the level-up stays offered and paid for.
  if (price.offer != Offer::LevelUp || !affordable) StopRepeat();
  // Under a lock the cost labels keep their old text, since all three button pairs are hidden.
  if (price.offer == Offer::Locked) return false;
  const std::string cost = UIFunction::GetMeasureString(price.dCost);
  // Every look has its own cost label; writing them all means that a change of look shows the
  // right price at once.
  for (engine::Label* label : m_labelCost) PimTools::SetLabelText(label, cost);
  return affordable;
}

void UIWeaponListItem::StopRepeat() {
  if (m_UIBtnPressed) m_UIBtnPressed->InitPress();
}

// Runs again and again while the button is held. Gold is not checked here; OnRefreshGoldInfo ends
// the repeat once the next level cannot be paid.
void UIWeaponListItem::OnLevelUp() {
  if (OnLevelUpEvent && m_SlotInfo) OnLevelUpEvent(GetSlotPos());
}

void UIWeaponListItem::OnClickBuySkill() {
  if (!m_SlotInfo) return;
  // The purchase is reported first, so that the stage update asked for next follows it.
  if (OnBuySkillEvent) OnBuySkillEvent(GetSlotPos());
  if (OnUpdateInfoForStageEvent) OnUpdateInfoForStageEvent();
}

void UIWeaponListItem::Selected() {
  // Bound afresh because a tap can come between two refreshes. The check for an open popup keeps a
  // second tap from filling the slot info again.
  Rebind();
  PopUpManager* popups = PopUpManager::Instance();
  if (!popups || !m_SlotInfo || popups->IsPopupUIOpened(UI_SLOT_INFO)) return;
  if (auto* info = popups->OpenPopUpUI<UISlotInfo>(UI_SLOT_INFO))
    info->SetInfo(m_dataWeaponSlot, m_WeaponItemInfo, m_SlotInfo->m_nSlotLevel);
}

// ---- list ----

void UIWeaponList::SetEvent(UIWeaponListItem::SlotEvent levelUpEvent, UIWeaponListItem::SlotEvent buySkillEvent,
                            std::function<void()> updateInfoForStageEvent) {
  // Stored for later: rows receive these when SetInfo builds them, so a change made afterwards
  // reaches them with the next SetInfo.
  OnSlotLevelUpEvent = std::move(levelUpEvent);
  OnSlotBuySkillEvent = std::move(buySkillEvent);
  OnUpdateInfoForStageEvent = std::move(updateInfoForStageEvent);
}

void UIWeaponList::SetInfo(PlayerGameInfo* gameInfo) {
  m_getGameInfo = gameInfo;
  std::vector<CSlotInfo*> slots;
  const int n = gameInfo ? gameInfo->GetAutoWeaponSlotCount() : 0;
  // Positions without a slot are skipped, so row k need not be slot k: with slots 0 and 2 alone,
  // row 1 shows slot 2. That is why rows remember their position themselves. Without game info the
  // list is empty.
  for (int p = 0; p < n; ++p)
    if (CSlotInfo* slot = gameInfo->GetSlotInfo(p)) slots.push_back(slot);
  m_nRowCount = FillRowsByPosition<UIWeaponListItem>(
      *this, static_cast<int>(slots.size()), [&](UIWeaponListItem* row, int k) {
        CSlotInfo* slot = slots[static_cast<size_t>(k)];
        row->SetEvent(OnSlotLevelUpEvent, OnSlotBuySkillEvent, OnUpdateInfoForStageEvent);
        // Rebind needs this pointer to look up the slot and the weapon again.
        row->m_getGameInfo = gameInfo;
        row->SetInfo(gameInfo->GetEquipAutoWeaponItem(slot->m_bySlotPos), slot);
      });
  // Uses m_nRowCount, so it has to follow the filling of the rows.
  SetScrollViewBounds();
  InitScrollView();
}

std::vector<UIWeaponListItem*> UIWeaponList::ActiveRows() const {
  std::vector<UIWeaponListItem*> rows;
  // Just the rows of the last fill count; row objects beyond m_nRowCount may be left from a longer
  // list and are not refreshed.
  for (int k = 0; k < m_nRowCount; ++k)
    if (UIListItemBase* row = GetItem(k)) rows.push_back(static_cast<UIWeaponListItem*>(row));
  return rows;
}

std::vector<UIWeaponListItem*> UIWeaponList::Rebound() {
  std::vector<UIWeaponListItem*> rows = ActiveRows();
  for (UIWeaponListItem* row : rows) row->Rebind();
  return rows;
}

void UIWeaponList::OnRefreshInfo(int nPlayerLevel, int nRebirthCount, const IPlayerUnit* player) {
  for (UIWeaponListItem* row : Rebound()) row->OnRefreshInfo(nPlayerLevel, nRebirthCount, player);
}

bool UIWeaponList::OnRefreshGoldInfo(const PlayerGameInfo* gameInfo, int nPlayerLevel, int nRebirthCount,
                                     double dGold) {
  bool any = false;
  if (!m_listItem.empty()) {
    // The row's call stands before `|| any` on purpose: the other way round, the first affordable
    // row would stop the rest from being refreshed.
    for (UIWeaponListItem* row : Rebound()) any = row->OnRefreshGoldInfo(nPlayerLevel, nRebirthCount, dGold) || any;
    return any;
  }
  // Before any row exists the answer comes straight from the slots, so the mark works without the
  // menu having been opened. With nothing to redraw, the loop can stop at the first affordable
  // slot.
  const int n = gameInfo ? gameInfo->GetAutoWeaponSlotCount() : 0;
  for (int p = 0; p < n && !any; ++p)
    if (const CSlotInfo* slot = gameInfo->GetSlotInfo(p)) {
      const UIWeaponListItem::Price price =
          UIWeaponListItem::GetPrice(GlobalFunction::GetSlotData(p), *slot, nPlayerLevel, nRebirthCount);
      any = price.offer != UIWeaponListItem::Offer::Locked && dGold >= price.dCost;
    }
  return any;
}

void UIWeaponList::SetScrollViewBounds() { UIListBase::SetScrollViewBounds(m_ScrollViewOptimize, m_nRowCount, kBoundsExtra); }

// ---- menu ----

void UIWeapon::SetEvent(UIWeaponListItem::SlotEvent slotLevelUpEvent, UIWeaponListItem::SlotEvent buySkillEvent) {
  if (!m_UIWeaponList) return;
  // The rows keep copies of this callback, so it holds a Ref and does nothing once the menu is
  // gone.
  engine::Ref<UIWeapon> self(this);
  m_UIWeaponList->SetEvent(std::move(slotLevelUpEvent), std::move(buySkillEvent), [self] {
    if (self) self->OnUpdateInfoForStageEvent();
  });
}

void UIWeapon::SetInfo(PlayerGameInfo* gameInfo, Player* player) {
  m_getGameInfo = gameInfo;
  m_getPlayer = player;
}

void UIWeapon::OnOpen() {
  // The rows must exist before the two refreshes that fill them. The gold refresh gets no mark
  // object, as only the rows need updating on opening.
  if (m_UIWeaponList) m_UIWeaponList->SetInfo(m_getGameInfo);
  OnRefreshInfo();
  if (m_getGameInfo) OnRefreshGoldInfo(nullptr, m_getGameInfo->GetGoldCount());
}

void UIWeapon::OnRefreshInfo() {
  if (m_UIWeaponList && m_getGameInfo)
    m_UIWeaponList->OnRefreshInfo(m_getGameInfo->GetPlayerLevel(), m_getGameInfo->GetRebirthCount(), m_getPlayer);
}

void UIWeapon::OnRefreshGoldInfo(engine::GameObject* objNew, double dGold) {
  // Without a list or game info the mark is left as it is, neither shown nor hidden.
  if (!m_UIWeaponList || !m_getGameInfo) return;
  const bool any = m_UIWeaponList->OnRefreshGoldInfo(m_getGameInfo, m_getGameInfo->GetPlayerLevel(),
                                                     m_getGameInfo->GetRebirthCount(), dGold);
  PimTools::SetActive(objNew, any);
}

void UIWeapon::OnChangeLanguage() {
  if (m_UIWeaponList) m_UIWeaponList->OnLanguageChange();
}

void UIWeapon::OnClickClose() {
  UISideMenu::OnClickClose();
  // The rows' level-up path does not ask for a stage update as the skill purchase does, so closing
  // the menu asks for it.
  OnUpdateInfoForStageEvent();
}

void UIWeapon::OnUpdateInfoForStageEvent() {
  if (WebNetwork* hub = WebNetwork::Instance()) hub->UpdateInfoForStage();
}

void UIWeapon::OnDestroy() {
  // Lets go of whatever the owner's callbacks have captured.
  if (m_UIWeaponList) m_UIWeaponList->SetEvent(nullptr, nullptr, nullptr);
}
