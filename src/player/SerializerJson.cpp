/*
 * Moves data between JSON and the objects that implement JsonDecode and JsonEncode. Decoding
 * parses text into m_JsonObject and calls JsonDecode, which can pull fields out with the typed
 * readers; encoding resets the working values and calls JsonEncode. The readers share one
 * contract: a missing key returns false and leaves the target alone, while a value that cannot be
 * converted throws JsonConvertError. The StartJsonDecode methods turn that error into a logged
 * warning and false, whereas DecodeOrThrow lets it out.
 */
#include "player/SerializerJson.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/log.h"

namespace {

constexpr const char* kParseWarning = "Unable to parse jsonObject";
// Deeper documents are refused before parsing: writing them out again would recurse that deep.
constexpr int kMaxDepth = 256;

// Being noreturn, it lets the readers end a branch here without returning a value.
[[noreturn]] void Fail(std::string_view name) { throw JsonConvertError("cannot convert key " + std::string(name)); }

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole number: blanks around, an optional sign, decimal digits only.
bool ParseWhole(std::string_view s, int64_t& out) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  uint64_t magnitude = 0;
  // Read as unsigned, so a second sign as in "--5" is refused and the magnitude of the smallest
  // int64 still fits. The end check below rejects leftovers such as the ".5" of "12.5".
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if (negative) {
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) return false;
    // The smallest int64 has magnitude 9223372036854775808, one more than the largest positive
    // value, so it cannot be made by negating an int64 and is returned directly.
    out = magnitude == static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
              ? std::numeric_limits<int64_t>::min()
              : -static_cast<int64_t>(magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

// A floating number: blanks around, a sign, digits with group commas, a point and an exponent.
bool ParseFloating(std::string_view s, double& out) {
  s = Trim(s);
  // A copy that from_chars can read, since that accepts neither a leading plus nor group commas: "
  // +1,234.5e3 " becomes "1234.5e3" and gives 1234500.
  std::string clean;
  clean.reserve(s.size());
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean.push_back('-');
    ++i;
  }
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      clean.push_back(c);
      // Commas count only after a first digit and before the point. Their spacing is not checked,
      // so "1,2,3" reads as 123.
      digits = true;
    } else if (c == ',' && !point && digits) {
      continue;
    } else if (c == '.' && !point) {
      clean.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  // Refuses an empty text, a lone sign or point, and words such as "NaN". Both ".5" and "5." pass.
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    clean.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean.push_back(s[i++]);
    bool expDigits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      clean.push_back(s[i]);
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  // Whatever stopped the digit loop and was not an exponent is still unread here, so "12px" fails.
  if (i != s.size()) return false;
  double v = 0;
  auto [p, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  // A number too large for a double, such as "1e999", is reported by from_chars as out of range
  // and fails as well.
  if (ec != std::errc() || p != clean.data() + clean.size()) return false;
  out = v;
  return true;
}

// Any present value as a 64-bit integer within [lo, hi].
bool ToWhole(const JsonObject& v, int64_t lo, int64_t hi, int64_t& out) {
  int64_t n = 0;
  switch (v.type()) {
    case JsonObject::value_t::number_integer:
      n = v.get<int64_t>();
      break;
    case JsonObject::value_t::number_unsigned: {
      uint64_t u = v.get<uint64_t>();
      // Checked before the cast, which would otherwise turn a huge unsigned value into a negative
      // one.
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
      n = static_cast<int64_t>(u);
      break;
    }
    case JsonObject::value_t::number_float: {
      double d = v.get<double>();
      // NaN would pass both range comparisons below, as each is false for it, and then reach a
      // cast with no defined result.
      if (!std::isfinite(d)) return false;
      d = std::nearbyint(d);  // ties to even
      // The range applies to the rounded value: for a uint8_t target 255.4 becomes 255 and fits,
      // 255.5 becomes 256 and is refused.
      if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return false;
      // For an int64 target, hi becomes 2^63 when converted to double, so 2^63 itself passes the
      // line above. Casting it would be undefined, hence this separate limit.
      if (d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return false;
      n = static_cast<int64_t>(d);
      break;
    }
    case JsonObject::value_t::boolean:
      n = v.get<bool>() ? 1 : 0;
      break;
    case JsonObject::value_t::string:
      if (!ParseWhole(v.get_ref<const std::string&>(), n)) return false;
      break;
    default:
      return false;
  }
  // The range check for integers, booleans and strings, which reach this point unchecked. out is
  // written only on success.
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// Null, arrays and objects are refused. Only the string branch can leave a number unread, under
// the rules of ParseFloating.
bool ToFloating(const JsonObject& v, double& out) {
  switch (v.type()) {
    case JsonObject::value_t::number_integer:
    case JsonObject::value_t::number_unsigned:
    case JsonObject::value_t::number_float:
      out = v.get<double>();
      return true;
    case JsonObject::value_t::boolean:
      out = v.get<bool>() ? 1 : 0;
      return true;
    case JsonObject::value_t::string:
      return ParseFloating(v.get_ref<const std::string&>(), out);
    default:
      return false;
  }
}

// Null both for a missing key and for a value that is no object, so readers treat the two alike. A
// key holding JSON null is found. The pointer refers into obj and must not outlive it or a change
// to it.
const JsonObject* Find(const JsonObject& obj, std::string_view name) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(name);
  return it == obj.end() ? nullptr : &*it;
}

// The limits of the target type are the accepted range, so 300 read into a uint8_t throws instead
// of wrapping to 44, and value keeps what it had.
template <class Int>
bool ReadWhole(const JsonObject& obj, std::string_view name, Int& value) {
  const JsonObject* v = Find(obj, name);
  if (!v) return false;
  int64_t n = 0;
  if (!ToWhole(*v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), n)) Fail(name);
  value = static_cast<Int>(n);
  return true;
}

// Nesting depth of a JSON text, strings skipped; stops counting once past the limit.
bool WithinDepth(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets inside strings are not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // 256 open levels pass and the 257th is refused. Unbalanced closing brackets are left for
      // the parser to reject.
      if (++depth > kMaxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

// ---- parsing and text ----

JsonObject SerializerJson::ParseText(std::string_view text) {
  // Must come before the parse, so that a too deeply nested value is never built.
  if (!WithinDepth(text)) throw JsonConvertError("JSON nested too deeply");
  try {
    return JsonObject::parse(text.begin(), text.end());
  } catch (const JsonObject::exception& e) {
    // Library exceptions are converted here, so callers have a single error type to catch.
    throw JsonConvertError(e.what());
  }
}

JsonObject SerializerJson::ParseObject(std::string_view text) {
  JsonObject v = ParseText(text);
  // Texts such as "5" or "[1]" are valid JSON but have no keys to read, so they are refused.
  if (!v.is_object()) throw JsonConvertError("JSON text is not an object");
  return v;
}

std::string SerializerJson::ToText(const JsonObject& value) {
  // Indents by two spaces and leaves non-ASCII characters unescaped. The replace handler writes
  // U+FFFD for invalid UTF-8, where the default handler would throw.
  return value.dump(2, ' ', false, JsonObject::error_handler_t::replace);
}

// A string comes back without quotes or escapes and null as an empty text; containers, integers
// and booleans come back as JSON text.
std::string SerializerJson::TokenText(const JsonObject& value) {
  switch (value.type()) {
    case JsonObject::value_t::null:
    case JsonObject::value_t::discarded:
      return {};
    case JsonObject::value_t::string:
      return value.get<std::string>();
    case JsonObject::value_t::number_float: {
      char buf[32];
      // Gives the shortest text that reads back as the same double, so 1.0 becomes "1" where the
      // JSON writer gives "1.0". 32 characters are enough for any double.
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value.get<double>());
      return ec == std::errc() ? std::string(buf, p) : ToText(value);
    }
    default:
      return ToText(value);
  }
}

// ---- decode ----

void SerializerJson::DecodeOrThrow(std::string_view text) {
  // A text that fails to parse leaves the previous m_JsonObject in place. If JsonDecode fails
  // later, the new one stays, and fields already read are not rolled back.
  m_JsonObject = ParseObject(text);
  try {
    JsonDecode();
  } catch (const JsonObject::exception& e) {
    throw JsonConvertError(e.what());
  }
}

bool SerializerJson::StartJsonDecode(std::string_view text) {
  // An empty text counts as nothing to decode and gives false without a warning.
  if (text.empty()) return false;
  try {
    DecodeOrThrow(text);
  } catch (const JsonConvertError&) {
    engine::LogWarning(kParseWarning);
    return false;
  }
  return true;
}

bool SerializerJson::StartJsonDecodeToken(const JsonObject& token) {
  if (token.is_object()) {
    // The same as going through its text, without writing and parsing it again.
    m_JsonObject = token;
    try {
      JsonDecode();
    } catch (const JsonConvertError&) {
      engine::LogWarning(kParseWarning);
      return false;
    } catch (const JsonObject::exception&) {
      engine::LogWarning(kParseWarning);
      return false;
    }
    return true;
  }
  // Covers a token that is a string holding JSON text, which is unwrapped and parsed. Null becomes
  // an empty text and so gives false without a warning.
  const std::string text = TokenText(token);
  return StartJsonDecode(std::string_view(text));
}

bool SerializerJson::DecodeNested(SerializerJson& child, const JsonObject& token) {
  // Outside the try on purpose of the contract: a token that is not an object and whose text is
  // not one either, null included, throws to the caller. Only a failure inside the child's own
  // JsonDecode is logged and returned as false.
  child.m_JsonObject = token.is_object() ? token : ParseObject(TokenText(token));
  try {
    child.JsonDecode();
  } catch (const JsonConvertError&) {
    engine::LogWarning(kParseWarning);
    return false;
  } catch (const JsonObject::exception&) {
    engine::LogWarning(kParseWarning);
    return false;
  }
  return true;
}

// ---- encode ----

JsonObject& SerializerJson::StartJsonEncode() {
  // Values left by an earlier encode would otherwise show up in this one. The pooled arrays and
  // objects are emptied in place, and the indexes go back to 0 so that the same slots are handed
  // out again.
  m_JsonObject = JsonObject::object();
  m_TempJsonArray = nullptr;
  m_TempJsonInfo = nullptr;
  for (auto& a : m_listJsonArray) a = JsonObject::array();
  for (auto& o : m_listJsonInfo) o = JsonObject::object();
  m_nJsonArrayIndex = 0;
  m_nJsonInfoIndex = 0;
  return JsonEncode();
}

std::string SerializerJson::StartJsonEncodeToString() { return ToText(StartJsonEncode()); }

std::string SerializerJson::GetJsonString() const { return ToText(m_JsonObject); }

// Hands out each slot once per encode and adds one only when the pool runs out: after an encode
// that used two arrays, the third request of the next one grows it. The slots are empty only
// because StartJsonEncode cleared them, so the index must not be rewound elsewhere.
JsonObject& SerializerJson::GetNextJsonArray() {
  if (static_cast<size_t>(m_nJsonArrayIndex) >= m_listJsonArray.size()) m_listJsonArray.push_back(JsonObject::array());
  return m_listJsonArray[static_cast<size_t>(m_nJsonArrayIndex++)];
}

// Works as GetNextJsonArray does, with its own pool and index for objects.
JsonObject& SerializerJson::GetNextJsonInfo() {
  if (static_cast<size_t>(m_nJsonInfoIndex) >= m_listJsonInfo.size()) m_listJsonInfo.push_back(JsonObject::object());
  return m_listJsonInfo[static_cast<size_t>(m_nJsonInfoIndex++)];
}

// ---- typed readers ----

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, std::string& value) {
  const JsonObject* v = Find(obj, name);
  if (!v) return false;
  // Accepts a value of any type: 5 gives "5", and null gives an empty string while still returning
  // true.
  value = TokenText(*v);
  return true;
}

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, int32_t& value) {
  return ReadWhole(obj, name, value);
}

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, int64_t& value) {
  return ReadWhole(obj, name, value);
}

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, uint8_t& value) {
  return ReadWhole(obj, name, value);
}

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, double& value) {
  const JsonObject* v = Find(obj, name);
  if (!v) return false;
  double d = 0;
  // Infinity is refused even when the JSON value already holds it. The local d keeps value
  // unchanged when this throws.
  if (!ToFloating(*v, d) || std::isinf(d)) Fail(name);
  value = d;
  return true;
}

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, float& value) {
  const JsonObject* v = Find(obj, name);
  if (!v) return false;
  double d = 0;
  if (!ToFloating(*v, d) || std::isinf(d)) Fail(name);
  // A finite double outside float's range has no defined conversion, so 1e39 throws here instead
  // of reaching the cast.
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) Fail(name);
  value = static_cast<float>(d);
  return true;
}

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, bool& value) {
  const JsonObject* v = Find(obj, name);
  if (!v) return false;
  switch (v->type()) {
    case JsonObject::value_t::boolean:
      value = v->get<bool>();
      return true;
    case JsonObject::value_t::number_integer:
    case JsonObject::value_t::number_unsigned:
    case JsonObject::value_t::number_float:
      // Any nonzero number is true, 0.5 included. Strings are stricter: only the two words count,
      // so "1" in quotes throws.
      value = v->get<double>() != 0;
      return true;
    case JsonObject::value_t::string: {
      std::string_view s = Trim(v->get_ref<const std::string&>());
      // Setting bit 0x20 turns an ASCII capital into its small letter, as 'T' (0x54) into 't'
      // (0x74), so word must be given in lower case.
      auto equalsNoCase = [&](std::string_view word) {
        if (s.size() != word.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
          if ((s[i] | 0x20) != word[i]) return false;
        return true;
      };
      if (equalsNoCase("true")) {
        value = true;
        return true;
      }
      if (equalsNoCase("false")) {
        value = false;
        return true;
      }
      Fail(name);
    }
    default:
      Fail(name);
  }
}

bool SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name, engine::DateTime& value) {
  const JsonObject* v = Find(obj, name);
  if (!v) return false;
  engine::DateTime d;
  // Only strings are tried as dates; a number or null throws. Parsing into a local leaves value
  // untouched on failure.
  if (!v->is_string() || !engine::DateTime::TryParse(v->get_ref<const std::string&>(), d)) Fail(name);
  value = d;
  return true;
}

// The member forms read from m_JsonObject, the object being decoded, and follow the same rules as
// the static ones.
bool SerializerJson::GetJsonObjectValue(std::string_view name, std::string& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}
bool SerializerJson::GetJsonObjectValue(std::string_view name, int32_t& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}
bool SerializerJson::GetJsonObjectValue(std::string_view name, int64_t& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}
bool SerializerJson::GetJsonObjectValue(std::string_view name, uint8_t& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}
bool SerializerJson::GetJsonObjectValue(std::string_view name, float& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}
bool SerializerJson::GetJsonObjectValue(std::string_view name, double& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}
bool SerializerJson::GetJsonObjectValue(std::string_view name, bool& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}
bool SerializerJson::GetJsonObjectValue(std::string_view name, engine::DateTime& value) const {
  return GetJsonObjectValue(m_JsonObject, name, value);
}

namespace {

// A one-key object around a value, so single values go through the same readers.
template <class T>
T ConvertSingle(const JsonObject& value) {
  // The key is present by construction, so the reader either fills out or throws, and the default
  // T{} is never returned as a substitute. The error text names the key "value", not the place the
  // value came from.
  JsonObject holder = JsonObject::object();
  holder["value"] = value;
  T out{};
  SerializerJson::GetJsonObjectValue(holder, "value", out);
  return out;
}

}  // namespace

// These four throw JsonConvertError for null as well as for a value of the wrong form or range.
int32_t SerializerJson::ToInt32(const JsonObject& value) { return ConvertSingle<int32_t>(value); }
int64_t SerializerJson::ToInt64(const JsonObject& value) { return ConvertSingle<int64_t>(value); }
double SerializerJson::ToDouble(const JsonObject& value) { return ConvertSingle<double>(value); }
bool SerializerJson::ToBool(const JsonObject& value) { return ConvertSingle<bool>(value); }

std::string SerializerJson::GetJsonObjectValue(const JsonObject& obj, std::string_view name) {
  const JsonObject* v = Find(obj, name);
  // A missing key, null and an empty string all give the same empty result; the form returning
  // bool tells a missing key apart.
  return v ? TokenText(*v) : std::string();
}

std::string SerializerJson::GetJsonObjectValue(std::string_view name) const {
  return GetJsonObjectValue(m_JsonObject, name);
}

// Accepts an array or a string holding the text of one, such as "[1,2]", and returns a copy. A
// missing key, null or an empty string gives none; anything else throws, either while parsing or
// because the result is no array.
std::optional<JsonObject> SerializerJson::GetJsonArrayValue(const JsonObject& obj, std::string_view name) {
  const JsonObject* v = Find(obj, name);
  if (!v) return std::nullopt;
  if (v->is_array()) return *v;
  std::string text = TokenText(*v);
  if (text.empty()) return std::nullopt;
  JsonObject parsed = ParseText(text);
  if (!parsed.is_array()) Fail(name);
  return parsed;
}

std::optional<JsonObject> SerializerJson::GetJsonArrayValue(std::string_view name) const {
  return GetJsonArrayValue(m_JsonObject, name);
}
