/*
 * Supplies application details from the settings, picks the data folder, and records web addresses
 * instead of showing them. The device id is looked for in memory, then in the data folder, and is
 * generated only when neither has it.
 */
#include "engine/application.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace engine {

bool IsWebUrl(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
      char c = url[scheme.size()];
      return c != '/' && c != '?' && c != '#';
    }
  }
  return false;
}

std::string DefaultDataPath(const Settings& settings) {
  const std::string& dir = settings.Get("data_dir");
  if (!dir.empty()) return dir;
  // A variable that is set but empty counts as unset, so the path never starts from an empty
  // folder name.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orbalt";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orbalt";
  return "./orbalt-data";
}

HeadlessApplication::HeadlessApplication(const Settings& settings, std::string dataPath, Log* log)
    : m_version(settings.Get("app_version")),
      m_identifier(settings.Get("app_id")),
      m_dataPath(std::move(dataPath)),
      m_model(settings.Get("device_model")),
      m_log(log) {}

std::string HeadlessApplication::deviceUniqueIdentifier() const {
  if (!m_deviceId.empty()) return m_deviceId;
  const std::string path = m_dataPath + "/device_id";
  std::string id;
  // 16 bytes written as hex make 32 characters; a file of another length is replaced by a new id.
  if (ReadWholeFile(path, id) && id.size() == 32) return m_deviceId = id;
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    if (m_log) m_log->Error("application: no random bytes for the device id");
    return m_deviceId = std::string(32, '0');
  }
  static const char* hex = "0123456789abcdef";
  id.clear();
  for (unsigned char b : bytes) {
    // High half first: 0xA7 becomes "a7".
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  // A failed write is not fatal: the id still holds for this run through m_deviceId.
  if (!WriteFileAtomic(path, id) && m_log) m_log->Warning("application: could not keep the device id in " + path);
  return m_deviceId = id;
}

bool HeadlessApplication::OpenURL(std::string_view url) {
  if (!IsWebUrl(url)) {
    if (m_log) m_log->Warning("application: refusing to open a non-web address");
    return false;
  }
  m_opened.emplace_back(url);
  if (m_log) m_log->Info("application: open " + std::string(url));
  return true;
}

}  // namespace engine
