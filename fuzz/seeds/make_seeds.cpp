// Writes the seed inputs that are not kept as files in the sources (binary table files are never committed):
//   orbalt-fuzz-seeds <corpus folder> <compiled design-data folder>
// table_file: each compiled table file whole (first byte even) and its plain body, sealed again by the target
// (first byte odd); event_file: an "event.bytes" enciphered with the target's key, and its plaintext;
// server_request: one input per path, the path's index byte followed by a request body.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "engine/engine.h"
#include "fuzz_keys.h"
#include "player/CEventInfo.h"
#include "player/Security.h"
#include "player/SerializerLib.h"
#include "server/rules.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& file, uint8_t first, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(first));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool Write(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

bool TableSeeds(const fs::path& corpus, const fs::path& dataDir) {
  constexpr uint8_t kWhole = 0x00, kSealedAfter16 = 0x21;  // bit 0: seal; the rest: ciphertext part 1
  for (const char* name : {OrbaltDataManager::kMainFile, "TemplateData_LanguageEnglish"}) {
    std::ifstream in(dataDir / name, std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    rtDataMethod m;
    m.Init();
    rtDataBytes plain;
    if (file.empty() || !m.DecryptData(file, plain)) {
      std::cerr << "orbalt-fuzz-seeds: cannot read " << (dataDir / name) << "\n";
      return false;
    }
    if (!Write(corpus / "table_file" / (std::string(name) + ".whole"), kWhole, file) ||
        !Write(corpus / "table_file" / (std::string(name) + ".plain"), kSealedAfter16,
               std::vector<uint8_t>(plain.begin(), plain.end())))
      return false;
  }
  return true;
}

bool EventSeeds(const fs::path& corpus) {
  engine::Engine eng;
  CEventInfo notices;
  notices.SetHideOneDayNoticeInfo(3);
  notices.SetHideOneDayNoticeInfo(8);
  const auto key = SecurityTool::Security::MakeMD5Hash(kEventFileKeyText);
  auto file = SerializerLib::GetBinaryDataJson(notices, &key);
  if (!file) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(file->data()), file->size());
  return Write(corpus / "event_file" / "event.bytes", bytes) &&
         Write(corpus / "event_file" / "notices.json", notices.StartJsonEncodeToString());
}

// One body with the keys the paths read; the target puts in the token.
constexpr std::string_view kBody =
    R"({"stage_clear_num": 7, "gold": 1250.5, "gem": 20.0, "player_level": 12, "item_index": 1001,)"
    R"( "equip_uid": 11, "unequip_uid": 12, "reward_id": 4, "stage_level": 40, "data_index": 3, "type": 2,)"
    R"( "data_value": 1800, "nQuestListIndex": 2, "nCurQuestIndex": 5,)"
    R"( "slot_info": [{"bySlotPos": 0, "nSlotLevel": 5, "lEquipWeaponUID": 11, "nSkillIndex": 2, "bOpened": true}],)"
    R"( "quest_info": [{"nQuestListIndex": 2, "nCurQuestIndex": 5, "dCurConditionCount": 3, "bGetedReward": false}],)"
    R"( "skill_info": [{"nSkillIndex": 2, "nSkillLevel": 1}], "tutorial_info": [{"ePhase": 1, "bDone": true}]})";
constexpr std::string_view kLogin =
    R"({"uid": "uid-1", "nickName": "Pilot", "paltform": 1, "device": 1, "device_model": "Headless"})";

bool ServerSeeds(const fs::path& corpus) {
  const auto& rules = server::PathRules();
  for (size_t i = 0; i < rules.size(); ++i) {
    std::string path = rules[i].path;
    std::string_view body = path == "auth/login" ? kLogin : kBody;
    for (char& c : path)
      if (c == '/') c = '_';
    if (!Write(corpus / "server_request" / path, static_cast<uint8_t>(i),
               std::vector<uint8_t>(body.begin(), body.end())))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orbalt-fuzz-seeds <corpus folder> <compiled design-data folder>\n";
    return 2;
  }
  const fs::path corpus = argv[1];
  return TableSeeds(corpus, argv[2]) && EventSeeds(corpus) && ServerSeeds(corpus) ? 0 : 1;
}
