// The shop: rows from the catalogue with their sold-out look, tabs that keep their rows, previews lent while
// open, the buy question, the short-payment box, and a purchase reply merged once and shown on its result
// screen, leading into the inventory tutorial when that is still to come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/UIShop.h"
#include "menus/UIShopBuyComplete.h"
#include "menus/UIShopBuyWeaponComplete.h"
#include "net/WebNetwork.h"
#include "player/QuestInfo.h"
#include "player/QuestManager.h"
#include "ui/UIClickSound.h"
#include "ui/UIMessageBox.h"
#include "ui/UITutorial.h"

using namespace menutest;

namespace {

// The text begins with a comma, so it only parses when spliced in after an earlier member of a
// JSON object. The quest's count starts at 0 and its reward is not yet taken, so a purchase can
// still move it.
const std::string kShopQuest =
    R"(, "quest_info": [{"nQuestListIndex": 11, "nCurQuestIndex": 111, "dCurConditionCount": 0, "bGetedReward": false}])";

// Opens the shop against a loaded player and the test catalogue, and counts what the shop reports
// back. Rows and Tab read the shop that OpenShop stored, so OpenShop has to come first in each
// test.
struct Shop : MenuFixture {
  UIShop* shop = nullptr;
  // Raised by the callbacks that OpenShop installs and never reset here. They start at zero
  // because gtest builds a new fixture for each test.
  int goodsRefreshes = 0, inventoryRefreshes = 0, flights = 0;

  void RegisterMenus() override {
    RegisterShopTemplates(res);
    UIShopBuyWeaponComplete::RegisterTemplate(res);
    UITutorial::RegisterTemplate(res);
  }
  // The base set-up runs first, then the player, then the catalogue. The 500 covers the 200 that
  // the offers cost; a test that needs another balance loads its own record before opening the
  // shop.
  void SetUp() override {
    MenuFixture::SetUp();
    LoadPlayer(PlayerRecord(500));
    SetCatalogue();
  }
  UIShop* OpenShop(ShopTabType tab) {
    shop = manager->OpenPopUpUI<UIShop>(UI_SHOP);
    EXPECT_NE(shop, nullptr);
    // The callbacks go in before SetInfo fills the shop, so nothing the filling reports can be
    // missed.
    shop->SetEvent([this] { ++goodsRefreshes; }, [this](int, double, engine::Camera*, engine::Vector3) { ++flights; },
                   [this] { ++inventoryRefreshes; });
    shop->SetInfo(state, tab);
    // Lets the opening finish, so that taps and row checks meet a settled screen.
    Frames(20);
    return shop;
  }
  // Only rows in use come back, so hidden ones left from a longer list do not count towards the
  // size.
  std::vector<UIShopListItem*> Rows() const { return shop->GetSelectList()->ActiveRows(); }
  UIShopTab* Tab(ShopTabType t) const { return shop->GetShopTab(t); }
  // Sums the progress of all quests of the shop-buying type. Callers compare the sum before and
  // after a purchase, so the result does not depend on how many such quests the player has.
  static double ShopQuestCount() {
    double n = 0;
    for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList())
      if (q->GetQuestType() == CommDefine::QuestType::QT_ShopBuy) n += q->GetQuestCurConditionCount();
    return n;
  }
  // Gives the first n weapon rows, or fewer when the table is shorter, so the caller has to check
  // the size before indexing.
  static std::vector<const rtDataWeapon*> Weapons(size_t n) {
    std::vector<const rtDataWeapon*> rows;
    for (const rtDataWeapon* w : OrbaltDataManager::GetMethod()->Rows<rtDataWeapon>())
      if (rows.size() < n) rows.push_back(w);
    return rows;
  }
};

// The player owns the first pilot on offer but not the second, which puts both looks side by side
// in one list.
TEST_F(Shop, RowsFollowTheCatalogueWithTheSoldOutLookForOwnedItems) {
  OpenShop(STT_Character);
  EXPECT_EQ(shop->GetSelectTab(), Tab(STT_Character));
  EXPECT_TRUE(Tab(STT_Character)->m_OnTap->activeSelf());
  EXPECT_FALSE(Tab(STT_SpaceShip)->m_OnTap->activeSelf());
  std::vector<UIShopListItem*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  struct Look {
    const char* pay;
    const char* button;
    bool enabled, soldOut;
  } looks[] = {{"icon_gem_disable", "btn_gy_74", false, true}, {"icon_gem", "btn_b_74", true, false}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->m_spritePayIcon->spriteName, looks[i].pay);
    EXPECT_EQ(rows[i]->m_UIButton->gameObject().GetComponent<engine::Sprite>()->spriteName, looks[i].button);
    EXPECT_EQ(rows[i]->m_UIButton->isEnabled(), looks[i].enabled);
    EXPECT_EQ(rows[i]->m_UIClickSound->IsEnable(), looks[i].enabled);
    EXPECT_EQ(rows[i]->m_objSoldOut->activeSelf(), looks[i].soldOut);
    // Compares two truths: the price has the default colour exactly when the row is not sold out.
    // A sold-out row passes with any other colour, whichever that is.
    EXPECT_EQ(rows[i]->m_labelPayCount->color == engine::Color{}, !looks[i].soldOut);
    // The price stays at 200 on both rows, so being sold out changes the look and not the text.
    EXPECT_EQ(rows[i]->m_labelPayCount->text, TremicFunction::PositionalNumber(200.0f));
    EXPECT_EQ(rows[i]->m_labelName->text,
              OrbaltDataManager::ToLocalize(rows[i]->GetDataShop()->linkBuyItem->m_strViewName));
  }
  // The owned pilot's buy button does nothing.
  engine::Pointer::Tap(&rows[0]->m_UIButton->gameObject());
  // The direct call goes past the disabled button, so the row itself has to refuse the purchase as
  // well.
  rows[0]->OnClickBuy();
  Frames(20);
  EXPECT_FALSE(IsOpen(UI_SHOP_BUY_ASK));

  // The box tab: boxes never sell out; the hot tag and the description come from the row.
  engine::Pointer::Tap(&Tab(STT_Weapon)->gameObject());
  Frames(2);
  EXPECT_FALSE(shop->m_UIShopCharacterList->gameObject().activeSelf());
  rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  for (UIShopListItem* row : rows) EXPECT_FALSE(row->IsSoldOut());
  EXPECT_FALSE(rows[0]->m_objTagHot->activeSelf());
  EXPECT_TRUE(rows[1]->m_objTagHot->activeSelf());
  EXPECT_EQ(rows[1]->m_labelAbilityInfo->text, OrbaltDataManager::ToLocalize("$strKey_Shop_Title"));
}

// The row pointers are kept across closing and reopening, which works because the closed shop
// keeps its row objects. Comparing the pointers shows that the same rows are reused rather than
// built again.
TEST_F(Shop, TheSameTabKeepsItsRowsAndPreviewsAreLentOnlyWhileOpen) {
  OpenShop(STT_SpaceShip);
  std::vector<UIShopListItem*> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(ModelsLent(), 2u);
  for (auto* row : rows) EXPECT_NE(static_cast<UIShopModelListItem*>(row)->m_texModel->mainTexture, nullptr);
  shop->Close();
  RunUntilClosed(shop);
  // Closing returns both models, and the rows must drop their textures too, since they outlive the
  // closing.
  EXPECT_EQ(ModelsLent(), 0u);
  for (auto* row : rows) EXPECT_EQ(static_cast<UIShopModelListItem*>(row)->m_texModel->mainTexture, nullptr);
  OpenShop(STT_SpaceShip);
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(ModelsLent(), 2u);
  for (auto* row : rows) EXPECT_NE(static_cast<UIShopModelListItem*>(row)->m_texModel->mainTexture, nullptr);
  // A catalogue without ships leaves every row hidden.
  OrbaltDataManager::SetShopData(R"({"shop_info": [)" + ShopRow(1, kPilot, 2, kGem, 200) + "]}");
  // Leaves the ship tab and comes back, so that its list is filled from the replaced catalogue,
  // which offers one pilot and no ship.
  engine::Pointer::Tap(&Tab(STT_Character)->gameObject());
  engine::Pointer::Tap(&Tab(STT_SpaceShip)->gameObject());
  EXPECT_TRUE(Rows().empty());
}

// Each case asks about the same unowned pilot and differs only in the answer. A purchase is
// reported once the question box has closed, so the test looks both right after the answer and
// after the closing.
TEST_F(Shop, TheBuyQuestionBuysOnlyAfterYes) {
  OpenShop(STT_Character);
  std::vector<const rtDataShop*> bought;
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the fixture and the box are
    // handed in as arguments.
    void (*answer)(Shop&, UIShopBuyAsk*);
    size_t buys;
  } cases[] = {
      {"yes", [](Shop&, UIShopBuyAsk* a) { engine::Pointer::Tap(&a->m_transUIPopup->Find("Yes")->gameObject()); }, 1},
      {"no", [](Shop&, UIShopBuyAsk* a) { engine::Pointer::Tap(&a->m_transUIPopup->Find("No")->gameObject()); }, 0},
      {"back key", [](Shop& f, UIShopBuyAsk*) { f.manager->UpdateAndroidKey(AKR_Back); }, 0},
  };
  for (const Case& c : cases) {
    bought.clear();
    // Sends the row's buy event into the local list, so an accepted question is recorded here and
    // can be counted.
    Rows()[1]->SetEvent([&](const rtDataShop* row) { bought.push_back(row); });
    engine::Pointer::Tap(&Rows()[1]->m_UIButton->gameObject());
    auto* ask = manager->GetPopUpUI<UIShopBuyAsk>(UI_SHOP_BUY_ASK);
    ASSERT_TRUE(ask && IsOpen(UI_SHOP_BUY_ASK)) << c.name;
    EXPECT_EQ(ask->m_labelPayCount->text, "-200") << c.name;
    EXPECT_EQ(ask->m_spritePayIcon->spriteName, "icon_gem") << c.name;
    EXPECT_EQ(ask->m_labelBuyAsk->text,
              TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Shop_BuyItem_Ask"),
                                 OrbaltDataManager::ToLocalize(Offer(2)->linkBuyItem->m_strViewName)));
    c.answer(*this, ask);
    EXPECT_TRUE(bought.empty()) << c.name << ": before the closing animation";
    RunUntilClosed(ask);
    // This must be fatal: the next check reads the first element, which does not exist if nothing
    // was bought.
    ASSERT_EQ(bought.size(), c.buys) << c.name;
    if (c.buys) {
      EXPECT_EQ(bought[0], Offer(2));
    }
  }
}

TEST_F(Shop, APaymentShortOfThePriceOpensTheGoBuyBoxAndSendsNothing) {
  // Half a gem below the price of 200. A comparison that first rounded the balance to a whole
  // number would see 200 and let the purchase through.
  LoadPlayer(PlayerRecord(199.5));
  OpenShop(STT_Character);
  // Calls the purchase step directly, without the question box, so the only box that can appear is
  // the one about the missing payment.
  shop->OnShopBuy(Offer(2));
  auto* box = manager->GetPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
  ASSERT_TRUE(box && IsOpen(UI_MESSAGEBOX));
  EXPECT_EQ(box->m_labelDescription->text,
            TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Shop_Buy_Error_GoBuy"),
                               OrbaltDataManager::ToLocalize(Offer(2)->linkPaymentItem->m_strViewName)));
  EXPECT_TRUE(box->m_objNo->activeSelf());
  EXPECT_FALSE(WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_BuyShopItem));
  // A video offer starts no purchase either.
  box->Close();
  // The first box has to be gone before the video offer is tried, or the check below would find it
  // instead of a new one.
  RunUntilClosed(box);
  shop->OnShopBuy(Offer(7));
  EXPECT_FALSE(IsOpen(UI_MESSAGEBOX));
  EXPECT_FALSE(WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_BuyShopItem));
}

TEST_F(Shop, APilotBoughtIsCreditedOnceShownAndLeadsIntoTheInventoryTutorial) {
  // Unlike the record from SetUp, this one leaves the inventory tutorial still to come, which the
  // end of the test relies on. It also carries the shop quest whose count is compared.
  LoadPlayer(PlayerRecord(500, 100, 0, kShopQuest, false));
  OpenShop(STT_Character);
  const double quests = ShopQuestCount();
  // Feeds the reply in by hand, with no request sent. The player holds 500, so taking 300 as an
  // amount to add would give 800 rather than the expected 300.
  shop->ShopItemBuyProcess(Offer(2), R"({"gem": 300,
      "item": [{"ItemType": "CIIT_Base", "CUID": 9, "nDataIndex": 1002, "nLevel": 0, "dCount": 1}]})");
  EXPECT_EQ(state->GetDiaCount(), 300);  // the reply's total, not added to
  EXPECT_NE(state->GetItem(kPilot2), nullptr);
  EXPECT_EQ(state->GetCharacterItems().size(), 2u);
  EXPECT_EQ(goodsRefreshes, 1);
  EXPECT_EQ(inventoryRefreshes, 1);
  EXPECT_EQ(ShopQuestCount(), quests + 1);
  // The open list has to refresh in place: the row turns sold out without the shop being reopened.
  EXPECT_TRUE(Rows()[1]->IsSoldOut());
  auto* result = manager->GetPopUpUI<UIShopBuyCharacterComplete>(UI_SHOP_BUY_CHARACTER_COMPLETE);
  ASSERT_TRUE(result && IsOpen(UI_SHOP_BUY_CHARACTER_COMPLETE));
  EXPECT_EQ(result->m_strModelName, "Character_1002");
  // The exit control appears only after the reveal has run, so the test waits up to 3 game seconds
  // before tapping it.
  ASSERT_TRUE(e.RunUntil([&] { return result->m_objExit->activeSelf(); }, kDt, 3));
  EXPECT_TRUE(result->m_objItemModel->activeSelf());
  engine::Pointer::Tap(result->m_objExit);
  RunUntilClosed(result);
  // Nothing here closes the shop itself. Leaving the result screen must do so, and the tutorial is
  // looked for once both are gone.
  RunUntilClosed(shop);
  EXPECT_TRUE(IsOpen(UI_TUTORIAL));
  EXPECT_EQ(manager->GetPopUpUI<UITutorial>(UI_TUTORIAL)->m_eTutorialPhase, FTP_Inventory);
  EXPECT_EQ(flights, 0);  // nothing flies: the merge credited the purchase
}

// The counterpart of the pilot purchase: with the player from SetUp no tutorial is due, so closing
// the result screen must lead back to the shop.
TEST_F(Shop, AShipBoughtAfterTheTutorialKeepsTheShopOpen) {
  OpenShop(STT_SpaceShip);
  shop->ShopItemBuyProcess(Offer(4), R"({"gem": 300,
      "item": [{"ItemType": "CIIT_Base", "CUID": 9, "nDataIndex": 2002, "nLevel": 0, "dCount": 1}]})");
  auto* result = manager->GetPopUpUI<UIShopBuySpaceShipComplete>(UI_SHOP_BUY_SPACESHIP_COMPLETE);
  ASSERT_TRUE(result && IsOpen(UI_SHOP_BUY_SPACESHIP_COMPLETE));
  result->Close();
  RunUntilClosed(result);
  // Gives a wrongly started closing or tutorial time to show before the two checks.
  Frames(30);
  EXPECT_TRUE(IsOpen(UI_SHOP));
  EXPECT_FALSE(IsOpen(UI_TUTORIAL));
}

// The cases run one after the other on the same player, so the weapons and gems of the first reply
// are still there for the second and for the totals at the end.
TEST_F(Shop, ABoxRevealsTheWeaponsOfTheReplyOrNoneWithoutThem) {
  std::vector<const rtDataWeapon*> weapons = Weapons(2);
  ASSERT_EQ(weapons.size(), 2u);
  auto weaponRecord = [](int cuid, int index) {
    return R"({"ItemType": "CIIT_AutoWeapon", "CUID": )" + std::to_string(cuid) + R"(, "nDataIndex": )" +
           std::to_string(index) + R"(, "nLevel": 0, "dCount": 1, "nEquipPos": -1, "bBaseWeapon": false})";
  };
  // The two records carry different CUIDs, 21 and 22, so they count as two items. The first reply
  // lists them under both item and add_item, which would give four new weapons if both lists were
  // merged.
  const std::string two = weaponRecord(21, weapons[0]->Index) + "," + weaponRecord(22, weapons[1]->Index);
  struct Case {
    std::string reply;
    size_t shown;
  } cases[] = {{R"({"gem": 470, "item": [)" + two + R"(], "add_item": [)" + two + "]}", 2},
               {R"({"gem": 440})", 0}};
  OpenShop(STT_Weapon);
  // Taken before the first reply, so the final count does not depend on the weapons the player
  // starts with.
  const size_t before = state->GetWeaponItems().size();
  for (const Case& c : cases) {
    shop->ShopItemBuyProcess(Offer(5), c.reply);
    auto* reveal = manager->GetPopUpUI<UIShopBuyWeaponComplete>(UI_SHOP_BUY_WEAPON_COMPLETE);
    ASSERT_TRUE(reveal && IsOpen(UI_SHOP_BUY_WEAPON_COMPLETE)) << c.reply;
    EXPECT_EQ(reveal->m_UIWeaponList->ActiveRows().size(), c.shown) << c.reply;
    // Closed before the next case, so that the open check there speaks of a new reveal.
    reveal->Close();
    RunUntilClosed(reveal);
  }
  EXPECT_EQ(state->GetWeaponItems().size(), before + 2);  // the revealed list adds nothing of its own
  // Each reply's total replaces the one before: 470 after the first, 440 after the second.
  EXPECT_EQ(state->GetDiaCount(), 440);
  EXPECT_EQ(flights, 0);
}

}  // namespace
