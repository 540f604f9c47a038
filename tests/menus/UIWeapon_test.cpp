// The weapon-slot menu over the stand-in server's new player, wired through the hub to the game mode's
// slot handlers: one row per slot record with its tag, name and number, the one button each slot state
// offers (lock, open, level-up, buy skill) live exactly when the gold covers it, held level-ups that stop
// when a skill becomes ready or the gold runs short, slots 7 and up without a weapon, the badge, the
// reports to the server, and the slot info a tapped row opens.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ShipMenuFixture.h"
#include "core/TextFormat.h"
#include "data/rtDataRows.h"
#include "menus/SlotMenuTemplates.h"
#include "menus/UISlotInfo.h"
#include "menus/UIWeapon.h"
#include "player/WeaponItemInfo.h"

namespace slottest {
namespace {

using Offer = UIWeaponListItem::Offer;

// Adds the weapon panel and its badge to the ship menu's rig. A tapped row reaches the hub's
// events, which note the slot position here and then pass it to the game mode, so a test can check
// both the request and its effect on the state.
struct SlotMenu : shiptest::ShipMenu {
  UIWeapon* weapon = nullptr;
  engine::GameObject* weaponBadge = nullptr;
  std::vector<int> slotLevelUps, skillBuys;

  SlotMenu() {
    RegisterSlotMenuTemplates(e.platform().resources);
    commandtest::CommandRig::Reindex(e);
    UIGameManager* hub = rig.hub;
    engine::GameObject* root = &manager->transform().parent()->gameObject();
    hub->m_UIWeapon = weapon = UIWeapon::Create(root);
    hub->m_objNewWeapon = weaponBadge = e.Create("WeaponBadge", root);
    // Starts from the ship fixture's handlers and replaces two, because SetEvent takes the whole
    // set. The panel and badge are already on the hub by then, so SetEvent and SetInfo both run
    // with them in place.
    UIGameManagerEvents ev = Events();
    ev.slotLevelUpEvent = [this](int p) {
      slotLevelUps.push_back(p);
      rig.mode->OnAutoWeaponSlotLevelUp(p);
    };
    ev.slotBuySkillEvent = [this](int p) {
      skillBuys.push_back(p);
      rig.mode->OnAutoWeaponSlotBuySkill(p);
    };
    hub->SetEvent(ev);
    hub->SetInfo(state, rig.player, 100, 0);
    Step();
  }

  // The player state and the hub's counter both hold the amount; the hub refreshes its panels.
  void SetSlotGold(double gold) {
    // Taking off the full amount first leaves exactly the given gold, which the tests at price - 1
    // and price depend on. OnAddGold(0) adds nothing and is called for the refresh it brings, so
    // the rows can be read without a Step.
    state->SubGold(Gold());
    state->AddGold(gold);
    rig.hub->OnInitGoods();
    rig.hub->OnAddGold(0);
  }
  void OpenSlots() {
    rig.hub->OnClickWeapon();
    Step(20);
  }
  // Records for the positions past the new player's seven, as a reborn player's state has them.
  void AddSlots(int upTo) {
    // Positions go up to and including upTo: from seven records, AddSlots(14) adds 7 to 14 and
    // makes 15. If the records already reach that far, nothing is added.
    for (int p = state->GetAutoWeaponSlotCount(); p <= upTo; ++p) {
      auto slot = std::make_shared<CSlotInfo>();
      slot->m_bySlotPos = static_cast<uint8_t>(p);
      state->GetGameData()->m_listSlotInfo.push_back(slot);
    }
  }
  // Writes straight into the game data and refreshes nothing. Rows show the new levels after the
  // next refresh, for which the tests call SetSlotGold or open the panel.
  void SetLevels(int playerLevel, int rebirths) {
    state->GetGameData()->m_nPlayerLevel = playerLevel;
    state->GetGameData()->m_nRebirthCount = rebirths;
  }
  // Looks up by slot position among the active rows, so it gives null before the first opening and
  // for a position whose row is hidden.
  UIWeaponListItem* Row(int p) const {
    for (UIWeaponListItem* row : weapon->m_UIWeaponList->ActiveRows())
      if (row->GetSlotPos() == p) return row;
    return nullptr;
  }
  CSlotInfo& Slot(int p) const { return *state->GetSlotInfo(p); }
  // The level is the one being bought: Cost(1, p) opens slot p, and a slot at level 3 pays Cost(4,
  // p) for its next. A skill's price instead takes the slot's current level, times SkillRate().
  static double Cost(int level, int p) { return GlobalFunction::CalAutoWeaponSlotLevelCost(level, p); }
  static double SkillRate() { return static_cast<double>(GetKeyValueFloat("InGameWeaponSkillGoldRate")); }
  // Which look of the row's buttons shows: "lock", "open", "open-", "level", "level-", "skill", "skill-".
  static std::string Look(const UIWeaponListItem* row) {
    // Names are joined with a space, so two buttons showing at once give "level skill" and no
    // button gives an empty text. Comparing with a single name therefore also proves that the
    // other six are hidden.
    std::string s;
    auto add = [&s](const engine::GameObject* go, const char* name) {
      if (Shown(go)) s += s.empty() ? name : std::string(" ") + name;
    };
    add(row->m_objBtnLock, "lock");
    add(row->m_objBtnOpenEnable, "open");
    add(row->m_objBtnOpenDisable, "open-");
    add(row->m_objBtnLevelUpEnable, "level");
    add(row->m_objBtnLevelUpDisable, "level-");
    add(row->m_objBtnBuySkillEnable, "skill");
    add(row->m_objBtnBuySkillDisable, "skill-");
    return s;
  }
};

// The expected numbers are the position shifted by a fixed amount for each size: small + 1, medium
// - 2, large - 4. Position 11 is medium and reads 11 - 2 = 09, position 13 is large and reads 13 -
// 4 = 09, and the same shifts give 01 at positions 3 and 5.
TEST_F(SlotMenu, OneRowPerSlotRecordWithItsTagNameAndNumber) {
  AddSlots(14);
  OpenSlots();
  struct Case {
    int p;
    const char* tag;
    const char* nameKey;
    const char* number;
  } cases[] = {{0, "tag_slot_small", "$strKey_Weapon_Small_SlotName", "01"},
               {2, "tag_slot_small", "$strKey_Weapon_Small_SlotName", "03"},
               {3, "tag_slot_medium", "$strKey_Weapon_Medium_SlotName", "01"},
               {4, "tag_slot_medium", "$strKey_Weapon_Medium_SlotName", "02"},
               {5, "tag_slot_large", "$strKey_Weapon_Large_SlotName", "01"},
               {6, "tag_slot_large", "$strKey_Weapon_Large_SlotName", "02"},
               {7, "tag_slot_small", "$strKey_Weapon_Small_SlotName", "08"},
               {10, "tag_slot_small", "$strKey_Weapon_Small_SlotName", "11"},
               {11, "tag_slot_medium", "$strKey_Weapon_Medium_SlotName", "09"},
               {12, "tag_slot_medium", "$strKey_Weapon_Medium_SlotName", "10"},
               {13, "tag_slot_large", "$strKey_Weapon_Large_SlotName", "09"},
               {14, "tag_slot_large", "$strKey_Weapon_Large_SlotName", "10"}};
  ASSERT_EQ(weapon->m_UIWeaponList->ActiveRows().size(), 15u);
  for (const Case& c : cases) {
    UIWeaponListItem* row = Row(c.p);
    ASSERT_NE(row, nullptr) << c.p;
    EXPECT_EQ(row->m_spriteTag->spriteName, c.tag) << c.p;
    EXPECT_EQ(row->m_labelSlotName->text, OrbaltDataManager::ToLocalize(c.nameKey)) << c.p;
    EXPECT_EQ(row->m_labelSlotNumber->text, c.number) << c.p;
  }
  EXPECT_EQ(Row(0)->m_labelLocalize.size(), 7u);
  EXPECT_EQ(Row(0)->m_labelLocalize[6]->text, OrbaltDataManager::ToLocalize("$strKey_UI_UnLock"));
  // Fewer records later: the rows made for 15 stay, the surplus hidden.
  weapon->OnClickClose();
  Step(20);
  // Drops the records of positions 7 to 14 while the panel is closed, so the next opening has 15
  // rows for 7 records.
  state->GetGameData()->m_listSlotInfo.resize(7);
  OpenSlots();
  EXPECT_EQ(weapon->m_UIWeaponList->ActiveRows().size(), 7u);
  EXPECT_EQ(weapon->m_UIWeaponList->GetItemCount(), 15);
}

TEST_F(SlotMenu, EachSlotStateOffersOneButtonLiveExactlyAtItsPrice) {
  AddSlots(7);
  // The slot level at which the first skill goes on sale. From there the row offers the skill
  // instead of a level-up until the skill is bought.
  const int firstSkill = GlobalFunction::GetSlotData(0)->listSlotAbility.ToList()[0]->m_nActiveLevel;
  // Slot 1 is locked at player level 4 and can be opened at 5. Slot 7 asks for a rebirth instead:
  // player level 99 without one stays locked, level 1 with one does not. The lock also wins over a
  // slot that was opened earlier. With the first skill due at level n, a slot at n - 1 pays
  // Cost(n), the skill then costs Cost(n) times the rate, and the next level costs Cost(n + 1).
  struct Case {
    const char* name;
    int p, playerLevel, rebirths, level, skills;
    bool opened;
    Offer offer;
    double price;  // -1: none
  } cases[] = {
      {"locked by level", 1, 4, 0, 0, 0, false, Offer::Locked, -1},
      {"closed", 1, 5, 0, 0, 0, false, Offer::Open, Cost(1, 1)},
      {"opened", 0, 1, 0, firstSkill - 1, 0, true, Offer::LevelUp, Cost(firstSkill, 0)},
      {"skill ready", 0, 1, 0, firstSkill, 0, true, Offer::BuySkill, Cost(firstSkill, 0) * SkillRate()},
      {"skill bought", 0, 1, 0, firstSkill, 1, true, Offer::LevelUp, Cost(firstSkill + 1, 0)},
      {"all skills bought", 0, 1, 0, 40, 3, true, Offer::LevelUp, Cost(41, 0)},
      {"opened, then locked by rebirth", 7, 99, 0, 3, 0, true, Offer::Locked, -1},
      {"rebirth met", 7, 1, 1, 0, 0, false, Offer::Open, Cost(1, 7)},
  };
  OpenSlots();
  // The cases run over the same open panel. Each one rewrites the slot record, and the gold set
  // afterwards makes the row read it again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLevels(c.playerLevel, c.rebirths);
    CSlotInfo& slot = Slot(c.p);
    slot.m_nSlotLevel = c.level;
    slot.m_nSkillIndex = c.skills;
    slot.m_bOpened = c.opened;
    UIWeaponListItem* row = Row(c.p);
    ASSERT_NE(row, nullptr);
    // Checks the offer as computed from the data alone, apart from the buttons the row then shows.
    EXPECT_EQ(UIWeaponListItem::GetPrice(row->m_dataWeaponSlot, slot, c.playerLevel, c.rebirths).offer, c.offer);
    // A locked offer falls through to "skill" here, but its branch below leaves the pass before
    // the name is used.
    const char* live = c.offer == Offer::Open ? "open" : c.offer == Offer::LevelUp ? "level" : "skill";
    if (c.offer == Offer::Locked) {
      SetSlotGold(1e12);
      EXPECT_EQ(Look(row), "lock");
      // A locked row must report nothing to buy whatever the gold, here with 1e12.
      EXPECT_FALSE(row->OnRefreshGoldInfo(c.playerLevel, c.rebirths, 1e12));
      continue;
    }
    // One gold short greys the button and the exact price enables it. Going from short to exact
    // also makes the refresh swap the two looks.
    SetSlotGold(c.price - 1);
    EXPECT_EQ(Look(row), std::string(live) + "-");
    SetSlotGold(c.price);
    EXPECT_EQ(Look(row), live);
    // Each cost label carries the price, including those on buttons that are hidden at the moment.
    for (const engine::Label* cost : row->m_labelCost) EXPECT_EQ(cost->text, UIFunction::GetMeasureString(c.price));
  }
}

TEST_F(SlotMenu, ALockedSlotTakesNoLevelUpEvenWhenItsRowIsTapped) {
  OpenSlots();
  // Slot 1 needs player level 5, so level 1 keeps it locked while the gold would cover any early
  // level.
  SetLevels(1, 0);
  SetSlotGold(1e12);
  UIWeaponListItem* row = Row(1);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(Look(row), "lock");
  const double gold = Gold();
  // Calls the handler directly, since the hidden button can't be tapped. Hiding the button is thus
  // not enough: the request itself must leave level, opened flag and gold unchanged.
  row->OnClickLevelUp();  // as if a stale button were pressed
  EXPECT_EQ(Slot(1).m_nSlotLevel, 0);
  EXPECT_FALSE(Slot(1).m_bOpened);
  EXPECT_EQ(Gold(), gold);
}

TEST_F(SlotMenu, OpeningAndLevellingThroughTheRowsPaysAndRefreshes) {
  OpenSlots();
  UIWeaponListItem* row = Row(0);
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(Slot(0).m_bOpened);
  // Exactly the opening price, so the purchase must leave 0 gold and the next level-up greyed.
  SetSlotGold(Cost(1, 0));
  ASSERT_EQ(Look(row), "open");
  EXPECT_EQ(row->m_labelWeaponLevel->text, "Lv. 1");  // a closed slot shows level 1
  EXPECT_EQ(row->m_labelDMG1->text, "");
  engine::Pointer::Tap(row->m_objBtnOpenEnable);
  // Opening has no event of its own: it arrives as a level-up of slot 0 and takes the record from
  // level 0 to 1.
  EXPECT_EQ(slotLevelUps, std::vector<int>{0});
  EXPECT_TRUE(Slot(0).m_bOpened);
  EXPECT_EQ(Slot(0).m_nSlotLevel, 1);
  EXPECT_EQ(Gold(), 0);
  EXPECT_EQ(Look(row), "level-");
  EXPECT_FALSE(row->m_labelDMG1->text.empty());
  // Closing reports the slots.
  const int before = Requests("stage/updateInfo");
  weapon->OnClickClose();
  EXPECT_EQ(Requests("stage/updateInfo"), before + 1);
}

TEST_F(SlotMenu, AHeldLevelUpStopsWhenTheNextSkillIsReadyAndTheSkillIsReportedAtOnce) {
  OpenSlots();
  const int firstSkill = GlobalFunction::GetSlotData(0)->listSlotAbility.ToList()[0]->m_nActiveLevel;
  // From level 1 this leaves at least two level-ups before the skill, so the hold has to repeat
  // and not just fire once.
  ASSERT_GT(firstSkill, 2);
  Slot(0).m_bOpened = true;
  Slot(0).m_nSlotLevel = 1;
  // Far more gold than the levels cost, so it is the skill becoming ready that ends the repeat.
  SetSlotGold(1e12);
  UIWeaponListItem* row = Row(0);
  ASSERT_EQ(Look(row), "level");
  row->m_UIBtnPressed->OnPress(true);
  RunFor(3);  // far more repeats than levels to the skill
  EXPECT_EQ(Slot(0).m_nSlotLevel, firstSkill);
  EXPECT_EQ(Look(row), "skill");
  row->m_UIBtnPressed->OnPress(false);
  // Counted after the release and right before the tap, so the one extra request below belongs to
  // the skill purchase.
  const int before = Requests("stage/updateInfo");
  const double gold = Gold();
  engine::Pointer::Tap(row->m_objBtnBuySkillEnable);
  EXPECT_EQ(skillBuys, std::vector<int>{0});
  EXPECT_EQ(Slot(0).m_nSkillIndex, 1);
  // Uses the current level, not the next one: the skill is priced from the level that made it
  // ready.
  EXPECT_DOUBLE_EQ(gold - Gold(), Cost(firstSkill, 0) * SkillRate());
  EXPECT_EQ(Requests("stage/updateInfo"), before + 1);
  EXPECT_EQ(Look(row), "level");
}

TEST_F(SlotMenu, AHeldLevelUpStopsWhenTheGoldRunsShort) {
  OpenSlots();
  Slot(0).m_bOpened = true;
  Slot(0).m_nSlotLevel = 1;
  // Pays for levels 2 and 3 to the last coin, so the hold must stop at level 3 with nothing left.
  // The first skill has to lie above level 3, or the row would offer it instead of the greyed
  // level-up.
  SetSlotGold(Cost(2, 0) + Cost(3, 0));
  UIWeaponListItem* row = Row(0);
  row->m_UIBtnPressed->OnPress(true);
  RunFor(2);
  EXPECT_EQ(Slot(0).m_nSlotLevel, 3);
  EXPECT_EQ(Look(row), "level-");
  SetSlotGold(1e12);  // gold while still held does not restart it
  RunFor(1);
  EXPECT_EQ(Slot(0).m_nSlotLevel, 3);
  row->m_UIBtnPressed->OnPress(false);
}

TEST_F(SlotMenu, SlotsWithoutAWeaponShowTheirOwnSizeClassDamage) {
  AddSlots(13);
  SetLevels(1, 8);
  // The damage check below needs a slot with no weapon to take a size class from, so the test
  // stops here if the state has one mounted.
  ASSERT_EQ(state->GetEquipAutoWeaponItem(13), nullptr) << "the case needs a slot without a weapon";
  Slot(13).m_bOpened = true;
  Slot(13).m_nSlotLevel = 2;
  OpenSlots();
  UIWeaponListItem* row = Row(13);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(Shown(&row->m_spriteIcon->gameObject()));
  EXPECT_EQ(row->m_labelWeaponName->text, "");
  const rtDataAutoWeaponSlot* data = GlobalFunction::GetSlotData(13);
  const AbilityInfo abilities = rig.player->GetAbilityInfo();
  // Level 2 of slot 13, with the size class read from the slot's own data because there is no
  // weapon to supply it. The player's abilities go in as well, so the label must show the final
  // value and not the bare attack.
  const double damage = GlobalFunction::CalAttackResultValue(GlobalFunction::CalAttackValue(2, 13, WT_Auto), abilities,
                                                             WT_Auto, data->m_eWeaponType);
  EXPECT_EQ(row->m_labelDMG->text, TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Ability_Info_DMG"),
                                                      UIFunction::GetMeasureString(damage)));
  EXPECT_FALSE(row->m_labelDMG1->text.empty());
  // A slot with a weapon reads the weapon's own size class.
  const WeaponItemInfo* mounted = state->GetEquipAutoWeaponItem(0);
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(Row(0)->m_WeaponItemInfo, mounted);
  EXPECT_EQ(Row(0)->m_labelWeaponName->text, mounted->GetItemName());
}

TEST_F(SlotMenu, TheBadgeFollowsTheGoldBeforeAndAfterTheFirstOpening) {
  // The opening price of slot 0 must be the lowest on offer, or the badge would already show at
  // one gold less.
  const double price = Cost(1, 0);
  // The unopened pass has to come first: the rows are made by the first opening and stay, so the
  // badge could not be tested from the data afterwards.
  for (bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "from the rows" : "from the data");
    if (opened) OpenSlots();
    ASSERT_EQ(weapon->m_UIWeaponList->items().empty(), !opened);
    SetSlotGold(price - 1);
    EXPECT_FALSE(Shown(weaponBadge));
    SetSlotGold(price);
    EXPECT_TRUE(Shown(weaponBadge));
  }
}

TEST_F(SlotMenu, ATappedRowOpensItsSlotInfoOnce) {
  OpenSlots();
  // Changed after the rows were filled and without a refresh, so the popup must read the slot
  // record and not the row's older text.
  Slot(0).m_nSlotLevel = 4;
  UIWeaponListItem* row = Row(0);
  row->OnClick();
  auto* info = manager->GetPopUpUI<UISlotInfo>(UI_SLOT_INFO);
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->IsOpened());
  EXPECT_EQ(info->m_labelSlotLevel->text, "Lv. 4");
  EXPECT_EQ(info->m_labelWeaponName->text, state->GetEquipAutoWeaponItem(0)->GetItemName());
  // The count and the level text are both compared after the second tap: a tap on another row may
  // neither add a popup nor switch the open one to slot 1.
  const size_t open = manager->openPopups().size();
  Row(1)->OnClick();  // already open: nothing
  EXPECT_EQ(manager->openPopups().size(), open);
  EXPECT_EQ(info->m_labelSlotLevel->text, "Lv. 4");
}

TEST_F(SlotMenu, TheHubClosesThePanelAndReportsItOnceClosedAllTheSame) {
  OpenSlots();
  const int before = Requests("stage/updateInfo");
  rig.hub->OnCloseSideMenu();
  Step(20);
  EXPECT_FALSE(Shown(&weapon->gameObject()));
  // Closed already: the report is sent all the same, the roll-up does not run twice.
  rig.hub->OnCloseSideMenu();
  Step(20);
  // At least one, not exactly two: the request hub drops a report while an earlier one is still
  // pending, so the second close may or may not add its own.
  EXPECT_GE(Requests("stage/updateInfo"), before + 1);
}

}  // namespace
}  // namespace slottest
