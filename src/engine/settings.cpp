#include "engine/settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// The one table of defaults.
const std::pair<const char*, const char*> kDefaults[] = {
    {"app_id", "com.tremic.orbalt"},          // application identifier
    {"app_version", "1.0.0"},                 // application version
    {"device_model", "Headless"},
    {"data_dir", ""},                         // empty: $XDG_DATA_HOME/orbalt
    {"design_dir", ""},                       // compiled design tables; empty: the build tree's
    {"assets_dir", ""},                       // asset manifest folder; empty: the source tree's
    {"font_latin", ""},                       // window font file; empty: the fonts-dejavu-core one
    {"font_korean", ""},                      // window font for Hangul; empty: the fonts-nanum one
    {"server_url", "http://127.0.0.1:8080/"},  // game server base address
    {"request_timeout", "15"},                // seconds before a request without an answer fails
    {"reply_max_bytes", "4194304"},           // a reply body past this many bytes fails its request
    {"store_link", "https://store.example.com/details?id="},  // followed by the application identifier
    {"games_player_id", "local-player"},      // games-service stand-in identity
    {"games_player_name", "Pilot"},
    {"games_app_id", "local-games-app"},      // games-service application identifier
    {"games_leaderboard_id", "best_stage"},   // the leaderboard of the best stage reached
    {"games_silent_sign_in", "true"},         // stand-in: outcome of a silent sign-in (a remembered account)
    {"games_interactive_sign_in", "true"},    // stand-in: outcome of an interactive sign-in
    {"games_sign_in_delay", "0.5"},           // stand-in: seconds before a sign-in answers
    {"ads_app_id", "local-ads-app"},
    {"ads_unit_id", "local-rewarded-video"},
    {"ads_load_delay", "1"},                  // stand-in: seconds before a video load answers
    {"ads_load_fails", "false"},              // stand-in: loads answer "failed to load"
    {"ads_video_seconds", "5"},               // stand-in: length of a video
    {"ads_close_delay", "1"},                 // stand-in: seconds from the end (or an early close) to "closed"
    {"ads_video_outcome", "rewarded"},        // stand-in: "rewarded", "closed" (early), "left" or "failed"
    {"time_service_url", "http://127.0.0.1:8080/time"},  // web time service (not used by the game)
};
}  // namespace

Settings::Settings() {
  for (auto& [k, v] : kDefaults) m_values.emplace(k, v);
}

const std::string& Settings::Get(std::string_view key) const {
  static const std::string empty;
  auto it = m_values.find(key);
  return it == m_values.end() ? empty : it->second;
}

int Settings::GetInt(std::string_view key, int def) const {
  const std::string& s = Get(key);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return (ec == std::errc() && p == s.data() + s.size() && !s.empty()) ? v : def;
}

double Settings::GetDouble(std::string_view key, double def) const {
  const std::string& s = Get(key);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return (ec == std::errc() && p == s.data() + s.size() && !s.empty()) ? v : def;
}

bool Settings::GetBool(std::string_view key, bool def) const {
  const std::string& s = Get(key);
  if (s == "1" || s == "true" || s == "yes" || s == "on") return true;
  if (s == "0" || s == "false" || s == "no" || s == "off") return false;
  return def;
}

void Settings::Set(std::string_view key, std::string_view value) {
  m_values.insert_or_assign(std::string(key), std::string(value));
}

bool Settings::Has(std::string_view key) const { return m_values.find(key) != m_values.end(); }

bool Settings::LoadJson(std::string_view text, std::string* error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = "settings file is not a JSON object";
    return false;
  }
  std::map<std::string, std::string, std::less<>> next = m_values;
  for (auto& [k, v] : j.items()) {
    if (v.is_string()) next.insert_or_assign(k, v.get<std::string>());
    else if (v.is_boolean()) next.insert_or_assign(k, v.get<bool>() ? "true" : "false");
    else if (v.is_number()) next.insert_or_assign(k, v.dump());
    else {
      if (error) *error = "settings key \"" + k + "\" is not a text, number or boolean";
      return false;
    }
  }
  m_values = std::move(next);
  return true;
}

void Settings::LoadEnvironment() {
  for (auto& [k, v] : m_values) {
    std::string name = "ORBALT_";
    for (char c : k) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (const char* e = std::getenv(name.c_str())) v = e;
  }
}

}  // namespace engine
