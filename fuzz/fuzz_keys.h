// Keys shared by a fuzz target and the seed maker that writes its inputs.
#pragma once

#include <string_view>

// The text whose MD5 digest enciphers the event_file target's "event.bytes" inputs.
inline constexpr std::string_view kEventFileKeyText = "fuzz-key";
