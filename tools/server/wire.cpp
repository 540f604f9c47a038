/*
 * Converts request JSON into typed values and replies into JSON text, and translates between Unix
 * seconds and date text. ParseJson measures nesting before it parses. The Read functions look a
 * key up through Find and convert what they get, with nullopt standing for both a missing key and
 * an unusable value. ReadArray and AsObject go back through ParseJson when the value is a string.
 * DateText and ParseDate rest on a pair of day-count conversions that undo each other. No state is
 * kept between calls.
 */
#include "server/wire.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "server/limits.h"

namespace server {

// Json keeps insertion order, so "result" is written before "data". Strings in the reply must be
// valid UTF-8, because dump() throws on others.
std::string EnvelopeText(const Reply& reply) {
  Json env = Json::object();
  env["result"] = reply.result;
  env["data"] = reply.data;
  return env.dump();
}

namespace {

// The pointer refers into obj, so it must not outlive obj or a change to it. A key whose value is
// null still counts as found.
const Json* Find(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // from_chars takes a leading minus but no plus, so "+5" has to become "5" first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The number must use up the whole text: "12x" stops at the x and fails.
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool WithinDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[1]]" passes and "[[[" fails at its third bracket.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<Json> ParseJson(std::string_view text) {
  if (!WithinDepth(text, limits::kMaxJsonDepth)) return std::nullopt;
  // The last argument turns exceptions off; malformed text then comes back as a discarded value.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

std::optional<int64_t> ReadInt(const Json& obj, std::string_view key) {
  const Json* v = Find(obj, key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<int64_t>();
  if (v->is_number_unsigned()) {
    uint64_t u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v->is_number_float()) {
    double d = v->get<double>();
    // The bound lies just under 2^63 (about 9.22e18), beyond which the cast to int64_t would be
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
    // Rounds instead of truncating: 2.9999 gives 3. Under the default rounding mode ties go to
    // even, so 2.5 gives 2.
    return static_cast<int64_t>(std::nearbyint(d));
  }
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_string()) {
    int64_t out = 0;
    if (ParseNumber(v->get_ref<const std::string&>(), out)) return out;
  }
  return std::nullopt;
}

std::optional<double> ReadDouble(const Json& obj, std::string_view key) {
  const Json* v = Find(obj, key);
  if (!v) return std::nullopt;
  double d = 0;
  if (v->is_number()) d = v->get<double>();
  else if (v->is_boolean()) d = v->get<bool>() ? 1 : 0;
  else if (!v->is_string() || !ParseNumber(v->get_ref<const std::string&>(), d)) return std::nullopt;
  // from_chars reads "inf" and "nan" as valid doubles, so strings need this check too.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> ReadBool(const Json& obj, std::string_view key) {
  const Json* v = Find(obj, key);
  if (!v) return std::nullopt;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true") return true;
    if (s == "false") return false;
  }
  return std::nullopt;
}

std::optional<std::string> ReadText(const Json& obj, std::string_view key) {
  const Json* v = Find(obj, key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  // An explicit null reads as empty text, while a missing key gives nullopt.
  if (v->is_null()) return std::string();
  if (v->is_number() || v->is_boolean()) return v->dump();
  return std::nullopt;
}

std::optional<Json> ReadArray(const Json& obj, std::string_view key) {
  const Json* v = Find(obj, key);
  if (!v) return std::nullopt;
  if (v->is_array()) return *v;
  if (v->is_string()) {
    // WithinDepth skips string contents, so the embedded text gets a depth count of its own here.
    std::optional<Json> parsed = ParseJson(v->get_ref<const std::string&>());
    if (parsed && parsed->is_array()) return parsed;
  }
  return std::nullopt;
}

std::optional<Json> AsObject(const Json& value) {
  if (value.is_object()) return value;
  if (value.is_string()) {
    std::optional<Json> parsed = ParseJson(value.get_ref<const std::string&>());
    if (parsed && parsed->is_object()) return parsed;
  }
  return std::nullopt;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // falls in era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
  // 719468 gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The last term matters on the final day of an era, doe 146096: without it 146000 / 365 would
  // give year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string DateText(int64_t t) {
  // Rounds down for times before 1970, keeping secs within 0 to 86399: t = -1 gives day -1 and
  // second 86399, or 1969-12-31T23:59:59Z.
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  int64_t secs = t - days * 86400;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(y), m, d,
                static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                static_cast<long long>(secs % 60));
  return buf;
}

std::optional<int64_t> ParseDate(std::string_view s) {
  int y, mo, d, h, mi, se;
  // The length test must come before the separators are indexed; the evaluation order guarantees
  // that.
  if (!Digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != ' ') || !Digits(s, 11, 2, h) || s[13] != ':' ||
      !Digits(s, 14, 2, mi) || s[16] != ':' || !Digits(s, 17, 2, se))
    return std::nullopt;
  // Second 60 is let through for leap seconds and counts as the first second of the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return std::nullopt;
  size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {
    // Fraction digits are skipped, not rounded: "00:00:00.9" is still second 0.
    ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
  }
  int64_t offset = 0;
  if (pos < s.size()) {
    if (s[pos] == 'Z' && pos + 1 == s.size()) {
    } else if ((s[pos] == '+' || s[pos] == '-') && pos + 6 == s.size() && s[pos + 3] == ':') {
      int oh, om;
      if (!Digits(s, pos + 1, 2, oh) || !Digits(s, pos + 4, 2, om)) return std::nullopt;
      // The offset is subtracted below to reach UTC: 09:00:00+09:00 has offset 32400 and becomes
      // 00:00:00Z. Text with no zone is taken as UTC.
      offset = (oh * 3600 + om * 60) * (s[pos] == '+' ? 1 : -1);
    } else {
      return std::nullopt;
    }
  }
  return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + se -
         offset;
}

int64_t UnixSeconds(engine::SystemTime t) {
  // The cast truncates toward zero, so half a second before 1970 gives 0, not -1.
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace server
