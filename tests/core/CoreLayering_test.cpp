// core/ sits under every game module: nothing in it may include from player/, net/, battle/, ui/, menus/ or
// scenes/. Upward calls go through callbacks handed down or forward declarations.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/SourceScan.h"

namespace {

constexpr const char* kHigherModules[] = {"player/", "net/", "battle/", "ui/", "menus/", "scenes/"};

// Includes of a source text that name a higher module, as "line: path".
std::vector<std::string> HigherIncludes(const std::string& s) {
  std::vector<std::string> found;
  static const std::regex include(R"(^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">])");
  std::stringstream lines(s);
  std::string line;
  for (size_t n = 1; std::getline(lines, line); ++n) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    std::string path = m[1].str();
    for (const char* module : kHigherModules)
      if (path.rfind(module, 0) == 0) found.push_back(std::to_string(n) + ": " + path);
  }
  return found;
}

TEST(CoreLayering, TheCheckSeesHigherIncludes) {
  EXPECT_EQ(HigherIncludes("#include \"ui/UI_ID.h\"\n").size(), 1u);
  EXPECT_EQ(HigherIncludes("x\n  #  include <scenes/GameScenes.h>\n").size(), 1u);
  EXPECT_EQ(HigherIncludes("#include \"net/A.h\"\n#include \"player/B.h\"\n").size(), 2u);
  EXPECT_TRUE(HigherIncludes("#include \"core/Fader.h\"\n#include \"data/Row.h\"\n#include \"engine/engine.h\"\n").empty());
  EXPECT_TRUE(HigherIncludes("#include <vector>\n// ui/UI_ID.h holds the identities\n").empty());
}

TEST(CoreLayering, CoreIncludesNothingFromAHigherModule) {
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(ORBALT_SOURCE_DIR) / "src" / "core"));
  std::vector<std::string> offenders = testsupport::ScanSources({"src/core"}, HigherIncludes);
  EXPECT_TRUE(offenders.empty()) << testsupport::Lines(offenders);
}

}  // namespace
