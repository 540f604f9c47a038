// The inventory screen: every character and ship of the design data listed with the looks the player state
// gives it, previews lent once per row, equip requests only for owned items, the enchant question only
// below the top level and the payment checked before the enchantment is handed on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MenuAssets.h"
#include "data/OrbaltDataManager.h"
#include "engine/input.h"
#include "menus/UICharacterInfo.h"
#include "menus/UIEnchantAsks.h"
#include "menus/UIInventory.h"
#include "menus/UISpaceShipInfo.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "ui/PopupFixture.h"

namespace {

constexpr int kGem = 1;
// These indices must match the items in Login: 1001 is equipped at level 0, 1002 is at level 5,
// its top, and 1003 is left out and so not owned.
constexpr int kEquipped = 1001, kTopLevel = 1002, kNotOwned = 1003;
// The ships follow the same pattern, but 2002 is at level 1 and can still be enchanted.
constexpr int kShipEquipped = 2001, kShipOwned = 2002, kShipNotOwned = 2003;

// The gems text goes inside the brackets of the item array, so it is either one JSON object from
// Gems or empty, which gives an empty array and a player without gems.
std::string Login(const std::string& gems) {
  return R"({"access_token": "t", "character_equip_id": 1001, "spaceship_equip_id": 2001, "item": [)" + gems +
         R"(], "item_character": [
      {"ItemType": "CIIT_Base", "CUID": 2, "nDataIndex": 1001, "nLevel": 0, "dCount": 1},
      {"ItemType": "CIIT_Base", "CUID": 3, "nDataIndex": 1002, "nLevel": 5, "dCount": 1}],
    "item_spaceship": [
      {"ItemType": "CIIT_Base", "CUID": 4, "nDataIndex": 2001, "nLevel": 0, "dCount": 1},
      {"ItemType": "CIIT_Base", "CUID": 5, "nDataIndex": 2002, "nLevel": 1, "dCount": 1}]})";
}
std::string Gems(int n) {
  // CUID 1 stays clear of 2 to 5, which Login gives to the characters and ships.
  return R"({"ItemType": "CIIT_Base", "CUID": 1, "nDataIndex": 1, "nLevel": 0, "dCount": )" + std::to_string(n) + "}";
}

struct InventoryScreen : uitest::PopupFixture {
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  UIInventory* inventory = nullptr;
  std::vector<std::string> calls;

  void RegisterOwnPopUps() override {
    UIInventory::RegisterTemplate(res);
    RegisterEnchantAskTemplates(res);
    UICharacterInfo::RegisterTemplate(res);
    UISpaceShipInfo::RegisterTemplate(res);
  }
  void SetUp() override {
    PopupFixture::SetUp();
    menutest::LoadModelAssets(res);
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo());
    // The login comes before the screen is opened and filled, so the rows are built from a state
    // that already holds the items.
    LogIn(Gems(100));
    inventory = manager->OpenPopUpUI<UIInventory>(UI_INVENTORY);
    ASSERT_NE(inventory, nullptr);
    // Only the equip, enchant and short-payment callbacks are set. Each writes to calls, so a test
    // can compare what was handed on and in what order.
    inventory->SetEvent([this](int i) { Note("equip", i); }, nullptr, nullptr, [this](int i) { Note("enchant", i); },
                        nullptr, nullptr, [this](ItemInfo* item, double d) {
                          // The count is a double, so std::to_string writes six decimals, and Note
                          // then adds the price as an int: 9 gems against a price of 10 end in
                          // "9.000000 10".
                          Note("short " + (item ? item->GetItemName() + " " + std::to_string(item->GetItemCount()) : ""),
                               static_cast<int>(d));
                        });
    inventory->SetInfo(state, nullptr);
    Frames(20);
  }
  // The state outlives the fixture, so it is emptied for the test that follows.
  void TearDown() override { state->Init(true); }
  void LogIn(const std::string& gems) {
    // Clears the state first, so that a second login within one test does not keep gems from the
    // one before.
    state->Init(true);
    ASSERT_TRUE(state->LoadData(Login(gems)));
  }
  void Note(const std::string& what, int n) { calls.push_back(what + " " + std::to_string(n)); }

  // Searches the active rows only and gives null when none has the index, so callers that expect a
  // row have to be sure it is listed.
  UIInventoryListItem* Row(UIInventoryItemList* list, int nIndex) const {
    for (UIInventoryListItem* row : list->ActiveRows())
      if (row->GetItemIndex() == nIndex) return row;
    return nullptr;
  }
  UIInventoryListItem* Character(int nIndex) const { return Row(inventory->m_UICharacterList, nIndex); }
  UIInventoryListItem* Ship(int nIndex) const { return Row(inventory->m_UISpaceShipList, nIndex); }
  static bool Shown(const engine::GameObject* o) { return o && o->activeSelf(); }
  static bool Busy(NetworkDataPacketType kind) {
    auto& marks = WebNetwork::Instance()->m_dicDoingNetwrokDataPacket;
    // A kind without an entry counts as not busy; the count test comes first because at() throws
    // on a missing key.
    return marks.count(kind) && marks.at(kind);
  }
  // Answers the enchant question with OK.
  void ConfirmAsk() {
    auto* ask = manager->GetPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
    // The popup object alone does not prove that the question is showing, so its open state is
    // checked as well.
    ASSERT_TRUE(ask && ask->IsOpened());
    Frames(20);
    ask->OnClickEnchant();
    RunUntilClosed(ask);
  }
};

TEST_F(InventoryScreen, EveryCharacterAndShipIsListedWithTheLooksItsStateGives) {
  // The login owns two characters and two ships, so four rows in each list show that items not
  // owned are listed too.
  EXPECT_EQ(inventory->m_UICharacterList->ActiveRows().size(), 4u);
  EXPECT_EQ(inventory->m_UISpaceShipList->ActiveRows().size(), 4u);
  struct Case {
    UIInventoryListItem* row;
    bool owned, equipped, enchantLive, badge;
  };
  // The badge follows the level: 1002 at 5 and 2002 at 1 have one, 1001 and 2001 at 0 do not. The
  // enchant button needs an owned item below its top level, so it is live for 2002 and off for
  // 1002.
  for (const Case& c : {Case{Character(kEquipped), true, true, true, false},
                        Case{Character(kTopLevel), true, false, false, true},
                        Case{Character(kNotOwned), false, false, false, false},
                        Case{Ship(kShipEquipped), true, true, true, false}, Case{Ship(kShipOwned), true, false, true, true},
                        Case{Ship(kShipNotOwned), false, false, false, false}}) {
    ASSERT_NE(c.row, nullptr);
    SCOPED_TRACE(c.row->GetItemIndex());
    EXPECT_EQ(Shown(c.row->m_objHide), !c.owned);
    EXPECT_EQ(Shown(c.row->m_objBtnEnchantOn), c.enchantLive);
    EXPECT_EQ(Shown(c.row->m_objBtnEnchantOff), !c.enchantLive);
    EXPECT_EQ(Shown(c.row->m_objBtnEquiped), c.equipped);
    // Exactly one of the three equip looks holds for a row: equipped, can be equipped, or off
    // because the item is not owned.
    EXPECT_EQ(Shown(c.row->m_objBtnEquipOn), c.owned && !c.equipped);
    EXPECT_EQ(Shown(c.row->m_objBtnEquipOff), !c.owned);
    EXPECT_EQ(Shown(c.row->m_objEnchant), c.badge);
    EXPECT_EQ(c.row->m_labelAbilityInfo->text.empty(), !c.owned);
    // An owned model is drawn in its own colours; one not owned is tinted black at half opacity,
    // so it shows as a dark shape.
    EXPECT_EQ(c.row->m_texModel->color, c.owned ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0.5f));
    EXPECT_NE(c.row->m_objModel, nullptr);
  }
  EXPECT_EQ(Character(kTopLevel)->m_labelEnchant->text, "+5");
  EXPECT_EQ(Character(kNotOwned)->m_labelName->text, OrbaltDataManager::ToLocalize("$strKey_Character_1003_Name"));
}

TEST_F(InventoryScreen, FillingTheListsClearsTheNewFlags) {
  // SetUp has already filled the lists once, so the flags are raised afterwards and only this
  // refresh can clear them.
  state->GetItem(kTopLevel)->SetNewItem(true);
  state->GetItem(kShipOwned)->SetNewItem(true);
  inventory->OnRefreshInfo();
  EXPECT_FALSE(state->IsNewCharacterItem());
  EXPECT_FALSE(state->IsNewSpaceShipItem());
}

TEST_F(InventoryScreen, RefreshesKeepOneTextureLentPerRowAndTheCloseGivesThemBack) {
  std::vector<const engine::RenderTexture*> lent;
  for (UIInventoryListItem* row : inventory->m_UICharacterList->ActiveRows()) lent.push_back(row->GetRenderTexture());
  for (UIInventoryListItem* row : inventory->m_UISpaceShipList->ActiveRows()) lent.push_back(row->GetRenderTexture());
  // A set drops duplicates, so equal sizes mean that no two rows share a texture. The null count
  // below is still needed, since a single null would pass this check.
  EXPECT_EQ(std::set<const engine::RenderTexture*>(lent.begin(), lent.end()).size(), lent.size());
  EXPECT_EQ(std::count(lent.begin(), lent.end(), nullptr), 0);
  for (int i = 0; i < 3; ++i) inventory->OnRefreshInfo();
  std::vector<const engine::RenderTexture*> again;
  for (UIInventoryListItem* row : inventory->m_UICharacterList->ActiveRows()) again.push_back(row->GetRenderTexture());
  for (UIInventoryListItem* row : inventory->m_UISpaceShipList->ActiveRows()) again.push_back(row->GetRenderTexture());
  // Compared as sets, so rows may swap textures among themselves, but a refresh must not bring in
  // a new one or drop one.
  EXPECT_EQ(std::set<const engine::RenderTexture*>(again.begin(), again.end()),
            std::set<const engine::RenderTexture*>(lent.begin(), lent.end()));
  inventory->Close();
  RunUntilClosed(inventory);
  for (UIInventoryListItem* row : inventory->m_UICharacterList->ActiveRows()) {
    // Both the row's loan and the widget's reference must go, or the widget would still show a
    // texture that has been given back.
    EXPECT_EQ(row->GetRenderTexture(), nullptr);
    EXPECT_EQ(row->m_texModel->mainTexture, nullptr);
  }
}

TEST_F(InventoryScreen, OnlyAnOwnedCharacterOrShipIsSentToBeEquipped) {
  struct Case {
    int nIndex;
    bool ship, sent;
  };
  // The third and fourth cases are owned but asked for as the wrong kind, a ship as a character
  // and a character as a ship; owning the item is not enough to send the request.
  for (Case c : {Case{kNotOwned, false, false}, Case{kShipNotOwned, true, false}, Case{kShipOwned, false, false},
                 Case{kTopLevel, true, false}, Case{kTopLevel, false, true}, Case{kShipOwned, true, true}}) {
    SCOPED_TRACE(std::to_string(c.nIndex) + (c.ship ? " as ship" : " as character"));
    const NetworkDataPacketType kind = c.ship ? NDPT_EquipSpaceShip : NDPT_EquipCharacter;
    ASSERT_FALSE(Busy(kind));
    c.ship ? inventory->OnEquipSpaceShipItem(c.nIndex) : inventory->OnEquipCharacterItem(c.nIndex);
    EXPECT_EQ(Busy(kind), c.sent);
    EXPECT_EQ(manager->IsPopupUIOpened(UI_LOADING), c.sent);
    if (c.sent) {
      // No reply arrives in this test, so the busy mark and the loading popup are cleared by hand;
      // a leftover one would spoil the next case.
      WebNetwork::Instance()->m_dicDoingNetwrokDataPacket[kind] = false;
      PopUpManager::HideLoading();
      Frames(20);
    }
  }
  // Sending the request does not call the equip callback; that happens only once the reply is
  // handled, as in the next test.
  EXPECT_TRUE(calls.empty());
}

TEST_F(InventoryScreen, TheEquipReplyIsMergedHandedOnAndShown) {
  // Replaces the fixture's callbacks, so that the equip event also reaches the state.
  inventory->SetEvent([this](int i) {
    Note("equip", i);
    state->OnEquipCharacterItem();
  }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The reply holds only the new equip id. The items from the login must survive the merge, since
  // 1001 is still expected to be owned and ready to equip.
  inventory->OnEquipSuccess(kTopLevel, R"({"character_equip_id": 1002})");
  EXPECT_EQ(calls, std::vector<std::string>{"equip 1002"});
  EXPECT_TRUE(Shown(Character(kTopLevel)->m_objBtnEquiped));
  EXPECT_FALSE(Shown(Character(kEquipped)->m_objBtnEquiped));
  EXPECT_TRUE(Shown(Character(kEquipped)->m_objBtnEquipOn));
}

TEST_F(InventoryScreen, TheEnchantQuestionOpensOnlyForAnOwnedItemBelowItsTopLevel) {
  // The gem is owned, 100 of them, so its refusal does not come from missing ownership as it does
  // for 1003 and 2003.
  for (int nIndex : {kTopLevel, kNotOwned, kShipNotOwned, kGem}) {
    inventory->OnItemEnchant(nIndex);
    EXPECT_FALSE(manager->IsPopupUIOpened(UI_ENCHANT_ASK)) << nIndex;
  }
  inventory->OnItemEnchant(kShipOwned);
  EXPECT_TRUE(manager->IsPopupUIOpened(UI_ENCHANT_ASK));
}

TEST_F(InventoryScreen, ThePaymentIsCheckedBeforeTheEnchantmentIsHandedOn) {
  const std::string gem = OrbaltDataManager::ToLocalize("$strKey_Item_Gem_Name");
  struct Case {
    std::string gems;
    std::vector<std::string> expected;
  };
  // The price is 10 gems: holding exactly 10 is enough, 9 is short. With none held, the callback
  // still gets a gem item with count 0, so its name can be shown.
  for (const Case& c : {Case{Gems(10), {"enchant 1001"}}, Case{Gems(9), {"short " + gem + " 9.000000 10"}},
                        Case{"", {"short " + gem + " 0.000000 10"}}}) {
    SCOPED_TRACE(c.gems);
    LogIn(c.gems);
    // The rows were drawn from the earlier login, so they are refreshed before the tap.
    inventory->OnRefreshInfo();
    calls.clear();
    engine::Pointer::Tap(Character(kEquipped)->m_objBtnEnchantOn);
    ConfirmAsk();
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(InventoryScreen, ATappedRowOpensItsDetailWithTheOwnedItemOrNone) {
  // A character that is not owned can still be opened and selected; owning it matters only for
  // equipping and enchanting.
  engine::Pointer::Tap(&Character(kNotOwned)->gameObject());
  auto* info = manager->GetPopUpUI<UICharacterInfo>(UI_CHARACTER_INFO);
  ASSERT_TRUE(info && info->IsOpened());
  EXPECT_TRUE(Shown(Character(kNotOwned)->m_objSelect));
  // The ship rows are on the other tab's page, which is inactive until its tab is chosen.
  inventory->OnClickTab(inventory->m_UITap[ITT_SpaceShip]);
  engine::Pointer::Tap(&Ship(kShipOwned)->gameObject());
  EXPECT_TRUE(manager->IsPopupUIOpened(UI_SPACESHIP_INFO));
}

TEST_F(InventoryScreen, TheSelectedTabSurvivesTheCloseAndATabShowsItsPage) {
  ASSERT_EQ(inventory->GetSelectTab(), inventory->m_UITap[0]);
  EXPECT_TRUE(inventory->m_UITap[0]->m_objWindow->activeSelf());
  EXPECT_FALSE(inventory->m_UITap[1]->m_objWindow->activeSelf());
  inventory->OnClickTab(inventory->m_UITap[1]);
  EXPECT_TRUE(inventory->m_UITap[1]->m_objWindow->activeSelf());
  EXPECT_FALSE(inventory->m_UITap[0]->m_objWindow->activeSelf());
  inventory->Close();
  RunUntilClosed(inventory);
  // Closing keeps the second tab selected; the return to the first comes with the reopening and
  // SetInfo below.
  EXPECT_EQ(inventory->GetSelectTab(), inventory->m_UITap[1]);
  manager->OpenPopUpUI(UI_INVENTORY);
  inventory->SetInfo(state, nullptr);
  EXPECT_EQ(inventory->GetSelectTab(), inventory->m_UITap[0]);
}

TEST_F(InventoryScreen, AFinishedWeaponEnchantmentClosesTheWeaponEnchantScreen) {
  inventory->OnUpdateEnchant();  // not open: nothing
  manager->OpenPopUpUI(UI_INVENTORY_WEAPON_ENCHANT);
  Frames(20);
  inventory->OnUpdateEnchant();
  RunUntilClosed(manager->GetPopUpUI(UI_INVENTORY_WEAPON_ENCHANT));
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_INVENTORY_WEAPON_ENCHANT));
  // Only the weapon enchant screen may close; the inventory stays open.
  EXPECT_TRUE(inventory->IsOpened());
}

}  // namespace
