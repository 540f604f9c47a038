// The wire format shared by every path: lenient readers for request values (the client writes numbers
// with a decimal point and may send numbers or booleans as strings), the reply envelope, date texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/clock.h"

namespace server {

using Json = nlohmann::ordered_json;

// Result codes the client knows (its WebNetworkResultType).
namespace code {
inline constexpr int kFail = 0;
inline constexpr int kSuccess = 1;
inline constexpr int kNoData = 2;
inline constexpr int kServerCheckTime = 97;
inline constexpr int kAccountBlock = 98;
inline constexpr int kTokenKeyError = 100;
inline constexpr int kTokenKeyTimeOver = 101;
inline constexpr int kGemNotEnough = 200;
inline constexpr int kGoldNotEnough = 201;
inline constexpr int kHartNotEnough = 202;  // the third currency: rebirth points
inline constexpr int kCurrencyNoData = 203;
inline constexpr int kItemNoInfo = 250;
inline constexpr int kScNoneType = 300;
inline constexpr int kScCoolTimeError = 301;
inline constexpr int kQuestNoInfo = 400;
inline constexpr int kQuestNoData = 401;
inline constexpr int kQuestConditionCountError = 402;
inline constexpr int kQuestAlreadyRewardItem = 403;
inline constexpr int kEnchantMaxCount = 500;
inline constexpr int kEnchantDelItemNoInfo = 501;
inline constexpr int kEnchantNoSameWeapon = 502;
inline constexpr int kEquipNotMatchError = 510;
inline constexpr int kUnequipBaseWeaponError = 511;
inline constexpr int kBaseWeaponNoInfo = 512;
inline constexpr int kRebirthMinLevelError = 600;
inline constexpr int kArtifactBuyMax = 610;
inline constexpr int kArtifactNoInfo = 611;
inline constexpr int kTimeWarpDoNotUsable = 620;
inline constexpr int kTimeWarpUsableAfterRebirth = 621;
inline constexpr int kTimeWarpUsableStageLevelOver = 622;
inline constexpr int kShopAlreadyBuyItem = 900;
}  // namespace code

struct Reply {
  int result = code::kSuccess;
  Json data = Json::object();
};

inline Reply Fail(int result) { return Reply{result, Json::object()}; }

// The body of one answer: {"result", "data"}.
std::string EnvelopeText(const Reply& reply);

// Whether JSON text nests arrays and objects at most maxDepth deep (strings are skipped); checked before
// any parse, so no recursive walk ever meets deeper input.
bool WithinDepth(std::string_view text, int maxDepth);
// The text parsed when it is JSON nested no deeper than limits::kMaxJsonDepth.
std::optional<Json> ParseJson(std::string_view text);

// A request value that is missing or cannot be read as the wanted type makes the whole request a failure.
// Numbers may come as JSON numbers, booleans (1/0) or strings holding a number.
std::optional<int64_t> ReadInt(const Json& obj, std::string_view key);
std::optional<double> ReadDouble(const Json& obj, std::string_view key);
std::optional<bool> ReadBool(const Json& obj, std::string_view key);
std::optional<std::string> ReadText(const Json& obj, std::string_view key);
// An array, or a string holding an array's JSON text.
std::optional<Json> ReadArray(const Json& obj, std::string_view key);
// An element that is an object or a string holding an object's JSON text.
std::optional<Json> AsObject(const Json& value);

// Dates as the client reads them: ISO 8601 in UTC with a trailing "Z". Times are whole seconds since
// 1970 (negative before), so the client's zero date (year 1) is representable.
std::string DateText(int64_t unixSeconds);
// ISO 8601 ("2016-01-01T00:00:00Z", fraction and offset allowed) or "2016-01-01 00:00:00".
std::optional<int64_t> ParseDate(std::string_view text);
inline constexpr const char* kZeroDate = "0001-01-01T00:00:00Z";
int64_t UnixSeconds(engine::SystemTime t);

}  // namespace server
