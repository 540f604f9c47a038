// The field of a URL-encoded form body, read in one pass. It reads a body exactly as the HTTP library's
// form parser does (pieces split at '&' and then '=', trimmed of spaces and tabs, empty ones skipped;
// "%XX", "%uXXXX" and '+' decoded; the first field of the name wins), without building the whole map.
#pragma once

#include <string>
#include <string_view>

namespace server {

// False when the body has no field of that name.
bool FormField(std::string_view body, std::string_view name, std::string& out);

}  // namespace server
