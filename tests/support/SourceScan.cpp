/*
 * Walks source folders and gathers what the caller's search function finds into one flat list,
 * which Lines turns into text for a failed check.
 */
#include "support/SourceScan.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

std::vector<std::string> ScanSources(std::initializer_list<const char*> dirs,
                                     const std::function<std::vector<std::string>(const std::string&)>& find,
                                     std::string_view skipFile) {
  namespace fs = std::filesystem;
  std::vector<std::string> hits;
  for (const char* dir : dirs) {
    fs::path root = fs::path(ORBALT_SOURCE_DIR) / dir;
    // A missing folder adds no hits, so an empty result does not prove that the folder was read.
    if (!fs::exists(root)) continue;
    // The standard leaves the order of entries open, so the order of hits may differ between
    // machines.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      // Compares the bare name, so a file of that name is skipped in every folder.
      if (!skipFile.empty() && entry.path().filename() == skipFile) continue;
      std::ifstream in(entry.path());
      std::stringstream ss;
      ss << in.rdbuf();
      for (const std::string& hit : find(ss.str()))
        hits.push_back(entry.path().lexically_relative(ORBALT_SOURCE_DIR).string() + ":" + hit);
    }
  }
  return hits;
}

std::string Lines(const std::vector<std::string>& hits) {
  std::string all;
  for (const std::string& h : hits) all += h + "\n";
  return all;
}

}  // namespace testsupport
