// Arbitrary bytes as the event-notice file "event.bytes": deciphered and decoded as they stand, and also
// enciphered first, so that the bytes reach the JSON reader as the file's plaintext.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/engine.h"
#include "fuzz_keys.h"
#include "player/CEventInfo.h"
#include "player/SerializerLib.h"

namespace {

class QuietLog final : public engine::Log {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietLog log;
  static engine::Engine engine{engine::PlatformOptions{.log = &log}};
  static const SerializerLib::Key key = SecurityTool::Security::MakeMD5Hash(kEventFileKeyText);
  const std::span<const uint8_t> bytes(data, size);

  CEventInfo record;
  SerializerLib::LoadToBinaryJson(record, bytes, &key);
  if (auto cipher = SerializerLib::EncryptByte(bytes, key)) SerializerLib::LoadToBinaryJson(record, *cipher, &key);
  // Whatever was read writes out and reads back.
  if (auto again = SerializerLib::GetBinaryDataJson(record, &key)) {
    CEventInfo back;
    if (!SerializerLib::LoadToBinaryJson(back, *again, &key)) __builtin_trap();
    if (back.m_listHideOneDayEventInfoItem.size() != record.m_listHideOneDayEventInfoItem.size()) __builtin_trap();
  }
  return 0;
}
