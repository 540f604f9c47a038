/*
 * Reads and writes preferences through the running engine's store, under keys built by ConvertKey.
 * The bool and date calls go through the int and string ones, which deal with a missing engine:
 * reads then give the default and writes do nothing. The setters save right after the write. The
 * player key comes from a callback held here as process-wide state.
 */
#include "player/ClientPrefs.h"

#include "engine/engine.h"

namespace {

std::function<std::string()>& KeySource() {
  // Built on first use, so it exists for whichever caller comes first, even one that runs during
  // static initialization.
  static std::function<std::string()> source;
  return source;
}

engine::Prefs* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->platform().prefs : nullptr;
}

}  // namespace

void ClientPrefs::SetPlayerKeySource(std::function<std::string()> source) { KeySource() = std::move(source); }

std::string ClientPrefs::ConvertKey(std::string_view key) {
  // The source is asked at each call, so a changed player key counts at once. The slash is added
  // even after a key that ends in one: "abc/" and "vol" give "abc//vol".
  std::string out = KeySource() ? KeySource()() : std::string();
  out += '/';
  out += key;
  return out;
}

int ClientPrefs::GetInt(std::string_view key, int def) {
  engine::Prefs* p = Store();
  return p ? p->GetInt(ConvertKey(key), def) : def;
}

float ClientPrefs::GetFloat(std::string_view key, float def) {
  engine::Prefs* p = Store();
  return p ? p->GetFloat(ConvertKey(key), def) : def;
}

std::string ClientPrefs::GetString(std::string_view key, std::string_view def) {
  engine::Prefs* p = Store();
  return p ? p->GetString(ConvertKey(key), def) : std::string(def);
}

bool ClientPrefs::GetBool(std::string_view key, bool def) { return GetInt(key, def ? 1 : 0) != 0; }

engine::DateTime ClientPrefs::GetDateTime(std::string_view key, engine::DateTime def) {
  const std::string defText = def.ToGeneralString();
  engine::DateTime out;
  if (engine::DateTime::TryParse(GetString(key, defText), out)) return out;
  // Reached when the stored text does not parse; the default's text is parsed over whatever the
  // failed attempt left in out.
  engine::DateTime::TryParse(defText, out);
  return out;
}

void ClientPrefs::SetInt(std::string_view key, int value) {
  if (engine::Prefs* p = Store()) {
    p->SetInt(ConvertKey(key), value);
    p->Save();
  }
}

void ClientPrefs::SetFloat(std::string_view key, float value) {
  if (engine::Prefs* p = Store()) {
    p->SetFloat(ConvertKey(key), value);
    p->Save();
  }
}

void ClientPrefs::SetString(std::string_view key, std::string_view value) {
  if (engine::Prefs* p = Store()) {
    p->SetString(ConvertKey(key), value);
    p->Save();
  }
}

void ClientPrefs::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

void ClientPrefs::SetDateTime(std::string_view key, engine::DateTime value) { SetString(key, value.ToGeneralString()); }

bool ClientPrefs::HasKey(std::string_view key) {
  engine::Prefs* p = Store();
  return p && p->HasKey(ConvertKey(key));
}

void ClientPrefs::DeleteKey(std::string_view key) {
  if (engine::Prefs* p = Store()) p->DeleteKey(ConvertKey(key));
}

void ClientPrefs::Save() {
  if (engine::Prefs* p = Store()) p->Save();
}
