// The inventory's weapons tab against the stand-in server: equipping, unequipping, enchanting and
// disassembling through the cells, menus and screens, handed on to the stage controller as the inventory hands
// them, leave the server's record and the client's state agreeing; every refused action sends nothing.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "PathsFixture.h"
#include "battle/CommandRig.h"
#include "battle/PlayerAIManager.h"
#include "battle/Weapon.h"
#include "engine/input.h"
#include "menus/UIEnchantAsks.h"
#include "menus/UIEnchantResults.h"
#include "menus/UIInventoryWeapon.h"
#include "menus/UIInventoryWeaponMenu.h"

using namespace pathse2e;

namespace {

using Size = CommDefine::WeaponType;

// Runs the inventory's weapons tab on top of the PathsE2E server and client, with a CommandRig
// supplying the ship and the stage controller. A tap travels from a cell to its menu, from there
// through one of the four callbacks set in SetUp to Mode(), and then out as a request. Tests wait
// for the reply and then compare the server's record, the player's items, the tab's cells and the
// ship. The pointers are filled in by SetUp and nothing here deletes them.
struct WeaponInventoryE2E : PathsE2E {
  engine::GameObject* container = nullptr;
  commandtest::CommandRig rig;
  UIInventoryWeapon* tab = nullptr;
  engine::Camera* camera = nullptr;

  void SetUp() override {
    PathsE2E::SetUp();
    // Models and templates are registered before the ship and the tab are built. A failed ASSERT
    // here ends SetUp and gtest then skips the test body, so no test runs on a half-built fixture.
    engine::Resources& res = eng->platform().resources;
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    container = eng->Create("Units");
    rig.Build(*eng, &container->transform());
    ASSERT_NE(rig.player, nullptr);
    RegisterInventoryWeaponTemplates(res);
    RegisterEnchantAskTemplates(res);
    // The enchant and disassemble tests wait for these two result screens to open, so they need
    // templates just as the menus and asks do.
    commandtest::CommandRig::RegisterScreen<UIInventoryWeaponEnchantComplete>(res, UI_INVENTORY_ENCHANT_WEAPON_COMPLETE);
    commandtest::CommandRig::RegisterScreen<UIInventoryWeaponDisassembleComplete>(
        res, UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE);
    commandtest::CommandRig::Reindex(*eng);
    engine::GameObject* page = eng->Create("InventoryWeaponPage");
    camera = page->AddComponent<engine::Camera>();
    camera->orthographic = true;
    tab = UIInventoryWeapon::Build(page);
    // As the inventory hands them on.
    tab->SetEvent([this](int64_t equip, int64_t unequip) { Mode().OnEquipWeapon(equip, unequip); },
                  [this](int64_t unequip) { Mode().OnUnEquipWeapon(unequip); },
                  [this](int64_t target, int64_t material) { Mode().OnWeaponEnchant(target, material); },
                  [this](int64_t uid) { Mode().OnWeaponDisassemble(uid); });
    // This first Open shows the weapons the player starts with. A weapon bought later needs
    // another Open before its cell is looked for.
    Open();
  }

  GameMode& Mode() { return *rig.mode; }
  // The server's running count of requests. Tests read it before and after an action and compare
  // the difference, so the first reading belongs after all setup requests have ended.
  uint64_t Handled() { return srv.server().handled(); }
  void Open() { tab->SetInfo(player, rig.player, camera); }
  bool IsOpen(UI_ID id) const { return popups->IsPopupUIOpened(id); }
  template <class T>
  T* Menu(UI_ID id) {
    // A function that returns a value cannot use ASSERT, so a closed screen is recorded as a
    // failure and comes back as nullptr, which the caller has to check.
    EXPECT_TRUE(IsOpen(id)) << UIPopUpTemplate::GetName(id) << " is not open";
    return IsOpen(id) ? popups->GetPopUpUI<T>(id) : nullptr;
  }
  // A screen may need some frames to close after its button is tapped, so this runs the game until
  // it is gone instead of checking at once.
  void WaitClosed(UI_ID id) {
    EXPECT_TRUE(RunUntil([&] { return !IsOpen(id); })) << UIPopUpTemplate::GetName(id) << " did not close";
  }

  // Finds the tab by its weapon size rather than its place in the list; nullptr when no tab has
  // that size.
  UIInventoryWeaponTab* SizeTab(Size size) const {
    for (UIInventoryWeaponTab* t : tab->m_UITap)
      if (t->m_eType == size) return t;
    return nullptr;
  }
  // Searches only the cells now active in the grid, skipping those without a weapon. A nullptr can
  // therefore mean that another size tab is showing as well as that the weapon is not stored, so
  // choose the weapon's size tab first.
  UIInventoryWeaponItem* GridCell(int64_t uid) const {
    for (UIInventoryWeaponItem* cell : tab->m_UIInventoryWeaponList->ActiveCells())
      if (cell->GetWeaponItemInfo() && cell->GetWeaponItemInfo()->GetItemUID() == uid) return cell;
    return nullptr;
  }
  // The slot position of the first mount in equip-select, -1 for none.
  int FirstSelectablePos() const {
    // The index in the list doubles as the slot position: tests compare it with nEquipPos on the
    // server and GetSlotPos on the ship. With mounts 0 and 1 off and mount 2 on, the result is 2.
    for (size_t p = 0; p < tab->m_listUIAutoWeaponItem.size(); ++p)
      if (tab->m_listUIAutoWeaponItem[p]->IsEquipSelectOn()) return static_cast<int>(p);
    return -1;
  }
  UIInventoryWeaponItem* FirstSelectableMount() const { return tab->GetMountCell(FirstSelectablePos()); }
  // The weapon the ship carries at a slot position, none when it carries none there.
  WeaponItemInfo* ShipWeaponAt(int pos) const {
    // Reads the weapons the ship itself carries, not the player's equipment list, so a test can
    // tell a changed record from a ship that was really rearmed. A ship without an AI manager also
    // gives nullptr.
    PlayerAIManager* ai = rig.player->GetPlayerAIManager();
    if (ai)
      for (PlayerWeapon* w : ai->GetAutoWeaponList())
        if (w->GetSlotPos() == pos) return w->m_getWeaponItemInfo;
    return nullptr;
  }
  // A stored auto weapon bought from the shop, shown in its size tab's grid.
  // Level 60 with the base mounts open (as the level-ups open them), reported to the server.
  void OpenBaseMounts() {
    // Level and slots are written straight into the client's state, without playing the level-ups.
    // Positions 0 to 6 are tried and one without slot info is passed over.
    Game().m_nPlayerLevel = 60;
    for (int pos = 0; pos < 7; ++pos)
      if (CSlotInfo* slot = player->GetSlotInfo(pos)) slot->m_bOpened = true;
    // The server has seen none of the changes made by hand above, so they are reported before any
    // later step is compared with its record.
    Report();
  }
  // Opens the mounts, clears stages, buys, then refreshes the tab and selects the weapon's size,
  // in that order, so the new weapon has a cell to tap. Returns nullptr with a recorded failure
  // when the purchase gives nothing.
  WeaponItemInfo* StoredWeapon() {
    OpenBaseMounts();
    ClearStages(2);
    WeaponItemInfo* weapon = BuyWeapon();
    EXPECT_NE(weapon, nullptr);
    if (!weapon) return nullptr;
    Open();
    tab->OnClickTab(SizeTab(weapon->GetWeaponType()));
    EXPECT_NE(GridCell(weapon->GetItemUID()), nullptr) << "the bought weapon is not in its grid";
    return weapon;
  }
  // Two stored weapons of one row (bought until the boxes give a pair), the second first in the grid order.
  std::pair<WeaponItemInfo*, WeaponItemInfo*> StoredPair() {
    OpenBaseMounts();
    // Maps an item index to the first weapon bought with it. The pointers are kept across later
    // purchases, so this relies on BuyWeapon leaving earlier items in place.
    std::map<int, WeaponItemInfo*> seen;
    for (int i = 0; i < 12; ++i) {
      ClearStages(2);
      WeaponItemInfo* weapon = BuyWeapon();
      if (!weapon) break;
      // emplace does not replace an existing entry: it returns the earlier weapon with fresh
      // false. If the boxes give indexes 5, 8 and 5, the third purchase finds the first one and
      // the pair is the first and third weapons.
      auto [it, fresh] = seen.emplace(weapon->GetItemIndex(), weapon);
      if (fresh) continue;
      Open();
      tab->OnClickTab(SizeTab(weapon->GetWeaponType()));
      return {it->second, weapon};
    }
    // Reached after twelve purchases without a repeated index, or as soon as one purchase fails.
    ADD_FAILURE() << "no two weapons of one row";
    return {nullptr, nullptr};
  }
  // A stored cell's menu 19.
  UIInventoryWeaponMenu* TapStored(int64_t uid) {
    // The weapon's size tab must already be showing. No frame runs between the tap and the menu
    // check, so the menu has to open within the tap itself.
    UIInventoryWeaponItem* cell = GridCell(uid);
    EXPECT_NE(cell, nullptr) << uid << " is not in the grid";
    if (!cell) return nullptr;
    engine::Pointer::Tap(cell->m_objBtnItemSelect);
    return Menu<UIInventoryWeaponMenu>(UI_INVENTORY_WEAPON_MENU);
  }
  // Stored cell -> menu 19 -> Equip -> the first mount that blinks; the request runs to its end.
  int EquipThroughTheTab(WeaponItemInfo* weapon) {
    engine::Pointer::Tap(GridCell(weapon->GetItemUID())->m_objBtnItemSelect);
    auto* menu = Menu<UIInventoryWeaponMenu>(UI_INVENTORY_WEAPON_MENU);
    if (!menu) return -1;
    engine::Pointer::Tap(menu->m_objEquipOn);
    WaitClosed(UI_INVENTORY_WEAPON_MENU);
    // Read before the mount is tapped, while equip-select still marks the mounts that accept this
    // weapon; the same position is what the caller later checks on the server and the ship.
    const int pos = FirstSelectablePos();
    EXPECT_GE(pos, 0) << "no mount takes the weapon";
    if (pos < 0) return -1;
    engine::Pointer::Tap(tab->GetMountCell(pos)->m_objBtnEquipSelect);
    // The loading screen shows that the request has gone out. This must be checked before Settle,
    // which lets the request finish.
    EXPECT_TRUE(IsOpen(UI_LOADING));
    Settle();
    Step(2);
    return pos;
  }
};

// Follows one uid through the server's record, the player's slot, the mount cell, the ship and the
// grid, since any of them could miss the update while the others are right.
TEST_F(WeaponInventoryE2E, AWeaponEquippedThroughTheTabIsMountedOnServerClientAndShip) {
  WeaponItemInfo* weapon = StoredWeapon();
  ASSERT_NE(weapon, nullptr);
  const int64_t uid = weapon->GetItemUID();
  const uint64_t before = Handled();
  const int pos = EquipThroughTheTab(weapon);
  ASSERT_GE(pos, 0);
  // Opening the menu and choosing the mount stay on the client; only the tap on the mount sends a
  // request.
  EXPECT_EQ(Handled(), before + 1);
  EXPECT_EQ(ServerItem(Record(), uid).value("nEquipPos", -1), pos);
  ASSERT_NE(player->GetEquipAutoWeaponItem(pos), nullptr);
  EXPECT_EQ(player->GetEquipAutoWeaponItem(pos)->GetItemUID(), uid);
  EXPECT_EQ(tab->GetMountCell(pos)->GetWeaponItemInfo(), weapon) << "the mount shows the new weapon";
  ASSERT_TRUE(player->GetSlotInfo(pos)->m_bOpened);
  EXPECT_EQ(ShipWeaponAt(pos), weapon) << "the ship carries it";
  EXPECT_EQ(GridCell(uid), nullptr) << "the grid no longer lists it";
  EXPECT_FALSE(IsOpen(UI_LOADING));
  ExpectAgreesWithServer();
}

TEST_F(WeaponInventoryE2E, AWeaponUnequippedThroughTheTabGoesBackToStorage) {
  WeaponItemInfo* weapon = StoredWeapon();
  ASSERT_NE(weapon, nullptr);
  const int64_t uid = weapon->GetItemUID();
  const int pos = EquipThroughTheTab(weapon);
  ASSERT_GE(pos, 0);
  engine::Pointer::Tap(tab->GetMountCell(pos)->m_objBtnItemSelect);
  auto* menu = Menu<UIInventoryEquipWeaponMenu>(UI_INVENTORY_EQUIP_WEAPON_MENU);
  ASSERT_NE(menu, nullptr);
  // Taken after the equip has finished, so the one request counted below is the unequip alone.
  const uint64_t before = Handled();
  engine::Pointer::Tap(menu->m_objUnEquipOn);
  Settle();
  Step(2);
  EXPECT_EQ(Handled(), before + 1);
  // The fallback is 0 here, not -1, so a record without nEquipPos cannot pass for an unequipped
  // weapon. The equip test uses -1 for the same reason, as its expected position is 0 or more.
  EXPECT_EQ(ServerItem(Record(), uid).value("nEquipPos", 0), -1);
  EXPECT_FALSE(weapon->IsEquiped());
  ASSERT_NE(player->GetEquipAutoWeaponItem(pos), nullptr);
  // Unequipping does not leave the mount empty, so the player's slot, the ship and the mount cell
  // are each checked for the base weapon.
  EXPECT_TRUE(player->GetEquipAutoWeaponItem(pos)->IsBaseWeapon()) << "a base weapon takes the mount";
  EXPECT_EQ(ShipWeaponAt(pos), player->GetEquipAutoWeaponItem(pos)) << "the ship carries the base weapon again";
  EXPECT_EQ(tab->GetMountCell(pos)->GetWeaponItemInfo(), player->GetEquipAutoWeaponItem(pos));
  EXPECT_NE(GridCell(uid), nullptr) << "the grid lists it again";
  ExpectAgreesWithServer();
}

// Uses up one weapon of a pair to raise the other from the grid, through the target's menu, the
// enchant screen, the material's menu and the final ask.
TEST_F(WeaponInventoryE2E, AWeaponEnchantedThroughTheTabAgreesWithTheServer) {
  auto [target, material] = StoredPair();
  ASSERT_TRUE(target && material);
  // The uids are copied now because the material leaves the player's items on success; the checks
  // after that look it up by number and do not touch its pointer.
  const int64_t targetUid = target->GetItemUID(), materialUid = material->GetItemUID();
  // The gold is earned on the client, so it is reported before the server is asked for the
  // enchantment.
  EarnGold(5000);
  Report();
  engine::Pointer::Tap(TapStored(targetUid)->m_objEnchantOn);
  auto* screen = Menu<UIInventoryWeaponEnchant>(UI_INVENTORY_WEAPON_ENCHANT);
  ASSERT_NE(screen, nullptr);
  WaitClosed(UI_INVENTORY_WEAPON_MENU);
  engine::Pointer::Tap(GridCell(materialUid)->m_objBtnItemSelect);
  auto* use = Menu<UIInventoryWeaponEnchantMenu>(UI_INVENTORY_WEAPON_ENCHANT_MENU);
  ASSERT_NE(use, nullptr);
  engine::Pointer::Tap(use->m_objEnchantUseOn);
  // Confirms that the material chosen in the grid reached the enchant screen before that screen is
  // asked to enchant.
  ASSERT_EQ(screen->GetMaterial(), material);
  WaitClosed(UI_INVENTORY_WEAPON_ENCHANT_MENU);
  screen->OnClickEnchant();
  auto* ask = Menu<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
  ASSERT_NE(ask, nullptr);
  const uint64_t before = Handled();
  ask->OnClickEnchant();
  ASSERT_TRUE(RunUntil([&] { return IsOpen(UI_INVENTORY_ENCHANT_WEAPON_COMPLETE); })) << "no enchant result";
  // The result screen can open while the quest report is still under way. Without this wait the
  // count below could be read one request too early.
  Settle();
  EXPECT_EQ(Handled(), before + 2) << "the enchantment and the quest report after it";
  popups->GetPopUpUI(UI_INVENTORY_ENCHANT_WEAPON_COMPLETE)->Close();
  WaitClosed(UI_INVENTORY_ENCHANT_WEAPON_COMPLETE);
  tab->OnUpdateEnchant();  // the inventory's step once the result has closed
  EXPECT_EQ(target->GetItemLevel(), 1);
  EXPECT_EQ(ServerItem(Record(), targetUid).value("nLevel", -1), 1);
  EXPECT_TRUE(ServerItem(Record(), materialUid).is_null()) << "the material is used up on the server";
  EXPECT_EQ(player->GetWeaponItem(materialUid), nullptr) << "and on the client";
  EXPECT_EQ(GridCell(materialUid), nullptr);
  EXPECT_EQ(target->GetEnchantChoiceType(), ECT_None);
  ExpectAgreesWithServer();
}

// Disassembles a stored weapon through its menu and the ask, then repeats the inventory's own
// steps after the result screen before comparing both sides.
TEST_F(WeaponInventoryE2E, AWeaponDisassembledThroughTheTabAgreesWithTheServer) {
  WeaponItemInfo* weapon = StoredWeapon();
  ASSERT_NE(weapon, nullptr);
  const int64_t uid = weapon->GetItemUID();
  // The button is found by its object name under the popup, so renaming that child breaks this
  // step.
  engine::Pointer::Tap(&TapStored(uid)->m_transUIPopup->Find("Decomposition")->gameObject());
  auto* ask = Menu<UIInventoryDisassembleAsk>(UI_DISASSEMBLE_ASK);
  ASSERT_NE(ask, nullptr);
  const uint64_t before = Handled();
  const double gems = player->GetDiaCount();
  ask->OnDisassemble();
  ASSERT_TRUE(RunUntil([&] { return IsOpen(UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE); })) << "no result";
  Settle();
  EXPECT_EQ(Handled(), before + 1);
  auto* result = popups->GetPopUpUI<UIInventoryWeaponDisassembleComplete>(UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE);
  // The gem amount is read from the result screen, so this has to come before the screen is
  // closed.
  Fly(kGem, result->m_getItemCount);  // as the result screen flies them
  result->Close();
  WaitClosed(UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE);
  tab->UpdateWeaponList();  // the inventory's step after the result
  EXPECT_TRUE(ServerItem(Record(), uid).is_null());
  EXPECT_EQ(player->GetWeaponItem(uid), nullptr);
  EXPECT_EQ(GridCell(uid), nullptr);
  EXPECT_GT(player->GetDiaCount(), gems);
  ExpectAgreesWithServer();
}

// Calls the tab's handlers directly with uids that must be turned down, then compares the request
// count and the state snapshot with those taken before the first call.
TEST_F(WeaponInventoryE2E, RefusedActionsSendNothing) {
  WeaponItemInfo* weapon = StoredWeapon();
  ASSERT_NE(weapon, nullptr);
  const int64_t uid = weapon->GetItemUID();
  const std::string state = Snapshot();
  const uint64_t before = Handled();
  // A mount of another size, the user weapon, a stored weapon, an unknown uid.
  WeaponItemInfo* otherSize = nullptr;
  // Any mounted weapon of a different size will do; the loop keeps the last one it meets.
  for (WeaponItemInfo* w : player->GetEquipAutoWeaponItems())
    if (w->GetWeaponType() != weapon->GetWeaponType()) otherSize = w;
  ASSERT_NE(otherSize, nullptr);
  // Puts the tab in equip-select for the stored weapon first, so that each mount below is refused
  // as a target and not for want of a weapon to equip.
  tab->OnClickEquipWeapon(uid);
  for (int64_t mount : {otherSize->GetItemUID(), player->GetEquipUserWeaponItem()->GetItemUID(), uid, int64_t{42}})
    tab->OnClickChangeWeapon(mount);
  // Unequipping a base weapon, a stored weapon, an unknown uid.
  const int64_t mountedBase = player->GetEquipAutoWeaponItems().front()->GetItemUID();
  for (int64_t target : {mountedBase, uid, int64_t{42}}) tab->OnClickUnEquipWeapon(target);
  // Disassembling a mounted weapon, a stored base weapon, an unknown uid; enchanting an unknown uid.
  int64_t storedBase = 0;
  for (WeaponItemInfo* w : player->GetUnEquipAutoWeaponItems())
    if (w->IsBaseWeapon()) storedBase = w->GetItemUID();
  for (int64_t target : {mountedBase, storedBase, int64_t{42}}) tab->OnClickDisassemble(target);
  // A valid disassemble or enchant opens a screen before it sends anything, so a refusal must show
  // in the closed screen as well as in the request count.
  EXPECT_FALSE(IsOpen(UI_DISASSEMBLE_ASK));
  tab->OnClickEnchantWeapon(42);
  EXPECT_FALSE(IsOpen(UI_INVENTORY_WEAPON_ENCHANT));
  // Lets the game run on, so a request sent some frames late would still be counted.
  Step(64);
  EXPECT_EQ(Handled(), before) << "a request went out";
  EXPECT_EQ(Snapshot(), state);
  EXPECT_FALSE(IsOpen(UI_LOADING));
}

// Taps the same mount twice, first while an equip counts as already under way and then once it
// does not. The player must not have to choose the weapon again.
TEST_F(WeaponInventoryE2E, AnEquipRefusedByTheBusyRuleLeavesEquipSelectForAnotherTry) {
  WeaponItemInfo* weapon = StoredWeapon();
  ASSERT_NE(weapon, nullptr);
  tab->OnClickEquipWeapon(weapon->GetItemUID());
  UIInventoryWeaponItem* mount = FirstSelectableMount();
  ASSERT_NE(mount, nullptr);
  const uint64_t before = Handled();
  // Sets the busy mark by hand, so the first tap is refused without a real request in flight.
  hub->SetDoingNetworkDataPacket(NDPT_EquipWeapon, true);
  engine::Pointer::Tap(mount->m_objBtnEquipSelect);
  Step(64);
  EXPECT_EQ(Handled(), before);
  EXPECT_FALSE(IsOpen(UI_LOADING));
  EXPECT_TRUE(mount->IsEquipSelectOn());
  hub->SetDoingNetworkDataPacket(NDPT_EquipWeapon, false);
  engine::Pointer::Tap(mount->m_objBtnEquipSelect);
  Settle();
  // One request in total for both taps: the refused tap was dropped, not kept back and sent later.
  EXPECT_EQ(Handled(), before + 1);
  ExpectAgreesWithServer();
}

}  // namespace
