// Base of every JSON record: the player record and its sub-records, the server's requests and replies, the
// event notices and the shop rows. A record holds its fields as members, writes them into its document in a
// fixed key order (JsonEncode) and reads them back from a parsed document (JsonDecode).
//
// Reading is lenient, as the server's replies need: an absent key leaves its field as it was; numbers and
// booleans are also accepted as strings; a list key may hold the array or a string holding the array's JSON
// text. A present value that cannot be converted ends the decode of the whole record: StartJsonDecode logs
// "Unable to parse jsonObject" and returns false, the fields read before it keeping their new values.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/datetime.h"

// The document model: objects keep their keys in insertion order, which is the wire order of a record.
using JsonObject = nlohmann::ordered_json;

// Thrown by the typed readers (and by nested decodes) when a present value cannot be converted; the decode
// entry points catch it. Derived records let it pass.
class JsonConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SerializerJson {
 public:
  SerializerJson() = default;
  SerializerJson(const SerializerJson&) = default;
  SerializerJson& operator=(const SerializerJson&) = default;
  virtual ~SerializerJson() = default;

  // Adds the record's keys to m_JsonObject in the record's order and returns it.
  virtual JsonObject& JsonEncode() = 0;
  // Reads the record's fields from m_JsonObject; throws JsonConvertError on a value that cannot be converted.
  virtual void JsonDecode() = 0;

  // Parses the text as a JSON object and decodes it. The empty text returns false at once, logging nothing.
  bool StartJsonDecode(std::string_view text);
  // The same for an already parsed value, taken through its text reading (so a string holding an object's
  // JSON text decodes like the object).
  // (A template so that texts never convert to a JSON string value.)
  template <std::same_as<JsonObject> T>
  bool StartJsonDecode(const T& token) {
    return StartJsonDecodeToken(token);
  }

  // Empties the document and the pooled containers, then runs JsonEncode.
  JsonObject& StartJsonEncode();
  // StartJsonEncode, then the document's text in the indented form.
  std::string StartJsonEncodeToString();
  // The current document's text without encoding.
  std::string GetJsonString() const;

  // Empty nested containers for use inside JsonEncode, reused from one encode to the next.
  JsonObject& GetNextJsonArray();
  JsonObject& GetNextJsonInfo();

  // Typed readers of the record's own document. True when the key was present and read; false when it is
  // absent (the value untouched); JsonConvertError when present and not convertible.
  bool GetJsonObjectValue(std::string_view name, std::string& value) const;
  bool GetJsonObjectValue(std::string_view name, int32_t& value) const;
  bool GetJsonObjectValue(std::string_view name, int64_t& value) const;
  bool GetJsonObjectValue(std::string_view name, uint8_t& value) const;
  bool GetJsonObjectValue(std::string_view name, float& value) const;
  bool GetJsonObjectValue(std::string_view name, double& value) const;
  bool GetJsonObjectValue(std::string_view name, bool& value) const;
  bool GetJsonObjectValue(std::string_view name, engine::DateTime& value) const;

  // The same readers over any object.
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, std::string& value);
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, int32_t& value);
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, int64_t& value);
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, uint8_t& value);
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, float& value);
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, double& value);
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, bool& value);
  static bool GetJsonObjectValue(const JsonObject& obj, std::string_view name, engine::DateTime& value);

  // A single value (an array element) converted as the typed readers convert a key's value; throws
  // JsonConvertError when it cannot be.
  static int32_t ToInt32(const JsonObject& value);
  static int64_t ToInt64(const JsonObject& value);
  static double ToDouble(const JsonObject& value);
  static bool ToBool(const JsonObject& value);

  // The key's text reading, or the empty text when it is absent.
  std::string GetJsonObjectValue(std::string_view name) const;
  static std::string GetJsonObjectValue(const JsonObject& obj, std::string_view name);

  // The key as an array: none when the key is absent, null or holds an empty text; the array itself, or the
  // array parsed from a string holding its JSON text; JsonConvertError for anything else.
  std::optional<JsonObject> GetJsonArrayValue(std::string_view name) const;
  static std::optional<JsonObject> GetJsonArrayValue(const JsonObject& obj, std::string_view name);

  // The text reading of a value: a string's characters, an array's or object's indented JSON text, a
  // number's or boolean's text, the empty text for null.
  static std::string TokenText(const JsonObject& value);
  // The indented text form of a document: two spaces per level, one member or element per line.
  static std::string ToText(const JsonObject& value);
  // Parses a JSON text; throws JsonConvertError when it is not JSON.
  static JsonObject ParseText(std::string_view text);
  // Parses a JSON text that must be an object; throws JsonConvertError otherwise.
  static JsonObject ParseObject(std::string_view text);

  // Decodes a nested record from an element inside this record's JsonDecode. The element must be an object
  // or a string holding an object's JSON text; anything else (null and the empty text included) is not valid
  // JSON and ends this record's decode (JsonConvertError). A value inside the element that cannot be
  // converted ends only the child's decode: it logs the warning, keeps what it read and returns false, and
  // this record's decode goes on.
  static bool DecodeNested(SerializerJson& child, const JsonObject& token);

  // Builds a value for a date field: its ISO 8601 text.
  static JsonObject DateValue(engine::DateTime value) { return value.ToIsoString(); }

  JsonObject m_JsonObject = JsonObject::object();
  std::vector<JsonObject> m_listJsonArray;
  int32_t m_nJsonArrayIndex = 0;
  std::vector<JsonObject> m_listJsonInfo;
  int32_t m_nJsonInfoIndex = 0;
  // Work slots of a derived record while it writes or reads one nested array or object; emptied (null) at
  // the start of each encode.
  JsonObject m_TempJsonArray;
  JsonObject m_TempJsonInfo;

 private:
  bool StartJsonDecodeToken(const JsonObject& token);
  // Parses and decodes; throws JsonConvertError on any failure.
  void DecodeOrThrow(std::string_view text);
};
