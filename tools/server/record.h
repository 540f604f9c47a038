// Helpers over a stored player record (the login reply's shape): items, currencies, and the values that
// the client reports for what it applies locally (gold, level, slots, skills, quest counts, tutorial).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/rules.h"

namespace server::rec {

inline constexpr const char* kBase = "CIIT_Base";
inline constexpr const char* kUserWeapon = "CIIT_UserWeapon";
inline constexpr const char* kAutoWeapon = "CIIT_AutoWeapon";

// The record kind of a new item of a design row: weapons by their detail type.
const char* KindFor(const Catalog& catalog, int index);
bool IsWeapon(const Json& item);  // a user or auto weapon record
// A new item record with a fresh unique id (the player's counter in its state).
Json NewItem(Context& ctx, int index, double count, const char* kind);

Json* ByCuid(Json& record, int64_t cuid);
// The first record of a design index that is not a weapon.
Json* FirstByIndex(Json& record, int index);
int64_t Cuid(const Json& item);
int Index(const Json& item);
int Level(const Json& item);
double Count(const Json& item);
int Pos(const Json& item);
bool IsBase(const Json& item);
bool IsEquipped(const Json& record, const Json& item);

// "gem", "gold", "rebirth_point" by goods kind; nullptr for another kind.
const char* CurrencyKey(int goodsType);
double Currency(const Json& record, int goodsType);
// Amounts are held in [0, limits::kMaxAmount].
void SetCurrency(Json& record, int goodsType, double amount);
void AddCurrency(Json& record, int goodsType, double amount);
double ClampAmount(double amount);
// A text cut to at most maxBytes without splitting a UTF-8 character.
std::string CutText(const std::string& text, size_t maxBytes);

// What a grant or a payment changed, for the reply.
struct Changes {
  Json items = Json::array();     // item records changed or added, for "item"
  bool currency[4] = {false, false, false, false};  // by goods kind
  void Touch(const Json& item);   // adds the record (once, by unique id)
  void Put(Json& data, const Json& record) const;  // "item" and the changed currency totals
};

// Grants count of a design row: goods raise a currency; weapons become new records (one each); other
// items raise the count of a held record of that row or become a new one. The granted records are
// appended to `shown` when it is given (the "add_item" lists of reward replies).
void Grant(Context& ctx, int index, double count, Changes& changes, Json* shown);
// Takes a price paid in a design row: a currency or a held item's count. The result code when short.
int Pay(Context& ctx, int index, double price, Changes& changes);

// An amount or a level as a request states it: absent, malformed or outside [0, kMaxAmount] (levels:
// [least, kMaxLevel]) reads as none, so the request is refused.
std::optional<double> ReadAmount(const Json& obj, std::string_view key);
std::optional<int64_t> ReadLevel(const Json& obj, std::string_view key, int64_t least = 0);

// The client's reports of what it applied locally. Each returns false when a present value is malformed.
bool TakeGold(Context& ctx, const Json& request, bool required);
bool TakeLevel(Context& ctx, const Json& request);
bool TakeSlots(Context& ctx, const Json& request);
bool TakeSkills(Context& ctx, const Json& request);
bool TakeQuests(Context& ctx, const Json& request);
bool TakeTutorial(Context& ctx, const Json& request);

Json* Slot(Json& record, int pos);
// The slot size class of a position: 0-2 small, 3-4 medium, 5-6 large.
int SlotSize(int pos);

}  // namespace server::rec
