/*
 * Holds typed preferences in a map in memory and converts them to and from JSON text. The
 * constructor loads the file once; after that the getters and setters touch only the map, and
 * changes reach the disk only through Save.
 */
#include "engine/prefs.h"

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

JsonPrefs::JsonPrefs(std::string path, Log* log) : m_path(std::move(path)) {
  if (m_path.empty()) return;
  std::string text;
  // A failed read leaves the map empty without a warning; only text that does not parse is logged.
  if (!ReadWholeFile(m_path, text)) return;
  if (!Parse(text) && log) log->Warning("prefs: ignoring unreadable preferences file " + m_path);
}

// Stored as {"key": {"i": 1}} / {"f": 0.5} / {"s": "text"} so the type survives a round trip.
bool JsonPrefs::Parse(std::string_view text) {
  // The last argument turns exceptions off, so bad syntax comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // Filled on the side, so a bad entry late in the text leaves the current values whole.
  std::map<std::string, Value, std::less<>> values;
  for (auto& [k, v] : j.items()) {
    if (!v.is_object() || v.size() != 1) return false;
    auto it = v.begin();
    if (it.key() == "i" && it->is_number_integer()) {
      auto n = it->get<int64_t>();
      // Checked at 64 bits before narrowing: 3000000000 makes the whole text fail instead of
      // wrapping to a negative int.
      if (n < INT32_MIN || n > INT32_MAX) return false;
      values.emplace(k, static_cast<int>(n));
    } else if (it.key() == "f" && it->is_number()) {
      // Whole numbers are accepted here too, so {"f": 2} loads as 2.0.
      values.emplace(k, it->get<float>());
    } else if (it.key() == "s" && it->is_string()) {
      values.emplace(k, it->get<std::string>());
    } else {
      return false;
    }
  }
  m_values = std::move(values);
  return true;
}

std::string JsonPrefs::Serialize() const {
  // Must start as an object: a default json value is null, and Parse would refuse what an empty
  // map then wrote.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : m_values) {
    if (auto* i = std::get_if<int>(&v)) j[k] = {{"i", *i}};
    else if (auto* f = std::get_if<float>(&v)) j[k] = {{"f", *f}};
    else j[k] = {{"s", std::get<std::string>(v)}};
  }
  return j.dump(1, '\t');
}

int JsonPrefs::GetInt(std::string_view key, int def) const {
  // The map's transparent comparison finds a string_view without building a string.
  auto it = m_values.find(key);
  if (it == m_values.end()) return def;
  auto* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float JsonPrefs::GetFloat(std::string_view key, float def) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return def;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string JsonPrefs::GetString(std::string_view key, std::string_view def) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::string(def);
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

// Replaces the stored type along with the value, so SetInt on a key that held a text makes it an
// int.
void JsonPrefs::SetInt(std::string_view key, int v) { m_values.insert_or_assign(std::string(key), v); }
void JsonPrefs::SetFloat(std::string_view key, float v) { m_values.insert_or_assign(std::string(key), v); }
void JsonPrefs::SetString(std::string_view key, std::string_view v) {
  m_values.insert_or_assign(std::string(key), std::string(v));
}
bool JsonPrefs::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }
void JsonPrefs::DeleteKey(std::string_view key) {
  auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
}
void JsonPrefs::DeleteAll() { m_values.clear(); }

bool JsonPrefs::Save() {
  // Without a path there is nothing to write, and that counts as success.
  if (m_path.empty()) return true;
  return WriteFileAtomic(m_path, Serialize());
}

}  // namespace engine
