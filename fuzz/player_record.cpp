// Arbitrary text as the login reply's data (whole decode of the player record), then as a later reply merged
// into it, then the records written out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "player/GameData.h"

namespace {

class QuietLog final : public engine::Log {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietLog log;
  static engine::Engine engine{engine::PlatformOptions{.log = &log}};
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  GameData record;
  record.StartJsonDecode(text);
  record.EditItemInfo(text);
  record.EditItemInfo(R"({"item": [{"ItemType": 2, "CUID": 1}], "slot_info": [{"bySlotPos": 0}]})");
  for (const auto& slot : record.m_listSlotInfo) slot->StartJsonEncodeToString();
  for (const auto& item : record.m_listItem) item->StartJsonEncodeToString();
  for (const auto& skill : record.m_listSkill) skill->StartJsonEncodeToString();
  for (const auto& quest : record.m_listQuestInfo) quest->StartJsonEncodeToString();
  for (const auto& tutorial : record.m_listTutorialInfo) tutorial->StartJsonEncodeToString();
  record.m_RankingManager.StartJsonDecode(text);
  return 0;
}
