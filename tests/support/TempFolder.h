// A fresh folder under the temporary directory ($TMPDIR, else /tmp), removed with all it holds when the
// helper goes out of scope.
//
//   testsupport::TempFolder dir("orbalt-prefs");   // e.g. /tmp/orbalt-prefs-Ab12Cd
//   JsonPrefs p(dir.path() + "/prefs.json");
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

class TempFolder {
 public:
  // Throws std::runtime_error when the folder cannot be made.
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace testsupport
