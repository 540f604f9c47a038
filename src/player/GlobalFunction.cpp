#include "player/GlobalFunction.h"

#include <charconv>

#include "data/rtDataRows.h"
#include "engine/datetime.h"

int64_t GlobalFunction::GetCreateItemUID() {
  strLocal.clear();
  const engine::DateTime now = engine::DateTime::UtcNow();  // one reading for every field
  for (int v : {now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second()})
    strLocal += std::to_string(v);
  ++gItemCUID;
  std::string counter = std::to_string(gItemCUID);
  if (counter.size() < 4) counter.insert(0, 4 - counter.size(), '0');
  strLocal += counter;
  int64_t uid = 0;
  auto [p, ec] = std::from_chars(strLocal.data(), strLocal.data() + strLocal.size(), uid);
  return ec == std::errc() && p == strLocal.data() + strLocal.size() ? uid : 0;
}

CItemInfoPtr GlobalFunction::CreateItem(const rtDataItem* row, double count) {
  if (!row) return nullptr;
  CItemInfoPtr record;
  if (row->m_eItemType == CommDefine::ItemType::IT_Weapon) {
    const auto* weapon = dynamic_cast<const rtDataWeapon*>(row);
    const auto detail = weapon ? weapon->m_eWeaponDetailType : CommDefine::WeaponDetailType::WDT_Normal;
    record = CItemInfo::Create(detail == CommDefine::WeaponDetailType::WDT_Auto   ? CIIT_AutoWeapon
                               : detail == CommDefine::WeaponDetailType::WDT_User ? CIIT_UserWeapon
                                                                                  : CIIT_Base);
    count = 1;
  } else {
    record = CItemInfo::Create(CIIT_Base);
  }
  record->m_CUID = GetCreateItemUID();
  record->m_nDataIndex = row->Index;
  record->m_nLevel = 0;
  record->m_dCount = count;
  return record;
}
