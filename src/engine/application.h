// Application and device information, quitting and opening web pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;
class Settings;

class Application {
 public:
  virtual ~Application() = default;
  virtual std::string version() const = 0;
  virtual std::string identifier() const = 0;
  virtual std::string dataPath() const = 0;
  virtual std::string deviceUniqueIdentifier() const = 0;
  virtual std::string deviceModel() const = 0;
  virtual std::string systemLanguage() const = 0;  // "English", "Korean", ...
  virtual bool isAndroid() const { return false; }
  // Asks the application to end; the main loop ends after the current frame.
  virtual void Quit() = 0;
  virtual bool quitRequested() const = 0;
  // Only http and https addresses are opened; false for anything else.
  virtual bool OpenURL(std::string_view url) = 0;
};

// True for an http:// or https:// address with a host.
bool IsWebUrl(std::string_view url);

// The data folder: the setting "data_dir" when set, else $XDG_DATA_HOME/orbalt, else ~/.local/share/orbalt.
std::string DefaultDataPath(const Settings& settings);

// Headless application: information from the settings, the device id created once in the data folder,
// opened addresses recorded (and logged) instead of shown.
class HeadlessApplication final : public Application {
 public:
  HeadlessApplication(const Settings& settings, std::string dataPath, Log* log = nullptr);
  std::string version() const override { return m_version; }
  std::string identifier() const override { return m_identifier; }
  std::string dataPath() const override { return m_dataPath; }
  std::string deviceUniqueIdentifier() const override;
  std::string deviceModel() const override { return m_model; }
  std::string systemLanguage() const override { return m_language; }
  void Quit() override { m_quit = true; }
  bool quitRequested() const override { return m_quit; }
  bool OpenURL(std::string_view url) override;
  bool isAndroid() const override { return m_android; }

  // The platform flag (tests of the hardware keys).
  void SetAndroid(bool android) { m_android = android; }
  void SetSystemLanguage(std::string language) { m_language = std::move(language); }
  void ResetQuit() { m_quit = false; }
  const std::vector<std::string>& openedUrls() const { return m_opened; }

 private:
  std::string m_version, m_identifier, m_dataPath, m_model, m_language = "English";
  mutable std::string m_deviceId;
  bool m_quit = false;
  bool m_android = false;
  std::vector<std::string> m_opened;
  Log* m_log;
};

}  // namespace engine
