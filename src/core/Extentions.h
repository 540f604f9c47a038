// Small operations on the basic types: text to value (0, false or the zero member when the text does not
// parse), the text builder's Clear, array comparison, rounding, colour packing, bytes and Unix time.
//
// Texts are read in the invariant form whatever the machine's locale. Integer types take optional blanks
// at both ends, an optional leading sign and decimal digits only. Floating types also take group commas
// after the first digit of the integer part, a decimal point and an exponent; "NaN" and "Infinity" do not
// parse. A value outside the type's range gives 0. The decimal type is core/Decimal.h.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/Decimal.h"
#include "engine/datetime.h"
#include "engine/math.h"

namespace engine {
class SkeletonAnimation;
class TrackEntry;
struct AnimationData;
}  // namespace engine

// Names of an enumeration's members, for Extentions::ToEnum. Specialise next to the enumeration:
//   template <> struct EnumNames<MyEnum> {
//     static constexpr EnumMember<MyEnum> members[] = {{"A", MyEnum::A}, {"B", MyEnum::B}};
//   };
template <class T>
struct EnumMember {
  std::string_view name;
  T value;
};
template <class T>
struct EnumNames;

// How a value exactly half way between two candidates is rounded.
enum class MidpointRounding { ToEven = 0, AwayFromZero = 1 };

class Extentions {
 public:
  using Vector2 = engine::Vector2;
  using Vector3 = engine::Vector3;
  using Vector4 = engine::Vector4;
  using Color = engine::Color;
  using Color32 = engine::Color32;

  // ---- Text to value ----

  // True for "true", false for anything else; letter case and surrounding blanks do not matter.
  static bool ToBool(std::string_view value);
  static bool ToBool(int32_t value) { return value != 0; }
  static uint8_t ToByte(std::string_view value);
  // The character's code; throws std::overflow_error above 255.
  static uint8_t ToByte(char16_t value);
  static int8_t ToSByte(std::string_view value);
  static int16_t ToShort(std::string_view value);
  static uint16_t ToUShort(std::string_view value);
  static int32_t ToInt(std::string_view value);
  static uint32_t ToUInt(std::string_view value);
  static int64_t ToLong(std::string_view value);
  static uint64_t ToULong(std::string_view value);
  static float ToFloat(std::string_view value);
  static double ToDouble(std::string_view value);
  // Blanks, a sign, digits with group commas and a decimal point, no exponent; decimals beyond the 28 to 29
  // significant digits that fit are rounded half to even; a whole part beyond 96 bits gives 0.
  static Decimal ToDecimal(std::string_view value);
  // Whether the text parses as a double.
  static bool IsNumber(std::string_view value);

  // The member whose name equals the text exactly, else the zero value.
  template <class T>
  static T ToEnum(std::string_view value) {
    if (value.empty()) return T{};
    for (const EnumMember<T>& m : EnumNames<T>::members)
      if (m.name == value) return m.value;
    return T{};
  }
  // The member with that value when T defines one, else the zero value.
  template <class T>
  static T ToEnum(int32_t value) {
    for (const EnumMember<T>& m : EnumNames<T>::members)
      if (static_cast<int32_t>(m.value) == value) return m.value;
    return T{};
  }

  template <class T>
  static bool Contains(const std::vector<T>& array, const T& t) {
    for (const T& e : array)
      if (e == t) return true;
    return false;
  }

  // Empties a text builder and keeps its capacity.
  static void Clear(std::string& sb) { sb.clear(); }

  // ---- Array comparison, for every integer type, float, double and Decimal: -1 for an absent b or a
  // longer a, 1 for a shorter a, else the first differing pair decides (1 when a's element is the greater);
  // 0 when nothing differs. ----
  template <class T>
  static int CompareTo(const std::vector<T>& a, const std::vector<T>* b) {
    if (!b) return -1;
    if (a.size() > b->size()) return -1;
    if (a.size() < b->size()) return 1;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] > (*b)[i]) return 1;
      if (a[i] < (*b)[i]) return -1;
    }
    return 0;
  }
  template <class T>
  static int CompareTo(const std::vector<T>& a, const std::vector<T>& b) {
    return CompareTo(a, &b);
  }

  // ---- Rounding (in double; digits limited to 0 to 15) ----

  static float Round(float f) { return Round(f, 0, MidpointRounding::ToEven); }
  static float Round(float f, int digits) { return Round(f, digits, MidpointRounding::ToEven); }
  static float Round(float f, MidpointRounding mode) { return Round(f, 0, mode); }
  static float Round(float f, int digits, MidpointRounding mode);
  static Vector2 Round(Vector2 v) { return Round(v, 0, MidpointRounding::ToEven); }
  static Vector2 Round(Vector2 v, int digits) { return Round(v, digits, MidpointRounding::ToEven); }
  static Vector2 Round(Vector2 v, MidpointRounding mode) { return Round(v, 0, mode); }
  static Vector2 Round(Vector2 v, int digits, MidpointRounding mode) {
    return {Round(v.x, digits, mode), Round(v.y, digits, mode)};
  }
  static Vector3 Round(Vector3 v) { return Round(v, 0, MidpointRounding::ToEven); }
  static Vector3 Round(Vector3 v, int digits) { return Round(v, digits, MidpointRounding::ToEven); }
  static Vector3 Round(Vector3 v, MidpointRounding mode) { return Round(v, 0, mode); }
  static Vector3 Round(Vector3 v, int digits, MidpointRounding mode) {
    return {Round(v.x, digits, mode), Round(v.y, digits, mode), Round(v.z, digits, mode)};
  }
  static Vector4 Round(Vector4 v) { return Round(v, 0, MidpointRounding::ToEven); }
  static Vector4 Round(Vector4 v, int digits) { return Round(v, digits, MidpointRounding::ToEven); }
  static Vector4 Round(Vector4 v, MidpointRounding mode) { return Round(v, 0, mode); }
  static Vector4 Round(Vector4 v, int digits, MidpointRounding mode) {
    return {Round(v.x, digits, mode), Round(v.y, digits, mode), Round(v.z, digits, mode), Round(v.w, digits, mode)};
  }

  // ---- Vector sums ----

  static Vector2 Add(Vector2 v, float x, float y) { return {v.x + x, v.y + y}; }
  static Vector3 Add(Vector3 v, float x, float y, float z) { return {v.x + x, v.y + y, v.z + z}; }
  static Vector4 Add(Vector4 v, float x, float y, float z, float w) { return {v.x + x, v.y + y, v.z + z, v.w + w}; }

  // ---- Colours ----

  static Color ToColor(Color32 color) { return Color::FromColor32(color); }
  // Each channel times 255, rounded half to even; throws std::overflow_error outside 0 to 255.
  static Color32 ToColor32(Color color);
  // Packed red 24-31, green 16-23, blue 8-15, alpha 0-7.
  static Color32 ToRGBA32(uint32_t value);
  static Color ToRGBA(uint32_t value) { return ToColor(ToRGBA32(value)); }
  // Packed alpha 24-31, red 16-23, green 8-15, blue 0-7.
  static Color32 ToARGB32(uint32_t value);
  static Color ToARGB(uint32_t value) { return ToColor(ToARGB32(value)); }
  // Red, green and blue in upper-case hexadecimal without padding ("{0:X}{1:X}{2:X}").
  static std::string ToHexString(Color32 color);
  static std::string ToHexString(Color color) { return ToHexString(ToColor32(color)); }

  // ---- Clip animation (an animation's data played on track 0 of a model) ----

  // Adds the clip to the model under its name when the model has no animation of that name, then plays
  // it by that name; false when it could not play. A missing clip is logged as an error and gives false.
  static bool Play(engine::SkeletonAnimation* animation, const engine::AnimationData* clip);
  // Whether the model has an animation of the clip's name and that one is playing on track 0.
  static bool IsPlaying(const engine::SkeletonAnimation* animation, const engine::AnimationData* clip);
  // The entry playing the clip's name on track 0, or null (also for a missing clip).
  static engine::TrackEntry* GetState(const engine::SkeletonAnimation* animation, const engine::AnimationData* clip);
  template <class T>
  static void SetDirty(T*) {}

  // ---- Bytes and time ----

  // UTF-8 bytes as text; an invalid sequence becomes U+FFFD.
  static std::string ByteToString(const std::vector<uint8_t>& strByte);
  static std::vector<uint8_t> StringToByte(std::string_view str) { return {str.begin(), str.end()}; }
  // 1970-01-01 00:00:00 plus the seconds, rounded to whole milliseconds; throws std::out_of_range for a
  // value that is not a number or lies beyond the representable dates.
  // The result is of no stated zone.
  static engine::DateTime ConvertFromUnixTimestamp(double timestamp);
  // The floor of the seconds from 1970-01-01 00:00:00 to the date (its zone is not considered).
  static double ConvertToUnixTimestamp(engine::DateTime date);
};
