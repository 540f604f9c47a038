// Text to enumeration: a member name matched without regard to case, or a decimal number that fits the
// enumeration's underlying type. Anything else raises an error.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "data/rtDataEnumInfo.h"
#include "data/rtDataException.h"

struct dataStringToenum {
  template <class T>
  static T GetStringToEnum(std::string_view text) {
    const rtEnumInfo& info = rtEnumInfo::Of<T>();
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && (s.front() == '-' || s.front() == '+' || (s.front() >= '0' && s.front() <= '9'))) {
      std::string_view digits = s.front() == '+' ? s.substr(1) : s;
      long long v = 0;
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
      if (ec == std::errc() && p == digits.data() + digits.size()) {
        if (!info.Fits(v))
          throw rtDataException("Value was either too large or too small for the type " + info.name() + ": " +
                                std::string(text));
        return static_cast<T>(v);
      }
    }
    if (auto v = info.ValueOf(s, true)) return static_cast<T>(*v);
    throw rtDataException("Requested value '" + std::string(text) + "' was not found in " + info.name() + ".");
  }
};
