// The shop and the artifact menu against the stand-in server, through their real screens: a pilot, a ship
// and a box bought with gems (the box's reveal shows the server's weapons), an artifact bought and levelled
// with rebirth points; after each, the server's record and the client's state agree.
#include <string>
#include <vector>

#include "PathsFixture.h"
#include "battle/CommandRig.h"
#include "menus/UIArtifact.h"
#include "menus/UIArtifactPopups.h"
#include "menus/UIShop.h"
#include "menus/UIShopBuyComplete.h"
#include "menus/UIShopBuyWeaponComplete.h"
#include "ui/PimTools.h"
#include "ui/UIBuyAsk.h"
#include "ui/UITutorial.h"

using namespace pathse2e;

namespace {

// Fixture for purchases made through the real popups. SetUp builds the engine and screens in
// dependency order: the base session, the resources and popup templates, the rig with its player
// and game mode, the artifact panel wired to them, then the shop data. Tests tap controls, wait
// for the popup or the recorded reply in `replies`, and finally compare the client's state with
// the server's record.
struct ShopE2E : PathsE2E {
  engine::GameObject* container = nullptr;
  commandtest::CommandRig rig;
  UIArtifact* artifacts = nullptr;

  void SetUp() override {
    PathsE2E::SetUp();
    engine::Resources& res = eng->platform().resources;
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    RegisterShopTemplates(res);
    RegisterArtifactTemplates(res);
    UIShopBuyWeaponComplete::RegisterTemplate(res);
    UITutorial::RegisterTemplate(res);
    commandtest::CommandRig::Reindex(*eng);
    container = eng->Create("Units");
    rig.Build(*eng, &container->transform());
    // Checked here because the artifact panel below is handed this player.
    ASSERT_NE(rig.player, nullptr);
    // The artifact panel as the hub wires it, with the game mode's handlers.
    artifacts = UIArtifact::Create(eng->Create("Hud"));
    rig.hub->m_UIArtifact = artifacts;
    TestMode* mode = rig.mode;
    // The panel does not buy or level up by itself; its taps reach the game mode through these two
    // handlers. They capture the mode pointer by value, so the mode must outlive the panel's use
    // of them.
    artifacts->SetEvent([mode] { mode->OnBuyArtfact(); }, [mode](int index) { mode->OnArtfactLevelUp(index); });
    artifacts->SetInfo(player, rig.player);
    FetchShop();
  }
  using TestMode = commandtest::TestMode;

  bool Open(UI_ID id) const { return popups->IsPopupUIOpened(id); }
  template <class T>
  T* WaitFor(UI_ID id, double seconds = 10) {
    // EXPECT is used because a function returning a value cannot ASSERT. On a timeout the result
    // is null, so callers check it before use.
    EXPECT_TRUE(RunUntil([&] { return Open(id); }, seconds)) << UIPopUpTemplate::GetName(id) << " did not open";
    return Open(id) ? popups->GetPopUpUI<T>(id) : nullptr;
  }
  void Close(UIPopUp* p) {
    ASSERT_NE(p, nullptr);
    // The exit control may appear only some time after the popup opens, so the tap waits until it
    // is active.
    ASSERT_TRUE(RunUntil([&] { return p->m_objExit && p->m_objExit->activeSelf(); }, 10)) << "no exit shown";
    engine::Pointer::Tap(p->m_objExit);
    ASSERT_TRUE(RunUntil([&] { return !p->IsOpened(); }));
  }
  // A row of the shop's open tab that sells the item.
  UIShopListItem* RowFor(UIShop* shop, int buyItem) {
    // Shop rows may have no linked item, so the link is tested before its index is read. Only the
    // selected tab's active rows are searched; null means that none sells the item.
    for (UIShopListItem* row : shop->GetSelectList()->ActiveRows())
      if (row->GetDataShop()->linkBuyItem && row->GetDataShop()->linkBuyItem->Index == buyItem) return row;
    return nullptr;
  }
  // The buy button, then YES on the question, as a player buys.
  void BuyThroughShop(ShopTabType tab, int buyItem) {
    // A failed ASSERT in here leaves only this helper, not the test, so callers still check the
    // result popup.
    rig.hub->OpenShop(tab);
    auto* shop = WaitFor<UIShop>(UI_SHOP);
    ASSERT_NE(shop, nullptr);
    UIShopListItem* row = RowFor(shop, buyItem);
    ASSERT_NE(row, nullptr) << "no row sells " << buyItem;
    ASSERT_FALSE(row->IsSoldOut());
    engine::Pointer::Tap(&row->m_UIButton->gameObject());
    auto* ask = WaitFor<UIShopBuyAsk>(UI_SHOP_BUY_ASK);
    ASSERT_NE(ask, nullptr);
    engine::Pointer::Tap(&ask->m_transUIPopup->Find("Yes")->gameObject());
    // This wait looks for a recorded reply by path. One left from an earlier purchase would end it
    // at once, so a test that buys repeatedly clears `replies` before each purchase.
    ASSERT_TRUE(RunUntil([&] { return replies.count("shop/onBuyShopItem") > 0; }, 10)) << "no purchase reply";
    Settle();
  }
  // An unowned pilot or ship of the catalogue.
  int Unowned(CommDefine::ShopCategoryType category) const {
    // Takes the first catalogue row of the category whose item the player lacks, and returns 0
    // when everything is owned.
    for (auto& row : OrbaltDataManager::m_dicShop)
      if (row->m_eShopCategoryType == category && row->linkBuyItem && !player->GetItem(static_cast<int>(row->linkBuyItem->Index)))
        return row->linkBuyItem->Index;
    return 0;
  }
};

TEST_F(ShopE2E, APilotAndAShipBoughtInTheShopAgreeWithTheServer) {
  ClearStages(4);  // 400 gems: two purchases of 200
  struct Case {
    ShopTabType tab;
    CommDefine::ShopCategoryType category;
    UI_ID result;
  } cases[] = {{STT_Character, CommDefine::ShopCategoryType::SCT_Character, UI_SHOP_BUY_CHARACTER_COMPLETE},
               {STT_SpaceShip, CommDefine::ShopCategoryType::SCT_SpaceShip, UI_SHOP_BUY_SPACESHIP_COMPLETE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tab));
    replies.clear();
    const int item = Unowned(c.category);
    ASSERT_NE(item, 0);
    // Read anew in each round, so the price check holds for the second purchase too: from 400
    // gems, the rounds expect 200 and then 0.
    const double gems = player->GetDiaCount();
    BuyThroughShop(c.tab, item);
    auto* result = WaitFor<UIComplete>(c.result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(player->GetDiaCount(), gems - 200);  // paid once, nothing flown on top
    ASSERT_NE(player->GetItem(item), nullptr);
    Close(result);
    // The new-player tutorial of the inventory follows the first purchase; the shop makes way for it.
    if (Open(UI_TUTORIAL)) popups->GetPopUpUI(UI_TUTORIAL)->Close();
    RunUntil([&] { return !Open(UI_TUTORIAL); });
    // The shop may already have closed for the tutorial. If it is still up, the bought row must
    // show as sold out, and the shop is closed so that the next round opens it on its own tab.
    if (Open(UI_SHOP)) {
      auto* shop = popups->GetPopUpUI<UIShop>(UI_SHOP);
      EXPECT_TRUE(RowFor(shop, item)->IsSoldOut());
      shop->Close();
      RunUntil([&] { return !Open(UI_SHOP); });
    }
    ExpectAgreesWithServer();
  }
}

TEST_F(ShopE2E, ABoxRevealsTheWeaponsTheServerGave) {
  ClearStage();
  const size_t before = player->GetWeaponItems().size();
  BuyThroughShop(STT_Weapon, 4001);
  auto* reveal = WaitFor<UIShopBuyWeaponComplete>(UI_SHOP_BUY_WEAPON_COMPLETE);
  ASSERT_NE(reveal, nullptr);
  const Json reply = Json::parse(replies["shop/onBuyShopItem"]);
  ASSERT_TRUE(reply.contains("add_item"));
  std::vector<UIShopBuyWeaponCompleteListItem*> rows = reveal->m_UIWeaponList->ActiveRows();
  ASSERT_EQ(rows.size(), reply["add_item"].size());
  // Rows are matched to the reply by position, so the reveal must keep the server's order as well
  // as its contents.
  for (size_t i = 0; i < rows.size(); ++i) {
    const int index = reply["add_item"][i].value("nDataIndex", 0);
    EXPECT_EQ(rows[i]->m_labelWeaponName->text,
              OrbaltDataManager::ToLocalize(OrbaltDataManager::GetMethod()->GetItem(index)->m_strViewName));
  }
  // One inventory entry is expected per revealed row, so a weapon drawn twice counts twice.
  EXPECT_EQ(player->GetWeaponItems().size(), before + rows.size());
  Close(reveal);
  ExpectAgreesWithServer();
}

TEST_F(ShopE2E, AnArtifactBoughtAndLevelledInTheMenuAgreesWithTheServer) {
  // Artifacts are paid for with rebirth points, so the test first earns some: stages cleared,
  // level raised, then a rebirth.
  ClearStages(10);
  SetLevel(30);
  Rebirth();
  ASSERT_GT(player->GetRebirthPointCount(), 0);
  // No hub button is pressed here, so the panel is activated and told it has opened by hand.
  PimTools::SetActive(artifacts, true);
  artifacts->OnOpen();
  UIArtifactBuyListItem* buy = artifacts->m_UIArtifactList->m_UIArtifactBuyItem;
  ASSERT_TRUE(buy && buy->m_objBtnBuyEnable->activeSelf());
  const double points = player->GetRebirthPointCount();
  engine::Pointer::Tap(buy->m_objBtnBuyEnable);
  auto* ask = WaitFor<UIBuyAsk>(UI_BUY_ASK);
  ASSERT_NE(ask, nullptr);
  // The tap only brought up the question; this confirms it and starts the purchase.
  ask->OnBuy();
  auto* reveal = WaitFor<UIArtifactBuyComplete>(UI_ARTIFACT_BUY_COMPLETE);
  ASSERT_NE(reveal, nullptr);
  ASSERT_EQ(player->GetArtifactItems().size(), 1u);
  ArtifactItemInfo* artifact = player->GetArtifactItems()[0];
  EXPECT_EQ(reveal->m_spriteIcon->spriteName, artifact->m_rtItemData->m_strImageName + "_On");
  // The first artifact costs 10 rebirth points.
  EXPECT_EQ(player->GetRebirthPointCount(), points - 10);
  Close(reveal);
  ASSERT_EQ(artifacts->m_UIArtifactList->ActiveRows().size(), 1u);
  ExpectAgreesWithServer();

  UIArtifactListItem* row = artifacts->m_UIArtifactList->ActiveRows()[0];
  ASSERT_TRUE(row->m_objBtnLevelUpEnable->activeSelf());
  // Price and balance are read before the tap, so the check uses the price the row was offering
  // rather than that of a later level.
  const double cost = row->m_dNextLevelUpCost;
  const double before = player->GetRebirthPointCount();
  engine::Pointer::Tap(row->m_objBtnLevelUpEnable);
  ASSERT_TRUE(RunUntil([&] { return artifact->GetItemLevel() == 1; }, 10));
  Settle();
  EXPECT_EQ(player->GetRebirthPointCount(), before - cost);
  // The label shows one more than the stored level: stored level 1 reads "Lv.2".
  EXPECT_EQ(row->m_labelNameLevel->text, artifact->GetItemName() + " Lv.2");
  ExpectAgreesWithServer();
}

}  // namespace
