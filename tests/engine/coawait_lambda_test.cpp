// g++ 12 destroys a closure written inside a co_await expression twice: a capture by value of anything with
// a destructor (a Ref, a string, a function) is released twice. The sources keep such lambdas to captures by
// reference and `this`; a lambda that must own copies goes into a named awaitable before the co_await.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/SourceScan.h"

namespace {

// Captures of every lambda inside each co_await statement of a source text that are not `this` or by
// reference, as "line: [captures]".
std::vector<std::string> ValueCapturesInCoAwait(const std::string& s) {
  std::vector<std::string> found;
  static const std::regex lambda(R"(\[([^\[\]]*)\]\s*(\(|\{|mutable))");
  for (size_t at = s.find("co_await"); at != std::string::npos; at = s.find("co_await", at + 8)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(s[at - 1])) || s[at - 1] == '_')) continue;
    int depth = 0;
    size_t end = at + 8;
    for (; end < s.size(); ++end) {
      char c = s[end];
      if (c == '(' || c == '[' || c == '{') ++depth;
      else if (c == ')' || c == ']' || c == '}') --depth;
      else if (c == ';' && depth <= 0) break;
    }
    std::string stmt = s.substr(at, end - at);
    for (std::sregex_iterator it(stmt.begin(), stmt.end(), lambda), last; it != last; ++it) {
      std::string caps = (*it)[1].str();
      std::stringstream parts(caps);
      std::string part;
      bool bad = false;
      while (std::getline(parts, part, ',')) {
        part.erase(0, part.find_first_not_of(" \t\n"));
        part.erase(part.find_last_not_of(" \t\n") + 1);
        if (part.empty() || part == "this" || part[0] == '&') continue;
        bad = true;
      }
      if (bad) {
        size_t line = 1 + static_cast<size_t>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
        found.push_back(std::to_string(line) + ": [" + caps + "]");
      }
    }
  }
  return found;
}

TEST(CoAwaitLambdas, TheCheckSeesValueCaptures) {
  EXPECT_EQ(ValueCapturesInCoAwait("co_await WaitUntil([ref] { return !ref; });").size(), 1u);
  EXPECT_EQ(ValueCapturesInCoAwait("co_await Send(a,\n  [x = std::move(y)](int) {});").size(), 1u);
  EXPECT_TRUE(ValueCapturesInCoAwait("co_await WaitUntil([&flag, this] { return flag; });").empty());
  EXPECT_TRUE(ValueCapturesInCoAwait("auto l = [ref] {}; co_await l;").empty());
  EXPECT_TRUE(ValueCapturesInCoAwait("co_await list[i];").empty());
}

TEST(CoAwaitLambdas, NoSourceCapturesByValueInsideCoAwait) {
  std::vector<std::string> offenders = testsupport::ScanSources(
      {"src", "tools", "tests", "bench", "fuzz"}, ValueCapturesInCoAwait, "coawait_lambda_test.cpp");  // its own examples
  EXPECT_TRUE(offenders.empty()) << testsupport::Lines(offenders);
}

}  // namespace
