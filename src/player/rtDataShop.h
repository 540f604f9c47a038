// The shop catalogue: the offers the server sends at every start in the reply of "shop/onGetShopInfo".
// OrbaltDataManager::SetShopData(data) replaces the whole catalogue; screens enumerate
// OrbaltDataManager::m_dicShop, which keeps the rows in the order of the reply.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/CommDefine.h"
#include "player/SerializerJson.h"

class rtDataItem;

// One offer; its item references are rows of the design store's group Item (none when it has no row).
class rtDataShop : public SerializerJson {
 public:
  int32_t Index = 0;                         // "id", the catalogue key
  int32_t m_BonusItemCount = 0;              // "BonusItemCount"
  int32_t m_BuyItemCount = 0;                // "BuyItemCount"
  uint8_t m_BuyLimitedCount = 0;             // "BuyLimitedCount"
  float m_PaymentItemCount = 0;              // "PaymentItemCount": the price in the payment item
  std::string m_ShopMarketProductID;         // "MarketProductID"
  std::string m_strShopImageName;            // "ShopImageName"; empty: show the bought item's picture
  std::string m_strShopItemDescription;      // "ShopItemDescription", a language key
  std::string m_strViewName;                 // "ViewName"
  CommDefine::ShopCategoryType m_eShopCategoryType{};  // "ShopCategoryType"
  CommDefine::ShopTagType m_eShopTagType{};            // "TagType"
  CommDefine::ShopMarketID m_ShopMarketID{};           // "MarketID"
  const rtDataItem* linkBonusItem = nullptr;           // "indexBonusItem"
  const rtDataItem* linkBuyItem = nullptr;             // "indexBuyItem"
  const rtDataItem* linkPaymentItem = nullptr;         // "indexPaymentItem"

  JsonObject& JsonEncode() override { return m_JsonObject; }
  // The counts, then the four texts (a text of exactly "0" becomes empty), then the three kinds (the one-byte
  // kinds keep the low 8 bits), then the three item indexes looked up in group Item.
  void JsonDecode() override;
};

// Catalogue rows by id, enumerated in the order they were added.
class rtDataShopMap {
 public:
  using Rows = std::vector<std::unique_ptr<rtDataShop>>;

  // Adds a row; a row whose id is already present takes the earlier one's place.
  void Add(std::unique_ptr<rtDataShop> row);
  const rtDataShop* Find(int32_t id) const;
  void Clear() { m_rows.clear(); }
  size_t size() const { return m_rows.size(); }
  bool empty() const { return m_rows.empty(); }
  Rows::const_iterator begin() const { return m_rows.begin(); }
  Rows::const_iterator end() const { return m_rows.end(); }

 private:
  Rows m_rows;
};
