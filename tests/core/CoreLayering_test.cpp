// core/ sits under every game module: nothing in it may include from player/, net/, battle/, ui/, menus/ or
// scenes/. Upward calls go through callbacks handed down or forward declarations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
  std::vector<std::string> offenders;
  std::filesystem::path root = std::filesystem::path(ORBALT_SOURCE_DIR) / "src" / "core";
  ASSERT_TRUE(std::filesystem::exists(root));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    for (const std::string& hit : HigherIncludes(ss.str()))
      offenders.push_back(entry.path().lexically_relative(ORBALT_SOURCE_DIR).string() + ":" + hit);
  }
  EXPECT_TRUE(offenders.empty()) << [&] {
    std::string all;
    for (auto& o : offenders) all += o + "\n";
    return all;
  }();
}

}  // namespace
