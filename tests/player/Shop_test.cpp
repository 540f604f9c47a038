/*
 * Checks how a shop reply becomes rows of the static table OrbaltDataManager::m_dicShop.
 * SetShopData reads "shop_info" from the text, replaces the table when it finds an array and
 * otherwise leaves it alone, and rows link to the design items they name. Because the table
 * outlives a test, the fixture empties it before and after each one.
 */
#include "DesignFixture.h"
#include "player/rtDataShop.h"

using namespace playertest;

namespace {

struct ShopTest : DesignTest {
  void SetUp() override {
    DesignTest::SetUp();
    OrbaltDataManager::m_dicShop.Clear();
  }
  void TearDown() override {
    OrbaltDataManager::m_dicShop.Clear();
    DesignTest::TearDown();
  }
  // Walks the table in its own order, so the tests can check the order of rows as well as which
  // ones are there.
  static std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (const auto& row : OrbaltDataManager::m_dicShop) ids.push_back(row->Index);
    return ids;
  }
};

TEST_F(ShopTest, RowsInReplyOrderWithTheirLinks) {
  OrbaltDataManager::SetShopData(R"({"shop_info": [
      {"id": 30, "BonusItemCount": 5, "BuyItemCount": 100, "BuyLimitedCount": 3, "PaymentItemCount": "1.5",
       "MarketProductID": "gem_100", "ShopImageName": "0", "ShopItemDescription": "$strKey_Shop_Gem100",
       "ViewName": "0", "ShopCategoryType": 1, "TagType": 257, "MarketID": 2,
       "indexBonusItem": 1, "indexBuyItem": 1, "indexPaymentItem": 9999},
      {"id": 10, "ShopCategoryType": 2, "indexBuyItem": 101, "indexPaymentItem": 1, "MarketProductID": 0}]})");
  // Id 30 comes before 10, as in the reply. Sorting by id would turn them round.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{30, 10}));
  const rtDataShop& a = *OrbaltDataManager::m_dicShop.Find(30);
  EXPECT_EQ(a.m_BonusItemCount, 5);
  EXPECT_EQ(a.m_BuyItemCount, 100);
  EXPECT_EQ(a.m_BuyLimitedCount, 3);
  EXPECT_EQ(a.m_PaymentItemCount, 1.5f);
  EXPECT_EQ(a.m_ShopMarketProductID, "gem_100");
  EXPECT_EQ(a.m_strShopImageName, "");  // "0": the bought item's picture is shown
  EXPECT_EQ(a.m_strViewName, "");
  EXPECT_EQ(a.m_strShopItemDescription, "$strKey_Shop_Gem100");
  EXPECT_EQ(a.m_eShopCategoryType, CommDefine::ShopCategoryType::SCT_Gem);
  EXPECT_EQ(a.m_eShopTagType, CommDefine::ShopTagType::STT_Hot);  // low 8 bits of 257
  EXPECT_EQ(a.m_ShopMarketID, CommDefine::ShopMarketID::SMI_Ios);
  ASSERT_NE(a.linkBuyItem, nullptr);
  EXPECT_EQ(a.linkBuyItem->Index, kGem);
  EXPECT_EQ(a.linkPaymentItem, nullptr);  // no such row
  const rtDataShop& b = *OrbaltDataManager::m_dicShop.Find(10);
  EXPECT_EQ(b.linkBuyItem->m_eItemType, CommDefine::ItemType::IT_Character);
  // Here the reply holds the number 0, not the string "0", and it too ends as an empty name.
  EXPECT_EQ(b.m_ShopMarketProductID, "");
}

TEST_F(ShopTest, ReplacingKeepingAndFailing) {
  OrbaltDataManager::SetShopData(R"({"shop_info": "[{\"id\": 1}, {\"id\": 2}, {\"id\": 1, \"BuyItemCount\": 9}]"})");
  // The second row with id 1 takes over the values but keeps the first one's place, so no third
  // entry appears.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(OrbaltDataManager::m_dicShop.Find(1)->m_BuyItemCount, 9);  // a later row of the same id wins

  // The first three carry no list and log nothing. The last three are refused with one warning
  // each.
  for (const char* keeps : {R"({})", R"({"shop_info": null})", R"({"shop_info": ""})", "not json",
                            R"({"shop_info": {"id": 1}})", R"({"shop_info": "[1,"})"})
    OrbaltDataManager::SetShopData(keeps);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2}));

  // A count above 255 fails that row after "BuyItemCount"; the row is added with the rest empty.
  OrbaltDataManager::SetShopData(R"({"shop_info": [{"id": 4, "BuyItemCount": 2, "BuyLimitedCount": 300,
      "PaymentItemCount": 5, "ViewName": "x", "ShopCategoryType": 3, "indexBuyItem": 1}]})");
  // The old rows 1 and 2 are gone: the new list replaces them even though its only row failed part
  // way.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{4}));
  const rtDataShop& r = *OrbaltDataManager::m_dicShop.Find(4);
  EXPECT_EQ(r.m_BuyItemCount, 2);
  EXPECT_EQ(r.m_PaymentItemCount, 0);
  EXPECT_EQ(r.m_strViewName, "");
  EXPECT_EQ(static_cast<int>(r.m_eShopCategoryType), 0);
  // Item 1 exists, as the first test shows, so the link is null because the failed row never got
  // as far as looking it up.
  EXPECT_EQ(r.linkBuyItem, nullptr);
  // One warning from the count of 300 and three from the refused replies.
  EXPECT_EQ(Warnings(), 1u + 3u);

  // An empty array is a list, so it clears the table, unlike null or a missing key.
  OrbaltDataManager::SetShopData(R"({"shop_info": []})");
  EXPECT_TRUE(OrbaltDataManager::m_dicShop.empty());
}

}  // namespace
