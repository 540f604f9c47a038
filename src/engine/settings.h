// Application settings: defaults in code (settings.cpp, the one table of them), overridden in turn by a
// settings file (a flat JSON object), the environment (ORBALT_ + the key in upper case) and the command line.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  Settings();  // the defaults

  const std::string& Get(std::string_view key) const;  // empty for an unknown key
  int GetInt(std::string_view key, int def = 0) const;
  double GetDouble(std::string_view key, double def = 0) const;
  bool GetBool(std::string_view key, bool def = false) const;
  void Set(std::string_view key, std::string_view value);
  bool Has(std::string_view key) const;

  // Values of a flat JSON object of texts, numbers or booleans; false (nothing changed) on anything else.
  bool LoadJson(std::string_view text, std::string* error = nullptr);
  // Every known key whose ORBALT_<KEY> variable is set.
  void LoadEnvironment();

  const std::map<std::string, std::string, std::less<>>& values() const { return m_values; }

 private:
  std::map<std::string, std::string, std::less<>> m_values;
};

}  // namespace engine
