// Static utilities: number, date and remaining-time texts, the design data's bracketed lists, a few text
// utilities, random placements and picks, and row layout. The scene-object and screen helpers of this
// class live in their own source file.
//
// Every text operation writes into the one shared builder and returns a copy of it: not reentrant
// across threads (main thread only), safe to nest.
#pragma once

#include <chrono>
#include <cstdint>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include "core/Extentions.h"
#include "core/TremicFunctionScene.h"
#include "engine/datetime.h"
#include "engine/math.h"
#include "engine/random.h"

class TextEncoding;

class TremicFunction : public TremicFunctionScene {
 public:
  using Vector3 = engine::Vector3;
  using Color = engine::Color;
  // A signed time span in whole milliseconds.
  using TimeSpan = std::chrono::milliseconds;

  // ---- Numbers: "0" for zero, otherwise the format named ----

  static std::string PositionalNumber(int32_t nValue);    // "{0:#,#}"
  static std::string PositionalNumber(uint32_t uiValue);  // "{0:#,#}"
  static std::string PositionalNumber(int64_t lValue);    // "{0:#,#}"
  static std::string PositionalNumber(uint64_t ulValue);  // "{0:#,#}"
  static std::string PositionalNumber(float fValue);      // "{0:#,#.##}"
  static std::string PositionalNumberF3(float fValue);    // "{0:#,#.###}"
  static std::string PositionalNumber(double dValue);     // "{0:G}"

  // ---- Dates, written as they are (no zone conversion) ----

  // yyyy-MM-dd
  static std::string FormatDateTime(engine::DateTime dateTime);
  // yyyy-MM-dd HH:mm
  static std::string FormatDateTime2(engine::DateTime dateTime);

  // ---- Remaining time: two-digit fields joined by ":", milliseconds after "." ----

  static std::string FormatRemainTime(TimeSpan remainTime, bool bViewDay, bool bViewHours, bool bViewMinutes,
                                      bool bViewSeconds, bool bViewMilliseconds, bool bForceViewChecked,
                                      bool bViewDayHours, bool bForceViewDay, bool bForceViewHour,
                                      bool bForceViewMinutes, bool bForceViewSeconds, bool bForceViewMilliseconds);
  // fTime seconds, rounded to whole milliseconds (not a number counts as 0; beyond the span's range it is
  // limited to it); no per-field force flags.
  static std::string FormatRemainTime(float fTime, bool bViewDay, bool bViewHours, bool bViewMinutes,
                                      bool bViewSeconds, bool bViewMilliseconds, bool bForceViewChecked,
                                      bool bViewDayHours);
  // The same fields, each followed by its unit word.
  static std::string FormatRemainTimeLanguage(TimeSpan remainTime, bool bViewDay, bool bViewHours,
                                              bool bViewMinutes, bool bViewSeconds, bool bViewMilliseconds,
                                              bool bForceViewChecked, bool bViewDayHours, std::string_view strDay,
                                              std::string_view strHour, std::string_view strMinute,
                                              std::string_view strSecond, std::string_view strMillisecond);
  static TimeSpan TimeSpanFromSeconds(double seconds);

  // ---- Bracketed lists ("[a:b:c]") ----

  // "[" and "]" blanked, then the text trimmed.
  static std::string ReplaceBracket(std::string_view strValue);
  // The pieces, untrimmed, empty ones kept (an empty text gives one empty piece).
  static std::vector<std::string> ParsingStringSpit(std::string_view strTarget, char chSplitCondition);
  // Appends the trimmed pieces; an empty text appends nothing.
  static void ParsingStringSpit(std::vector<std::string>& listParsing, std::string_view strTarget,
                                char chSplitCondition);
  // Each trimmed piece by Extentions::ToInt (0 when it does not parse); an empty text gives nothing.
  static std::vector<int32_t> ParsingStringSpitToInt(std::string_view strTarget, char chSplitCondition);
  static void ParsingStringSpitToInt(std::vector<int32_t>& listParsing, std::string_view strTarget,
                                     char chSplitCondition);
  static std::vector<float> ParsingStringSpitTofloat(std::string_view strTarget, char chSplitCondition);
  static std::vector<double> ParsingStringSpitTodouble(std::string_view strTarget, char chSplitCondition);
  // These two also parse an empty text: it appends a single 0.
  static void ParsingStringSpitTofloat(std::vector<float>& listParsing, std::string_view strTarget,
                                       char chSplitCondition);
  static void ParsingStringSpitTodouble(std::vector<double>& listParsing, std::string_view strTarget,
                                        char chSplitCondition);
  // ReplaceBracket, then the parsed pieces; an empty text gives nothing.
  static std::vector<int32_t> ParsingBracketSplitToInt(std::string_view strValue, char chSplitCondition);
  static std::vector<float> ParsingBracketSplitToFloat(std::string_view strValue, char chSplitCondition);
  static std::vector<double> ParsingBracketSplitToDouble(std::string_view strValue, char chSplitCondition);
  // ReplaceBracket, then the untrimmed pieces; an empty text gives nothing.
  static std::vector<std::string> ParsingArrayString(std::string_view strValue, char chSplitCondition);

  // ---- Text utilities ----

  // Wraps every uncoloured run of a label text in the default colour's markup ("[RRGGBB]...[-]"); an
  // opaque white default leaves the text as it is. A "[" that no later "[-]" closes is copied with the
  // rest of the text unchanged.
  static std::string SettingLabelStringDefaultColor(std::string_view str, Color defaultColor);
  static bool IsValidEmail(std::string_view strIn);

  // URL decoding. Escaped bytes are read as UTF-8 (invalid sequences become U+FFFD), other bytes as
  // Latin-1 characters, "%uXXXX" as a UTF-16 unit; the result is UTF-8. The range forms throw
  // std::out_of_range naming "offset" or "count".
  static std::string UrlDecode(const std::vector<uint8_t>& bytes, int offset, int count);
  static std::vector<uint8_t> UrlDecodeToBytes(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> UrlDecodeToBytes(const std::vector<uint8_t>& bytes, int offset, int count);
  static std::vector<uint8_t> UrlDecodeToBytes(std::string_view str);
  // The same with the escaped bytes read in the encoding `e`.
  static std::string UrlDecode(const std::vector<uint8_t>& bytes, int offset, int count, const TextEncoding& e);
  // The text written in the encoding `e`, then decoded to bytes; throws std::invalid_argument naming "e"
  // when `e` is absent.
  static std::vector<uint8_t> UrlDecodeToBytes(std::string_view str, const TextEncoding* e);
  // The collected bytes as text (UTF-8), read as UTF-8 or in the encoding `e`.
  static std::string GetChars(const std::vector<uint8_t>& b);
  static std::string GetChars(const std::vector<uint8_t>& b, const TextEncoding& e);
  // length hexadecimal digits as a number; -1 when one is not a hexadecimal digit (or lies outside).
  static int GetChar(const std::vector<uint8_t>& bytes, int offset, int length);
  static int GetChar(std::string_view str, int offset, int length);
  // The value of one hexadecimal digit, or -1.
  static int GetInt(uint8_t b);

  // ---- Random placements and picks (the running engine's random source) ----

  // A random whole angle in [0, 360): vCenter + (-sin, cos, 0) x fRadius.
  static Vector3 GetRandomRoundPosition2D(Vector3 vCenter, float fRadius);
  // A random whole angle in [nMinAngle, nMaxAngle): (-sin, cos, 0).
  static Vector3 GetRandomRoundDirection2D(int nMinAngle, int nMaxAngle);
  // A random whole angle in [0, 360): vCenter + (sin, 0, cos) x fRadius.
  static Vector3 GetRandomRoundPosition3D(Vector3 vCenter, float fRadius);
  // vBaseDir (the forward direction) turned about the y axis by 360 / nFullCount x nIndex degrees.
  static Vector3 GetRoundDirection(int nIndex, int nFullCount, Vector3 vBaseDir);
  static Vector3 GetRoundDirection(int nIndex, int nFullCount) {
    return GetRoundDirection(nIndex, nFullCount, Vector3::forward());
  }

  // A uniformly drawn element; the default value for an empty list.
  template <class T>
  static T Random(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<size_t>(RandomSource().Range(0, static_cast<int>(list.size())))];
  }
  // A weighted pick: r drawn in [0, total of the weights); the first index whose running sum is >= r.
  // Also gives the picked element's weight. The default value for empty lists or when no index qualifies.
  template <class T>
  static T Random(const std::vector<T>& list, const std::vector<int>& weight, int& rtWeight) {
    if (list.empty() || weight.empty()) return T{};
    int64_t total = 0;
    for (int w : weight) total += w;
    int r = RandomSource().Range(0, ClampToInt(total));
    int64_t sum = 0;
    size_t n = list.size() < weight.size() ? list.size() : weight.size();
    for (size_t i = 0; i < n; ++i) {
      sum += weight[i];
      if (sum >= r) {
        rtWeight = weight[i];
        return list[i];
      }
    }
    return T{};
  }
  // Empty: 0; one element: it; otherwise a float drawn in [list[0], list[1]], rounded to hundredths.
  static float RandomRange(const std::vector<float>& list);

  // nCount picks, with repeats (bOverlap) or without (each pick leaves a working copy; picks past its end
  // give the default value).
  template <class T>
  static std::vector<T> RandomList(int nCount, const std::vector<T>& list, bool bOverlap) {
    std::vector<T> out;
    RandomList(nCount, list, &out, bOverlap);
    return out;
  }
  template <class T>
  static void RandomList(int nCount, const std::vector<T>& list, std::vector<T>* listRandom, bool bOverlap) {
    Picks(nCount, list, bOverlap, [&](const T& t) { listRandom->push_back(t); });
  }
  template <class T>
  static std::vector<T> RandomList(int nCount, const std::vector<T>& list, const std::vector<int>& weight,
                                   bool bOverlap) {
    std::vector<T> out;
    RandomList(nCount, list, weight, &out, bOverlap);
    return out;
  }
  template <class T>
  static void RandomList(int nCount, const std::vector<T>& list, const std::vector<int>& weight,
                         std::vector<T>* listRandom, bool bOverlap) {
    if (nCount <= 0 || list.empty()) return;
    int rtWeight = 0;
    if (bOverlap) {
      for (int i = 0; i < nCount; ++i) listRandom->push_back(Random(list, weight, rtWeight));
      return;
    }
    std::vector<T> copy = list;
    std::vector<int> weights = weight;
    for (int i = 0; i < nCount; ++i) {
      T pick = Random(copy, weights, rtWeight);
      listRandom->push_back(pick);
      for (size_t k = 0; k < copy.size(); ++k)
        if (copy[k] == pick) {
          copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(k));
          if (k < weights.size()) weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(k));
          break;
        }
    }
  }
  // Picks among the values of a map keyed by 32-bit integers, in its iteration order.
  template <class Map>
    requires requires { typename Map::mapped_type; }
  static std::vector<typename Map::mapped_type> RandomList(int nCount, const Map& dic, bool bOverlap) {
    std::vector<typename Map::mapped_type> values;
    values.reserve(dic.size());
    for (const auto& kv : dic) values.push_back(kv.second);
    return RandomList(nCount, values, bOverlap);
  }
  // nCount picks pushed onto stackRandom.
  template <class T>
  static void RandomStack(int nCount, const std::vector<T>& list, std::stack<T>& stackRandom, bool bOverlap) {
    Picks(nCount, list, bOverlap, [&](const T& t) { stackRandom.push(t); });
  }

  // ---- Layout ----

  // Offset of item nCurCountFromLeft (0 = leftmost) in a row of nFullCount items fGap apart, centred on 0.
  static float GetPosForCenterSort(int nFullCount, int nCurCountFromLeft, float fGap);

  // The running engine's random source, or a process-wide seeded one when no engine runs.
  static engine::Random& RandomSource();

 private:
  static int ClampToInt(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v)); }

  template <class T, class Out>
  static void Picks(int nCount, const std::vector<T>& list, bool bOverlap, Out out) {
    if (nCount <= 0 || list.empty()) return;
    if (bOverlap) {
      for (int i = 0; i < nCount; ++i) out(Random(list));
      return;
    }
    std::vector<T> copy = list;
    for (int i = 0; i < nCount; ++i) {
      T pick = Random(copy);
      out(pick);
      for (size_t k = 0; k < copy.size(); ++k)
        if (copy[k] == pick) {
          copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(k));
          break;
        }
    }
  }

  static void AppendTwoDigits(std::string& sb, int64_t value);

  // The shared text builder of every text operation.
  inline static std::string strTremic;
};
