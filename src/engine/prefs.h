// Key-value preferences: ints, floats and texts. JsonPrefs keeps them in a JSON file, written atomically on
// Save, so a crash mid-write keeps the previous file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

class Prefs {
 public:
  virtual ~Prefs() = default;
  // A key stored with another type reads as the default.
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual float GetFloat(std::string_view key, float def = 0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
  virtual void SetInt(std::string_view key, int v) = 0;
  virtual void SetFloat(std::string_view key, float v) = 0;
  virtual void SetString(std::string_view key, std::string_view v) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual bool Save() = 0;
};

class JsonPrefs final : public Prefs {
 public:
  // An empty path keeps the preferences in memory only. A file that cannot be read as preferences is
  // logged and ignored; the next Save replaces it.
  explicit JsonPrefs(std::string path = {}, Log* log = nullptr);

  int GetInt(std::string_view key, int def = 0) const override;
  float GetFloat(std::string_view key, float def = 0) const override;
  std::string GetString(std::string_view key, std::string_view def = {}) const override;
  void SetInt(std::string_view key, int v) override;
  void SetFloat(std::string_view key, float v) override;
  void SetString(std::string_view key, std::string_view v) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;

  // Parses a preferences file's text; false (and nothing changed) on anything but a flat object of ints,
  // floats and texts.
  bool Parse(std::string_view text);
  std::string Serialize() const;

 private:
  using Value = std::variant<int, float, std::string>;
  std::string m_path;
  std::map<std::string, Value, std::less<>> m_values;
};

}  // namespace engine
