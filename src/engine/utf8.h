// UTF-8 checks shared by the table files and the save/transport codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// True when every byte is below 0x80.
bool IsAscii(const uint8_t* p, size_t n);

// Appends valid UTF-8 to out; each maximal invalid subpart becomes U+FFFD.
void AppendUtf8Sanitised(std::string& out, const uint8_t* p, size_t n);

inline std::string SanitiseUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  AppendUtf8Sanitised(out, bytes.data(), bytes.size());
  return out;
}

}  // namespace engine
