// Scans the project's own sources for a pattern, for tests that hold a rule over the whole tree.
//
//   auto hits = testsupport::ScanSources({"src/core"}, FindThings);
//   EXPECT_TRUE(hits.empty()) << testsupport::Lines(hits);
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Each .h and .cpp below the given folders (relative to the source tree; missing ones are passed over) is read
// whole and handed to find, whose hits come back as "path:hit" with the path relative to the source tree.
// A file named skipFile is passed over.
std::vector<std::string> ScanSources(std::initializer_list<const char*> dirs,
                                     const std::function<std::vector<std::string>(const std::string&)>& find,
                                     std::string_view skipFile = {});

// The hits one to a line, for a failure message.
std::string Lines(const std::vector<std::string>& hits);

}  // namespace testsupport
