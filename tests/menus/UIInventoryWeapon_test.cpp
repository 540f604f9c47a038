// The weapons tab: the stored grid by size tab, the mounts and their rebirth locks, equip-select, the equip
// checks before anything is sent, the reply's road, and the enchant markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "WeaponInventoryFixture.h"
#include "data/OrbaltDataManager.h"
#include "engine/input.h"

using namespace weapontest;
using Size = CommDefine::WeaponType;

namespace {

using WeaponTab = WeaponInventoryFixture;

// The grid reports an empty cell as uid 0 and puts its weapons first, so filling up with zeros
// gives the whole expected grid. More uids than cells would be cut off.
std::vector<int64_t> Padded(std::vector<int64_t> uids, size_t cells) {
  uids.resize(cells, 0);
  return uids;
}

// ---- the stored grid ----

TEST(WeaponGridSize, AtLeastTwelveCellsInWholeRowsOfThree) {
  // 13 weapons need five rows of three, so 15 cells, and 16 need six, so 18. Up to 12 the minimum
  // decides, also for an empty inventory.
  const std::pair<int, int> cases[] = {{0, 12}, {1, 12}, {12, 12}, {13, 15}, {15, 15}, {16, 18}, {30, 30}};
  for (auto [count, cells] : cases) EXPECT_EQ(UIInventoryWeaponList::CalMinItemCount(count), cells) << count;
}

TEST_F(WeaponTab, EachSizeTabListsItsStoredWeaponsButNoBaseWeapon) {
  struct Case {
    Size size;
    std::vector<int64_t> shown;
  };
  // The lists are compared whole and in order, so a base weapon slipping into a tab fails here.
  // The WT_None tab holds the stored user weapon, and a size with no weapon still shows twelve
  // empty cells.
  const Case cases[] = {{Size::WT_Small, {kSmall, kSmall2, kSmallTwin}},
                        {Size::WT_Medium, {kMedium}},
                        {Size::WT_Larger, {}},
                        {Size::WT_None, {kUser2}}};
  for (const Case& c : cases) {
    tab->OnClickTab(SizeTab(c.size));
    EXPECT_EQ(GridUids(), Padded(c.shown, 12)) << static_cast<int>(c.size);
  }
}

TEST_F(WeaponTab, TheFirstSizeTabIsShownAtOpeningAndReopening) {
  // Moves away from the first tab, so that the checks below can pass only if the next SetInfo
  // resets the choice.
  tab->OnClickTab(SizeTab(Size::WT_Medium));
  tab->SetInfo(state, nullptr, camera);
  EXPECT_EQ(tab->GetSelectTab(), tab->m_UITap.front());
  EXPECT_EQ(GridUids(), Padded({kSmall, kSmall2, kSmallTwin}, 12));
}

// ---- mounts ----

TEST_F(WeaponTab, MountsShowTheirWeaponsAndRebirthMountsTheirLocks) {
  // The fixture gives the weapon at mount position n the uid kMount0 + n, so position 4 holds 204.
  // Other tests rely on the same rule.
  for (int pos = 0; pos < 9; ++pos) {
    ASSERT_NE(Mount(pos), nullptr);
    ASSERT_NE(Mount(pos)->GetWeaponItemInfo(), nullptr) << pos;
    EXPECT_EQ(Mount(pos)->GetWeaponItemInfo()->GetItemUID(), kMount0 + pos);
  }
  // The user weapon has a cell of its own outside the nine positions.
  EXPECT_EQ(tab->m_UIUserWeaponItem->GetWeaponItemInfo()->GetItemUID(), kUser);
  // Positions 7 and 8 must be rebirth cells. The cast gives null for another cell type, and the
  // assert below stops the test before such a pointer is used.
  auto* open = dynamic_cast<UIInventoryWeaponRebirthItem*>(Mount(7));
  auto* locked = dynamic_cast<UIInventoryWeaponRebirthItem*>(Mount(8));
  ASSERT_TRUE(open && locked);
  EXPECT_TRUE(open->IsOpen());
  EXPECT_FALSE(PimTools::GetActive(open->m_objLock));
  EXPECT_FALSE(locked->IsOpen());
  EXPECT_TRUE(PimTools::GetActive(locked->m_objLock));
  std::string first = OrbaltDataManager::ToLocalize("$strKey_UI_First");
  // The cell drops the spaces of this word before it joins the two lines, so the expected text
  // must do the same.
  std::erase(first, ' ');
  EXPECT_EQ(open->m_labelLock->text, first + "\n" + OrbaltDataManager::ToLocalize("$strKey_Ability_Info_Rebirth"));
  EXPECT_TRUE(Mount(3)->IsOpen()) << "base mounts are always open";
}

TEST_F(WeaponTab, AMountBeyondTheDesignRowsIsLockedRatherThanRead) {
  auto* cell = dynamic_cast<UIInventoryWeaponRebirthItem*>(Mount(8));
  cell->SetInfo(W(kMount0 + 8), 99, 50);
  EXPECT_FALSE(cell->IsOpen());
}

// ---- equip-select ----

TEST_F(WeaponTab, EquipSelectOffersOnlyOpenMountsOfTheChosenKind) {
  struct Case {
    int64_t chosen;
    // Mount positions in rising order, with -1 for the user-weapon cell.
    std::vector<int> selectable;
  };
  // Position 7 is a rebirth mount that is open, so it is offered to a small weapon; position 8 is
  // locked and left out.
  const Case cases[] = {{kSmall, {0, 1, 2, 7}}, {kMedium, {3, 4}}, {kUser2, {-1}}};
  for (const Case& c : cases) {
    tab->OnClickEquipWeapon(c.chosen);
    EXPECT_EQ(Selectable(), c.selectable) << c.chosen;
    for (UIInventoryWeaponItem* cell : tab->m_UIInventoryWeaponList->ActiveCells())
      EXPECT_FALSE(cell->IsItemSelectOn()) << "stored cells do not answer in equip-select";
    // An opening also ends equip-select, so no row starts in the mode the row before it left
    // behind.
    tab->SetInfo(state, nullptr, camera);
    EXPECT_TRUE(Selectable().empty()) << "an opening returns to browse";
  }
}

TEST_F(WeaponTab, OnlyAnotherSizeTabLeavesEquipSelect) {
  tab->OnClickEquipWeapon(kSmall);
  // Tapping the tab that is already selected must not end the mode, or a stray tap would lose the
  // chosen weapon.
  tab->OnClickTab(tab->GetSelectTab());
  EXPECT_EQ(Selectable(), (std::vector<int>{0, 1, 2, 7}));
  tab->OnClickTab(SizeTab(Size::WT_Medium));
  EXPECT_TRUE(Selectable().empty());
  EXPECT_TRUE(Mount(0)->IsItemSelectOn());
}

// Equipping is checked here before anything is sent: the player must own both weapons, the chosen one stored,
// the other in an open mount of the same kind (or the user-weapon cell for a user weapon).
TEST_F(WeaponTab, AnEquipTheMountCannotTakeSendsNothing) {
  struct Case {
    const char* name;
    int64_t chosen;
    int64_t mounted;
  };
  const Case cases[] = {
      {"unknown chosen weapon", 999, kMount0},
      {"chosen weapon already equipped", kMount0 + 1, kMount0},
      {"unknown mounted weapon", kSmall, 999},
      {"a stored weapon as the mount", kSmall, kSmall2},
      {"a mount of another size", kSmall, kMount0 + 3},
      {"a locked rebirth mount", kSmall, kMount0 + 8},
      {"an auto weapon for the user weapon", kSmall, kUser},
      {"a user weapon for a mount", kUser2, kMount0},
      {"the chosen weapon itself", kSmall, kSmall},
  };
  for (const Case& c : cases) {
    tab->OnClickEquipWeapon(c.chosen);
    // Calls the tab directly with uids that no tap on an offered mount could give, so the checks
    // in the tab have to refuse them without help from the cells.
    tab->OnClickChangeWeapon(c.mounted);
    EXPECT_EQ(Sent(), 0u) << c.name;
    // A refused equip must not leave the packet marked as under way either. The request count is
    // never reset, so it stays 0 through the whole table.
    EXPECT_FALSE(hub->IsDoingNetworkDataPacket(NDPT_EquipWeapon)) << c.name;
  }
  // The same two calls with a fitting pair do send, which shows that the rows above failed on
  // their checks and not on a broken road to the server.
  tab->OnClickEquipWeapon(kSmall);
  tab->OnClickChangeWeapon(kMount0);
  ASSERT_EQ(Sent(), 1u) << "a mount that can take it";
  EXPECT_EQ(http.requests()[0]->request().url, "http://game.test/api/equip/equipWeapon");
  const JsonObject body = JsonObject::parse(DataField(http.requests()[0]));
  // The chosen weapon goes in as equip_uid and the one leaving the mount as unequip_uid; swapping
  // them would ask for the opposite change.
  EXPECT_EQ(body["equip_uid"], kSmall);
  EXPECT_EQ(body["unequip_uid"], kMount0);
}

TEST_F(WeaponTab, AChosenWeaponThatIsGoneBeforeTheMountIsTappedSendsNothing) {
  tab->OnClickEquipWeapon(kSmall);
  // The weapon goes away between the choice and the tap on the mount. The tab must look it up
  // again at that moment, as a pointer kept from the choice would name a weapon the state no
  // longer has.
  ASSERT_TRUE(state->DelItem(W(kSmall)));
  Mount(0)->OnClickEquipSelect();
  EXPECT_EQ(Sent(), 0u);
  EXPECT_EQ(tab->GetEquipWeaponItemInfo(), nullptr);
}

TEST_F(WeaponTab, ATapOnAMountOutsideEquipSelectSendsNothing) {
  tab->OnClickEquipWeapon(kSmall);
  Mount(3)->OnClickEquipSelect();  // medium: not offered
  Mount(8)->OnClickEquipSelect();  // locked
  EXPECT_EQ(Sent(), 0u);
  // An offered mount still sends after the two refused taps, so those taps did not end
  // equip-select.
  engine::Pointer::Tap(Mount(1)->m_objBtnEquipSelect);
  EXPECT_EQ(Sent(), 1u);
}

TEST_F(WeaponTab, ASuccessfulEquipMergesHandsOnAndReturnsToBrowse) {
  tab->OnClickEquipWeapon(kSmall);
  Mount(0)->OnClickEquipSelect();
  ASSERT_EQ(Sent(), 1u);
  // The waiting screen stands from the send to the reply, and the last check of this test sees it
  // gone.
  EXPECT_TRUE(popups->IsPopupUIOpened(UI_LOADING));
  // The two records describe the swap: weapon 200 leaves its mount, shown by slot -1, and weapon
  // 300 takes slot 0. The slot record names 300 as well, so items and slots agree after the merge.
  JsonObject moved = WeaponRecord("CIIT_AutoWeapon", kMount0, kSmallBaseRow, -1, true);
  JsonObject placed = WeaponRecord("CIIT_AutoWeapon", kSmall, kSmallRow, 0, false, 2);
  JsonObject slot{{"bySlotPos", 0}, {"nSlotLevel", 1}, {"lEquipWeaponUID", kSmall}, {"nSkillIndex", 0},
                  {"bOpened", true}};
  JsonObject data{{"slot_info", JsonObject::array({slot})}, {"item", JsonObject::array({moved, placed})}};
  http.Reply(http.requests()[0], 200, Envelope(1, data.dump()));
  // The reply is worked off in later frames, so nothing may be checked before these steps.
  Step(3);
  // The event names the newly equipped weapon first and the one it replaced second.
  EXPECT_EQ(events, (std::vector<std::string>{"equip 300 200"}));
  EXPECT_EQ(state->GetSlotInfo(0)->m_lEquipWeaponUID, kSmall);
  EXPECT_TRUE(Selectable().empty());
  EXPECT_TRUE(Mount(0)->IsItemSelectOn());
  for (UIInventoryWeaponItem* cell : tab->m_UIInventoryWeaponList->ActiveCells()) EXPECT_TRUE(cell->IsItemSelectOn());
  EXPECT_FALSE(popups->IsPopupUIOpened(UI_LOADING));
}

TEST_F(WeaponTab, AFailedEquipChangesNothingAndAllowsAnotherTry) {
  tab->OnClickEquipWeapon(kSmall);
  Mount(0)->OnClickEquipSelect();
  ASSERT_EQ(Sent(), 1u);
  // The result -1 takes the failure road, which puts up a message box; it is closed below before
  // the state is checked.
  http.Reply(http.requests()[0], 200, Envelope(-1));
  Step(3);
  CloseBox();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(state->GetSlotInfo(0)->m_lEquipWeaponUID, kMount0);
  // Equip-select is still on after the failure, so the player can tap another mount without
  // choosing the weapon again.
  EXPECT_EQ(Selectable(), (std::vector<int>{0, 1, 2, 7}));
  Mount(1)->OnClickEquipSelect();
  // A second request shows that the failed one no longer counts as under way.
  EXPECT_EQ(Sent(), 2u);
}

TEST_F(WeaponTab, AReplyAfterTheTabHasGoneReachesNothing) {
  tab->OnClickEquipWeapon(kSmall);
  Mount(0)->OnClickEquipSelect();
  ASSERT_EQ(Sent(), 1u);
  // The tab goes while its request is still out. The step after this lets the removal take effect
  // before the reply comes in.
  eng->Destroy(&tab->gameObject());
  Step();
  // A successful reply, so an event would be raised if the callback still reached the tab. Silence
  // here is not owed to an error.
  http.Reply(http.requests()[0], 200, Envelope(1, R"({"slot_info": [], "item": []})"));
  Step(3);
  EXPECT_TRUE(events.empty());
}

// ---- unequip ----

TEST_F(WeaponTab, UnequipIsRefusedForBaseStoredAndUnknownWeapons) {
  // A mounted base weapon, the user weapon, a stored weapon and a uid nobody owns. None of them
  // may send, and since the count adds up, one wrong request also fails the rows after it.
  for (int64_t uid : {int64_t{kMount0}, int64_t{kUser}, int64_t{kSmall}, int64_t{999}}) {
    tab->OnClickUnEquipWeapon(uid);
    EXPECT_EQ(Sent(), 0u) << uid;
  }
}

// ---- taps open the menus ----

TEST_F(WeaponTab, TapsOpenTheMenuOfTheCellsKind) {
  engine::Pointer::Tap(GridCell(kSmall)->m_objBtnItemSelect);
  auto* stored = OpenMenu<UIInventoryWeaponMenu>(UI_INVENTORY_WEAPON_MENU);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_lUID, kSmall);
  EXPECT_TRUE(GridCell(kSmall)->IsSelectItem());
  stored->OnClickClose();
  EXPECT_FALSE(GridCell(kSmall)->IsSelectItem()) << "closing the menu clears the grid's selection";
  // Waits for the stored menu to finish closing, so the mount's tap starts with no other menu up.
  eng->RunUntil([&] { return !stored->IsOpened(); }, kDt, 2);
  engine::Pointer::Tap(Mount(4)->m_objBtnItemSelect);
  auto* mounted = OpenMenu<UIInventoryEquipWeaponMenu>(UI_INVENTORY_EQUIP_WEAPON_MENU);
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(mounted->m_lUID, kMount0 + 4);
  EXPECT_TRUE(PimTools::GetActive(Mount(4)->m_objSelect));
}

TEST_F(WeaponTab, ATapOnAnEmptyCellDoesNothing) {
  // Three small weapons fill the first of twelve cells, so the last cell is empty. The assert
  // below guards that in case the fixture gains weapons.
  UIInventoryWeaponItem* empty = tab->m_UIInventoryWeaponList->ActiveCells().back();
  ASSERT_EQ(empty->GetWeaponItemInfo(), nullptr);
  engine::Pointer::Tap(empty->m_objBtnItemSelect);
  EXPECT_FALSE(empty->IsSelectItem());
  EXPECT_TRUE(popups->openPopups().empty());
}

// ---- enchant markers ----

TEST_F(WeaponTab, EnchantMarkersLiveInTheWeaponsAndClearOnCancel) {
  tab->OnClickEnchantWeapon(kSmall);
  EXPECT_EQ(W(kSmall)->GetEnchantChoiceType(), ECT_Left);
  EXPECT_TRUE(PimTools::GetActive(GridCell(kSmall)->m_spriteEnchantSelect));
  EXPECT_EQ(GridCell(kSmall)->m_spriteEnchantSelect->spriteName, "enchant_left");
  // Set on the weapon itself, without the enchant screen, to have a second marker that the next
  // target must clear.
  W(kSmallTwin)->SetEnchantChoiceType(ECT_Right);
  tab->OnClickEnchantWeapon(kMount0 + 3);  // a new target replaces every earlier choice
  EXPECT_EQ(W(kSmall)->GetEnchantChoiceType(), ECT_None);
  EXPECT_EQ(W(kSmallTwin)->GetEnchantChoiceType(), ECT_None);
  // The small weapons have no cells on this tab. Cancelling must therefore clear the markers in
  // the weapons themselves; a pass over the shown cells would miss the rest.
  tab->OnClickTab(SizeTab(Size::WT_Medium));
  tab->OnEnchantCancle();
  for (WeaponItemInfo* w : state->GetWeaponItems()) EXPECT_EQ(w->GetEnchantChoiceType(), ECT_None);
  EXPECT_FALSE(PimTools::GetActive(Mount(3)->m_spriteEnchantSelect));
}

TEST_F(WeaponTab, DisassemblyIsRefusedForEquippedBaseAndUnknownWeapons) {
  for (int64_t uid : {int64_t{kMount0}, int64_t{kStoredBase}, int64_t{999}}) {
    tab->OnClickDisassemble(uid);
    EXPECT_FALSE(popups->IsPopupUIOpened(UI_DISASSEMBLE_ASK)) << uid;
  }
  // The stored weapon does open the question, so the refusals above are not the result of a popup
  // that cannot open at all.
  tab->OnClickDisassemble(kSmall);
  EXPECT_TRUE(popups->IsPopupUIOpened(UI_DISASSEMBLE_ASK));
}

}  // namespace

namespace {

// ---- enchant mode with the weapon-enchant screen ----

struct WeaponEnchantMode : WeaponTab {
  // Asks for the popup only while it is open, so null means that the screen is not up.
  UIInventoryWeaponEnchant* Screen() {
    return popups->IsPopupUIOpened(UI_INVENTORY_WEAPON_ENCHANT)
               ? popups->GetPopUpUI<UIInventoryWeaponEnchant>(UI_INVENTORY_WEAPON_ENCHANT)
               : nullptr;
  }
  // A stored cell tapped while the screen is open: menu 21.
  UIInventoryWeaponEnchantMenu* TapStored(int64_t uid) {
    engine::Pointer::Tap(GridCell(uid)->m_objBtnItemSelect);
    EXPECT_FALSE(popups->IsPopupUIOpened(UI_INVENTORY_WEAPON_MENU)) << "the ordinary menu opened in enchant mode";
    return OpenMenu<UIInventoryWeaponEnchantMenu>(UI_INVENTORY_WEAPON_ENCHANT_MENU);
  }
  // Runs frames until the popup has finished closing; a check made right after the click would
  // still find it opened.
  void Settle(UIPopUp* p) { eng->RunUntil([p] { return !p->IsOpened(); }, kDt, 2); }
};

TEST_F(WeaponEnchantMode, AMaterialIsChosenAndRemovedThroughTheMaterialMenu) {
  tab->OnClickEnchantWeapon(kSmall);
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(Screen()->GetTarget(), W(kSmall));
  UIInventoryWeaponEnchantMenu* menu = TapStored(kSmallTwin);
  ASSERT_NE(menu, nullptr);
  engine::Pointer::Tap(menu->m_objEnchantUseOn);
  Settle(menu);
  EXPECT_EQ(Screen()->GetMaterial(), W(kSmallTwin));
  EXPECT_EQ(GridCell(kSmallTwin)->m_spriteEnchantSelect->spriteName, "enchant_right");
  EXPECT_TRUE(PimTools::GetActive(GridCell(kSmallTwin)->m_spriteEnchantSelect));

  menu = TapStored(kSmall);  // the target itself: nothing to do
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(PimTools::GetActive(menu->m_objEnchantUseOn));
  EXPECT_FALSE(PimTools::GetActive(menu->m_objCancleOn));
  menu->OnClickClose();
  Settle(menu);

  menu = TapStored(kSmallTwin);
  ASSERT_NE(menu, nullptr);
  // Taking the material back clears its marker but must leave the target's, since the screen stays
  // open for another choice.
  engine::Pointer::Tap(menu->m_objCancleOn);
  Settle(menu);
  EXPECT_EQ(Screen()->GetMaterial(), nullptr);
  EXPECT_EQ(W(kSmallTwin)->GetEnchantChoiceType(), ECT_None);
  EXPECT_EQ(W(kSmall)->GetEnchantChoiceType(), ECT_Left) << "the target keeps its marker";
}

TEST_F(WeaponEnchantMode, TheScreensStartHandsTargetAndMaterialOnAndItsCancelClearsTheMarkers) {
  tab->OnClickEnchantWeapon(kSmall);
  tab->OnAddEnchantWeaponUse(kSmallTwin);
  ASSERT_EQ(Screen()->GetMaterial(), W(kSmallTwin));
  // The start button only raises the tab's event, with the target 300 first and the material 304
  // second; sending is left to whoever receives it.
  Screen()->OnStartWeaponEnchant(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"enchant 300 304"}));
  EXPECT_EQ(Sent(), 0u) << "the tab sends no enchantment itself";
  // Kept in a variable because Screen() gives null once the popup has closed, and Settle still
  // needs the pointer.
  UIInventoryWeaponEnchant* screen = Screen();
  screen->OnClickCancle();
  Settle(screen);
  for (WeaponItemInfo* w : state->GetWeaponItems()) EXPECT_EQ(w->GetEnchantChoiceType(), ECT_None);
  // Which menu a stored cell opens tells the mode: the ordinary one here shows that cancelling
  // ended enchant mode.
  engine::Pointer::Tap(GridCell(kSmallTwin)->m_objBtnItemSelect);
  EXPECT_TRUE(popups->IsPopupUIOpened(UI_INVENTORY_WEAPON_MENU)) << "back to browse";
}

TEST_F(WeaponEnchantMode, AFinishedEnchantmentClearsTheMarkersAndRefillsTheMounts) {
  tab->OnClickEnchantWeapon(kMount0 + 1);
  Mount(1)->OnUpdateInfo();  // as its next fill shows the target's marker
  EXPECT_TRUE(PimTools::GetActive(Mount(1)->m_spriteEnchantSelect));
  tab->OnAddEnchantWeaponUse(kSmall);  // another row: refused by the screen
  EXPECT_EQ(Screen()->GetMaterial(), nullptr);
  tab->OnAddEnchantWeaponUse(kMount0 + 2);  // the same row, but mounted and a base weapon
  EXPECT_EQ(Screen()->GetMaterial(), nullptr) << "a mounted or base weapon is no material";
  // Raises the level in the state directly, in place of a server reply, before the tab is told to
  // refresh. In the other order the mount would be refilled with the old level.
  W(kMount0 + 1)->SetLevel(1);
  tab->OnUpdateEnchant();
  EXPECT_FALSE(PimTools::GetActive(Mount(1)->m_spriteEnchantSelect));
  EXPECT_TRUE(PimTools::GetActive(Mount(1)->m_objEnchant));
  EXPECT_EQ(Mount(1)->m_labelEnchantCount->text, "+1");
}

TEST_F(WeaponEnchantMode, DisassemblyIsHandedOnOnlyAfterTheAsksOK) {
  tab->OnClickDisassemble(kSmall);
  auto* ask = popups->GetPopUpUI<UIInventoryDisassembleAsk>(UI_DISASSEMBLE_ASK);
  ASSERT_TRUE(ask && ask->IsOpened());
  // Closes the question without its OK, which must count as a no.
  ask->Close();
  Settle(ask);
  EXPECT_TRUE(events.empty()) << "a cancelled ask hands nothing on";
  // Opens the question again; the pointer from the first opening is used below, which relies on
  // the manager reusing the popup for the same id.
  tab->OnClickDisassemble(kSmall);
  ask->OnDisassemble();
  Settle(ask);
  EXPECT_EQ(events, (std::vector<std::string>{"disassemble 300"}));
}

}  // namespace
