// The inventory against the stand-in server, through its screens as a player uses them: the hub's button
// opens it with the game mode's callbacks; equipping a character and a ship, enchanting a character and a
// ship through the question and the result screen; after each the server's record and the client agree.
// Each refused case sends nothing.
#include <string>

#include "PathsFixture.h"
#include "battle/CommandRig.h"
#include "engine/input.h"
#include "menus/UIEnchantAsks.h"
#include "menus/UIEnchantResults.h"
#include "menus/UIInventory.h"
#include "ui/UIMessageBox.h"

using namespace pathse2e;

namespace {

constexpr int kFirstCharacter = 1001, kSecondCharacter = 1002, kUnownedCharacter = 1003;
constexpr int kFirstShip = 2001, kSecondShip = 2002;

struct InventoryE2E : PathsE2E {
  engine::GameObject* container = nullptr;
  commandtest::CommandRig rig;
  UIInventory* inventory = nullptr;

  void SetUp() override {
    PathsE2E::SetUp();
    engine::Resources& res = eng->platform().resources;
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    UIInventory::RegisterTemplate(res);
    RegisterEnchantAskTemplates(res);
    RegisterEnchantResultTemplates(res);
    commandtest::CommandRig::Reindex(*eng);
    container = eng->Create("Units");
    rig.Build(*eng, &container->transform());
    ASSERT_NE(rig.player, nullptr);
    GameMode* mode = rig.mode;
    // The game mode's inventory handlers, as it hands them to the hub.
    rig.hub->SetEvent({.itemEquipEvent = [mode](int i) { mode->OnEquipItem(i); },
                       .weaponEquipEvent = [mode](int64_t a, int64_t b) { mode->OnEquipWeapon(a, b); },
                       .weaponUnEquipEvent = [mode](int64_t a) { mode->OnUnEquipWeapon(a); },
                       .itemEnchantEvent = [mode](int i) { mode->OnItemEnchant(i); },
                       .weaponEnchantEvent = [mode](int64_t a, int64_t b) { mode->OnWeaponEnchant(a, b); },
                       .weaponDisassembleEvent = [mode](int64_t a) { mode->OnWeaponDisassemble(a); }});
  }

  bool Open(UI_ID id) const { return popups->IsPopupUIOpened(id); }
  uint64_t Handled() { return srv.server().handled(); }
  void OpenInventory() {
    rig.hub->OnClickInventory();
    inventory = Open(UI_INVENTORY) ? popups->GetPopUpUI<UIInventory>(UI_INVENTORY) : nullptr;
    ASSERT_NE(inventory, nullptr);
    Step(20);
  }
  UIInventoryListItem* Row(bool bShip, int nIndex) const {
    UIInventoryItemList* list = bShip ? static_cast<UIInventoryItemList*>(inventory->m_UISpaceShipList)
                                      : static_cast<UIInventoryItemList*>(inventory->m_UICharacterList);
    for (UIInventoryListItem* row : list->ActiveRows())
      if (row->GetItemIndex() == nIndex) return row;
    return nullptr;
  }
  void ShowTab(bool bShip) { inventory->OnClickTab(inventory->m_UITap[bShip ? ITT_SpaceShip : ITT_Character]); }
  // The live look of a row's button, tapped as a player taps it.
  void Tap(engine::GameObject* live) {
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->activeInHierarchy()) << live->name() << " is not live";
    engine::Pointer::Tap(live);
  }
  int EquippedIndex(bool bShip) const {
    const ItemInfo* item = bShip ? static_cast<const ItemInfo*>(player->GetEquipSpaceShipItem())
                                 : static_cast<const ItemInfo*>(player->GetEquipCharacterItem());
    return item ? item->GetItemIndex() : 0;
  }
};

TEST_F(InventoryE2E, EquippingACharacterAndAShipThroughTheScreenAgreesWithTheServer) {
  ClearStages(4);  // 400 gems: a character and a ship from the shop
  Buy(kSecondCharacter);
  Buy(kSecondShip);
  OpenInventory();
  for (bool bShip : {false, true}) {
    SCOPED_TRACE(bShip ? "ship" : "character");
    const int second = bShip ? kSecondShip : kSecondCharacter;
    ShowTab(bShip);
    ASSERT_NE(Row(bShip, second), nullptr);
    Tap(Row(bShip, second)->m_objBtnEquipOn);
    EXPECT_TRUE(Open(UI_LOADING));
    Settle();
    Step(30);
    EXPECT_FALSE(Open(UI_LOADING));
    EXPECT_EQ(EquippedIndex(bShip), second);
    EXPECT_TRUE(Row(bShip, second)->m_objBtnEquiped->activeSelf());
    EXPECT_TRUE(Row(bShip, bShip ? kFirstShip : kFirstCharacter)->m_objBtnEquipOn->activeSelf());
    ExpectAgreesWithServer();
  }
}

TEST_F(InventoryE2E, EnchantingACharacterAndAShipThroughTheScreensAgreesWithTheServer) {
  ClearStages(2);  // 200 gems
  OpenInventory();
  struct Case {
    bool bShip;
    int nIndex;
    UI_ID result;
  };
  for (Case c : {Case{false, kFirstCharacter, UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE},
                 Case{true, kFirstShip, UI_INVENTORY_ENCHANT_SPACESHIP_COMPLETE}}) {
    SCOPED_TRACE(c.nIndex);
    ShowTab(c.bShip);
    const double gems = player->GetDiaCount();
    Tap(Row(c.bShip, c.nIndex)->m_objBtnEnchantOn);
    auto* ask = popups->GetPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
    ASSERT_TRUE(ask && ask->IsOpened());
    Step(20);
    ask->OnClickEnchant();
    ASSERT_TRUE(RunUntil([&] { return Open(c.result); })) << "no result screen";
    EXPECT_EQ(player->GetItem(c.nIndex)->GetItemLevel(), 1);
    EXPECT_LT(player->GetDiaCount(), gems);
    // The result refreshes the menus once its effect has played.
    ASSERT_TRUE(RunUntil([&] { return Row(c.bShip, c.nIndex)->m_objEnchant->activeSelf(); }, 5));
    EXPECT_EQ(Row(c.bShip, c.nIndex)->m_labelEnchant->text, "+1");
    popups->GetPopUpUI(c.result)->Close();
    ASSERT_TRUE(RunUntil([&] { return !Open(c.result); }));
    ExpectAgreesWithServer();
  }
}

TEST_F(InventoryE2E, TheRefusedCasesSendNothing) {
  OpenInventory();
  Settle();
  const std::string before = Snapshot();
  const uint64_t handled = Handled();
  // A character the player does not own (its equip look is greyed; a call reaching the handler anyway).
  ASSERT_EQ(player->GetItem(kUnownedCharacter), nullptr);
  inventory->OnEquipCharacterItem(kUnownedCharacter);
  inventory->OnEquipSpaceShipItem(kUnownedCharacter);
  EXPECT_FALSE(Open(UI_LOADING));
  // No gems for the enchantment: the short-payment box, and no request.
  ASSERT_LT(player->GetDiaCount(), 10);
  Tap(Row(false, kFirstCharacter)->m_objBtnEnchantOn);
  auto* ask = popups->GetPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
  ASSERT_TRUE(ask && ask->IsOpened());
  Step(20);
  ask->OnClickEnchant();
  ASSERT_TRUE(RunUntil([&] { return Open(UI_MESSAGEBOX); }));
  EXPECT_FALSE(Open(UI_LOADING));
  Step(60);
  EXPECT_EQ(Handled(), handled) << "a request went out";
  EXPECT_EQ(Snapshot(), before);
  popups->GetPopUpUI(UI_MESSAGEBOX)->Close();
  // An equip while one of its kind is pending.
  ClearStages(2);
  Buy(kSecondCharacter);
  inventory->OnRefreshInfo();
  const std::string bought = Snapshot();
  const uint64_t handledBought = Handled();
  hub->SetDoingNetworkDataPacket(NDPT_EquipCharacter, true);
  Tap(Row(false, kSecondCharacter)->m_objBtnEquipOn);
  EXPECT_FALSE(Open(UI_LOADING));
  Step(60);
  hub->SetDoingNetworkDataPacket(NDPT_EquipCharacter, false);
  EXPECT_EQ(Handled(), handledBought) << "a request went out";
  EXPECT_EQ(Snapshot(), bought);
  EXPECT_EQ(EquippedIndex(false), kFirstCharacter);
}

}  // namespace
