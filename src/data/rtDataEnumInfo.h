// Member names and values of the design-data enumerations, written once with the enumeration itself:
//
//   struct CommDefine { RTDATA_ENUM(ViewType, int32_t, VT_Top = 0, VT_Side = 1) };
//
// declares `enum class ViewType : int32_t` and a hidden friend `rtEnumInfoOf(ViewType)` that returns the
// parsed member list, found by argument-dependent lookup from `rtEnumInfo::Of<T>()`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class rtEnumInfo {
 public:
  struct Member {
    std::string name;
    int64_t value;
  };

  // `members` is the enumeration's member list as written: "A = 1, B = 2".
  rtEnumInfo(const char* name, int width, bool isSigned, const char* members);

  const std::string& name() const { return m_name; }
  int width() const { return m_width; }  // bytes of the underlying type
  bool isSigned() const { return m_signed; }
  const std::vector<Member>& members() const { return m_members; }

  // The member with that value, or null.
  const std::string* NameOf(int64_t value) const;
  // The value of a member name, matched exactly or without regard to ASCII case.
  std::optional<int64_t> ValueOf(std::string_view name, bool ignoreCase) const;
  // Whether the underlying type holds the number.
  bool Fits(int64_t value) const;
  // The member's name, or the number in decimal when no member has it.
  std::string Describe(int64_t value) const;

  template <class T>
  static const rtEnumInfo& Of() {
    return rtEnumInfoOf(T{});
  }

 private:
  std::string m_name;
  int m_width;
  bool m_signed;
  std::vector<Member> m_members;
};

#define RTDATA_ENUM(Name, Underlying, ...)                                                         \
  enum class Name : Underlying { __VA_ARGS__ };                                                    \
  friend const rtEnumInfo& rtEnumInfoOf(Name) {                                                    \
    static const rtEnumInfo info(#Name, sizeof(Underlying), std::is_signed_v<Underlying>, #__VA_ARGS__); \
    return info;                                                                                   \
  }

// The same for an enumeration at namespace scope.
#define RTDATA_ENUM_GLOBAL(Name, Underlying, ...)                                                  \
  enum class Name : Underlying { __VA_ARGS__ };                                                    \
  inline const rtEnumInfo& rtEnumInfoOf(Name) {                                                    \
    static const rtEnumInfo info(#Name, sizeof(Underlying), std::is_signed_v<Underlying>, #__VA_ARGS__); \
    return info;                                                                                   \
  }

// Name of a value: the member's name, or the number in decimal.
template <class T>
std::string rtEnumName(T value) {
  return rtEnumInfo::Of<T>().Describe(static_cast<int64_t>(value));
}
