/*
 * Turns the shop reply into catalogue rows linked to item rows. SetShopData parses the reply, then
 * parses the text under "shop_info" as a second JSON document, and only when both succeed does it
 * clear m_dicShop and refill it through JsonDecode and Add. The map owns its rows, so a pointer
 * obtained from Find does not survive a refill.
 */
#include "player/rtDataShop.h"

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/log.h"

rtDataShopMap OrbaltDataManager::m_dicShop;

namespace {

// Gives null while there is no method object, so offers decoded before the design data is
// available get no item links.
const rtDataItem* ItemRow(int32_t index) {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  return method ? method->GetItem(index) : nullptr;
}

void ZeroToEmpty(std::string& s) {
  if (s == "0") s.clear();
}

}  // namespace

void rtDataShop::JsonDecode() {
  GetJsonObjectValue("id", Index);
  GetJsonObjectValue("BonusItemCount", m_BonusItemCount);
  GetJsonObjectValue("BuyItemCount", m_BuyItemCount);
  GetJsonObjectValue("BuyLimitedCount", m_BuyLimitedCount);
  GetJsonObjectValue("PaymentItemCount", m_PaymentItemCount);
  GetJsonObjectValue("MarketProductID", m_ShopMarketProductID);
  GetJsonObjectValue("ShopImageName", m_strShopImageName);
  GetJsonObjectValue("ShopItemDescription", m_strShopItemDescription);
  GetJsonObjectValue("ViewName", m_strViewName);
  ZeroToEmpty(m_ShopMarketProductID);
  ZeroToEmpty(m_strShopImageName);
  ZeroToEmpty(m_strShopItemDescription);
  ZeroToEmpty(m_strViewName);

  int32_t n = 0;
  // Only the low byte counts here and for the tag, so 257 would become 1; the market id below is
  // cast whole.
  if (GetJsonObjectValue("ShopCategoryType", n)) m_eShopCategoryType = static_cast<CommDefine::ShopCategoryType>(n & 0xFF);
  if (GetJsonObjectValue("TagType", n)) m_eShopTagType = static_cast<CommDefine::ShopTagType>(n & 0xFF);
  if (GetJsonObjectValue("MarketID", n)) m_ShopMarketID = static_cast<CommDefine::ShopMarketID>(n);
  if (GetJsonObjectValue("indexBonusItem", n)) linkBonusItem = ItemRow(n);
  if (GetJsonObjectValue("indexBuyItem", n)) linkBuyItem = ItemRow(n);
  if (GetJsonObjectValue("indexPaymentItem", n)) linkPaymentItem = ItemRow(n);
}

void rtDataShopMap::Add(std::unique_ptr<rtDataShop> row) {
  for (auto& existing : m_rows)
    if (existing->Index == row->Index) {
      // Replacing in place keeps the position: ids 5, 7, 5 leave two rows, the third element first
      // and 7 second. The earlier row is destroyed.
      existing = std::move(row);
      return;
    }
  m_rows.push_back(std::move(row));
}

const rtDataShop* rtDataShopMap::Find(int32_t id) const {
  for (const auto& row : m_rows)
    if (row->Index == id) return row.get();
  return nullptr;
}

void OrbaltDataManager::SetShopData(std::string_view data) {
  JsonObject rows;
  try {
    const JsonObject reply = SerializerJson::ParseObject(data);
    const std::string text = SerializerJson::GetJsonObjectValue(reply, "shop_info");
    if (text.empty()) return;  // no catalogue in the reply: keep the one there is
    rows = SerializerJson::ParseText(text);
    // Caught just below, so a value of the wrong shape is treated like text that does not parse.
    if (!rows.is_array()) throw JsonConvertError("shop_info is no array");
  } catch (const JsonConvertError&) {
    engine::LogWarning("Unable to parse jsonObject");
    return;  // a damaged reply changes nothing
  }
  // Reached only after both parses have succeeded.
  m_dicShop.Clear();
  for (const JsonObject& element : rows) {
    auto row = std::make_unique<rtDataShop>();
    row->StartJsonDecode(element);  // added whatever its decode gave
    m_dicShop.Add(std::move(row));
  }
}
