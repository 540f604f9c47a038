// Balance formulas and shared helpers of the player side. This file holds the item-uid maker and the
// record factory that the player record and the player state use.
#pragma once

#include <cstdint>
#include <string>

#include "player/CItemInfo.h"

class rtDataItem;

class GlobalFunction {
 public:
  // A new client-made item uid: the current UTC year, month, day, hour, minute and second as plain
  // numbers, then a per-process counter written with at least four digits, read as one 64-bit number
  // (0 when it does not fit).
  static int64_t GetCreateItemUID();
  // A new record for a design row with a fresh uid, the row's index and level 0, or none for no row. A
  // weapon row gives the record kind of its detail type (auto, user, or plain for a normal weapon) and
  // count 1; any other row a plain record with the count.
  static CItemInfoPtr CreateItem(const rtDataItem* row, double count);

  static inline int32_t gItemCUID = 0;
  static inline std::string strLocal;  // shared text builder (main thread only)
};
