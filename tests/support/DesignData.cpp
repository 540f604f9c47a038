/*
 * Loads the design tables for tests and damages sealed table files. The tables live in the static
 * state of OrbaltDataManager, so a later LoadDesignData call reuses them and changes only the
 * language if it differs. BreakPadding finds its byte by walking the length fields in the file.
 */
#include "support/DesignData.h"

#include <cstring>
#include <stdexcept>

#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"

namespace orbalt_test {

std::string DesignDataDir() { return ORBALT_DATA_DIR; }

bool LoadDesignData(rtDataEnum::TABLE language) {
  OrbaltDataManager::SetResourceFolder(DesignDataDir());
  if (!OrbaltDataManager::IsLoaded() && !OrbaltDataManager::LoadTemplateData()) return false;
  if (OrbaltDataManager::GetLanguage() != language) OrbaltDataManager::LoadLanguageData(language);
  return OrbaltDataManager::IsLoaded() && OrbaltDataManager::GetLanguage() == language;
}

void BreakPadding(std::vector<uint8_t>& file) {
  // signature, part-one size, cipher size, cipher part one, key size, key, iv size, iv, cipher part two
  const size_t sig = std::strlen(rtDataMethod::kSignature);
  // Reads a 32-bit little-endian length and throws if it would run past the end.
  auto intAt = [&](size_t at) {
    if (at + 4 > file.size()) throw std::runtime_error("BreakPadding: not a table file");
    return size_t(file[at]) | size_t(file[at + 1]) << 8 | size_t(file[at + 2]) << 16 | size_t(file[at + 3]) << 24;
  };
  const size_t part1 = intAt(sig), cipherSize = intAt(sig + 4);
  if (cipherSize < 32) throw std::runtime_error("BreakPadding: fewer than two cipher blocks");
  // With 48 cipher bytes this is 31, the end of the second block, which acts on plain byte 47.
  const size_t target = cipherSize - 17;
  size_t at = sig + 8 + target;
  // Key and iv lie between the two cipher parts, so an offset beyond part one has to skip both.
  if (target >= part1) {
    const size_t keyAt = sig + 8 + part1;
    const size_t ivAt = keyAt + 4 + intAt(keyAt);
    at = ivAt + 4 + intAt(ivAt) + (target - part1);
  }
  if (at >= file.size()) throw std::runtime_error("BreakPadding: not a table file");
  // Padding values 1 to 16 become at least 0x40: 0x10 turns into 0x45.
  file[at] ^= 0x55;
}

}  // namespace orbalt_test
