// The content check run after the main file loads: each gap the game's code would trip over is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/rtDataCheck.h"
#include "data/rtDataJson.h"

namespace fs = std::filesystem;
using json = rtDataJson::json;

namespace {

// The sources as parsed JSON documents, by file name.
std::map<std::string, json> Sources() {
  std::map<std::string, json> out;
  // Directory order is unspecified, but the map sorts by file name, so the documents are later
  // added in the same order on every run. Parsing them afresh on each call keeps one case's edit
  // out of the next.
  for (auto& e : fs::directory_iterator(std::string(ORBALT_ASSETS_DIR) + "/design")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream s;
    s << in.rdbuf();
    out[e.path().filename().string()] = json::parse(s.str());
  }
  return out;
}

// Gives a reference into the document, so that assigning through it edits the source the check
// will read. A missing row throws, since a case that edited nothing would prove nothing.
json& Row(json& doc, const std::string& table, int index) {
  for (json& r : doc["rows"])
    if (r["table"] == table && r["index"] == index) return r;
  throw std::runtime_error("no row " + table);
}

// Finds a tuning constant by its key instead of by table and index. As with Row, the result refers
// into the document and a missing key throws.
json& Constant(json& doc, const std::string& key) {
  for (json& r : doc["rows"])
    if (r["m_strKey"] == key) return r;
  throw std::runtime_error("no constant " + key);
}

// Runs the whole path from JSON to verdict with the edit applied in between, and returns the
// check's message, which is empty when nothing is wrong. The edit works on parsed JSON, before any
// row is built from it.
std::string CheckWith(const std::function<void(std::map<std::string, json>&)>& edit) {
  auto docs = Sources();
  edit(docs);
  rtDataSource source;
  for (auto& [name, doc] : docs) source.Add(name, doc);
  // Links are resolved after all documents are in, because they cross files: a stage in
  // stages.json names its boss, and the Monster rows are in units.json.
  source.Resolve();
  source.main().PreProcessData(false);
  return rtDataCheck::Check(source.main());
}

// This is the baseline for the other tests: as the unedited content gives no message, one that
// appears elsewhere comes from that test's edit.
TEST(Check, TheGameContentPasses) { EXPECT_EQ(CheckWith([](auto&) {}), ""); }

// Time lists longer than their group lists are normal; a stage without a boss needs no boss wave time.
TEST(Check, LongerWaveTimeListsPass) {
  EXPECT_EQ(CheckWith([](auto& d) {
              json& s = Row(d["stages.json"], "Stage", 1);
              s["m_arrayWaveTime"] = {3, 20, 25, 40};
              s["m_arrayWaveTimeForBoss"] = {15, 30};
            }),
            "");
  EXPECT_EQ(CheckWith([](auto& d) {
              json& s = Row(d["stages.json"], "Stage", 1);
              // The boss link, its wave groups and its wave times go together. Clearing the groups
              // and times while keeping the link is a gap, as the Stage 5 case below shows.
              s["links"].erase("linkBoss");
              s["links"]["linkWaveMonsterGroupForBoss"] = json::array();
              s["m_arrayWaveTimeForBoss"] = json::array();
            }),
            "");
}

// Each case breaks one thing in otherwise good content and gives the text that must turn up in the
// result. Some texts are fragments, so they are searched for, not compared whole.
TEST(Check, NamesTheRowOrKeyOfEachGap) {
  struct Case {
    std::function<void(std::map<std::string, json>&)> edit;
    const char* message;
  };
  // List constants are split at the colons, so "[1:2:3:4]" has four entries where five are needed,
  // and "[1:2]" has two where three are needed.
  std::vector<Case> cases = {
      {[](auto& d) { Constant(d["constants.json"], "InGameWeaponDisassembleGem")["m_strValue"] = "[1:2:3:4]"; },
       "tuning constant \"InGameWeaponDisassembleGem\" needs at least 5 list entries, has 4"},
      {[](auto& d) { Constant(d["constants.json"], "UIGoodsMeasureString")["m_strValue"] = ""; },
       "tuning constant \"UIGoodsMeasureString\" needs at least 1 list entries, has 0"},
      {[](auto& d) { Constant(d["constants.json"], "InGameRebirthPointAddRate")["m_strValue"] = "[1:2]"; },
       "tuning constant \"InGameRebirthPointAddRate\" needs at least 3 list entries, has 2"},
      {[](auto& d) { Constant(d["constants.json"], "InGameBaseDamageUpValueLevel")["m_fValue"] = 0.5; },
       "tuning constant \"InGameBaseDamageUpValueLevel\" must be at least 1"},
      {[](auto& d) { Constant(d["constants.json"], "InGameBossMonsterHPStageDiv")["m_fValue"] = 5; },
       "\"InGameBossMonsterHPStageDiv\" must be at least the length of"},
      {[](auto& d) { Constant(d["constants.json"], "InGameBossMonsterGoldStageDiv")["m_fValue"] = 12; },
       "\"InGameBossMonsterGoldStageDiv\" must be at least the length of \"InGameBossMonsterGoldStage\" plus 5"},
      {[](auto& d) { Constant(d["constants.json"], "InGameFeverBuffIndex")["m_fValue"] = 2; },
       "\"InGameFeverBuffIndex\" must name a Buff row of kind BT_SC_Fever"},
      {[](auto& d) { Constant(d["constants.json"], "InGameFirstPlayerIndex")["m_fValue"] = 7; },
       "\"InGameFirstPlayerIndex\" names Player 7, which does not exist"},
      {[](auto& d) { Row(d["stages.json"], "Stage", 4)["links"].erase("linkThema"); },
       "Stage 4: link \"linkThema\" has no target"},
      {[](auto& d) { Row(d["stages.json"], "Stage", 2)["m_arrayWaveTimeForBoss"] = json::array(); },
       "Stage 2: m_arrayWaveTimeForBoss has 0 entries for 1 boss wave groups"},
      {[](auto& d) { Row(d["stages.json"], "Stage", 3)["m_arrayWaveTime"] = json::array(); },
       "Stage 3: m_arrayWaveTime is empty"},
      {[](auto& d) { Row(d["stages.json"], "Stage", 3)["m_arrayWaveTime"] = {3, 20}; },
       "Stage 3: m_arrayWaveTime has 2 entries for 3 wave groups"},
      {[](auto& d) {
         // linkBoss stays in place, so the stage still has a boss and needs a boss wave time even
         // with no boss wave groups left.
         json& s = Row(d["stages.json"], "Stage", 5);
         s["m_arrayWaveTimeForBoss"] = json::array();
         s["links"]["linkWaveMonsterGroupForBoss"] = json::array();
       },
       "Stage 5: m_arrayWaveTimeForBoss is empty"},
      {[](auto& d) { Row(d["stages.json"], "Stage", 2)["links"]["linkBoss"] = "Unit:999"; },
       "Stage 2: linkBoss must name a Monster row"},
      {[](auto& d) { Row(d["stages.json"], "MonsterGroup", 11)["links"]["linkMonster"] = {"SpecialItem:901"}; },
       "MonsterGroup 11: linkMonster must name Monster rows, names SpecialItem 901"},
      {[](auto& d) { Row(d["units.json"], "Monster", 101)["links"].erase("linkWeaponNormal"); },
       "Monster 101: link \"linkWeaponNormal\" has no target"},
      {[](auto& d) { Row(d["skills.json"], "Skill", 1)["links"]["listSkillLevel"] = {"SkillLevel:102"}; },
       "Skill 1: listSkillLevel has no level 1 row"},
      {[](auto& d) { Row(d["skills.json"], "Skill", 6)["links"].erase("linkLaserWeapon"); },
       "Skill 6: link \"linkLaserWeapon\" has no target"},
      {[](auto& d) { Row(d["slots.json"], "AutoWeaponSlot", 2)["m_nSlotUniqueNumber"] = 0; },
       "AutoWeaponSlot 2: slot position 0 is used twice"},
      {[](auto& d) {
         // All Gacha rows are zeroed, so whichever of them a box draws from, its weights sum to 0.
         // The message names box 4001.
         for (json& r : d["items.json"]["rows"])
           if (r["table"] == "Gacha") r["m_nGachaValue"] = 0;
       },
       "RandomBox 4001: its gacha weights add up to nothing"},
      {[](auto& d) { Row(d["quests.json"], "Quest", 11)["links"].erase("linkQuestRewardItem"); },
       "Quest 11: link \"linkQuestRewardItem\" has no target"},
      {[](auto& d) { Row(d["progression.json"], "SpecialContents", 2)["links"]["linkSpecialBuff"] = "Buff:1"; },
       "SpecialContents 2: linkSpecialBuff must name a Buff row of kind BT_SC_AdsBuff"},
      {[](auto& d) { Row(d["items.json"], "Artifact", 5001)["m_arrayAbilityValue"] = json::array(); },
       "Artifact 5001: m_arrayAbilityValue has fewer values than m_arrayAbilityType has kinds"},
      {[](auto& d) {
         json& rows = d["items.json"]["rows"];
         for (auto it = rows.begin(); it != rows.end(); ++it)
           if ((*it)["table"] == "Goods" && (*it)["index"] == 3) {
             // Erasing invalidates the iterator, so the loop has to stop at once. Without this row
             // no Goods row of the kind in the message is left.
             rows.erase(it);
             break;
           }
       },
       "table Goods has no row of kind GT_RebirthPoint"},
  };
  for (const Case& c : cases) {
    std::string got;
    // An edit may also make the source itself fail to build, or miss its row. Catching that here
    // turns it into a mismatch for this one case, with the reason in the output, and lets the
    // remaining cases run.
    try {
      got = CheckWith(c.edit);
    } catch (const std::exception& e) {
      got = std::string("source error: ") + e.what();
    }
    EXPECT_NE(got.find(c.message), std::string::npos) << "want: " << c.message << "\ngot: " << got;
  }
}

// Lists are read as the game's formulas read them: the rebirth thresholds are integers, which take a sign
// but no exponent, point or group mark ("1,000" and "1e3" give 0, "+70" gives 70).
TEST(Check, ReadsListsAsTheGameDoes) {
  struct Case {
    const char* stages;
    bool passes;
  };
  // The values must rise as they are read, not as they are written. "[10:30:60:+5]" falls from 60
  // to 5. "[1e3:30:60:100]" reads as 0, 30, 60, 100 and passes, while "[10:30:60:1,000]" ends in 0
  // after 60 and fails. The blank in "[10:20: 30:40]" does no harm.
  for (Case c : {Case{"[10:20: 30:40]", true}, Case{"[10:30:60:+70]", true}, Case{"[10:30:60:+5]", false},
                 Case{"[1e3:30:60:100]", true}, Case{"[1,000:30:60:100]", true}, Case{"[10:30:60:1,000]", false},
                 Case{"[10:30:100:60.5]", false}}) {
    std::string got = CheckWith([&](auto& d) { Constant(d["constants.json"], "InGameRebirthStage")["m_strValue"] = c.stages; });
    EXPECT_EQ(got.empty(), c.passes) << c.stages << ": " << got;
    if (!c.passes) {
      // The whole result is compared here, so the wrong order must be the sole complaint.
      EXPECT_EQ(got, "tuning constant \"InGameRebirthStage\" must ascend") << c.stages;
    }
  }
  // Entries are counted as the game splits them: "[ ]" holds no number but one (empty) text.
  struct Count {
    const char* key;
    const char* text;
    // An empty text here means that the check has to pass.
    const char* want;
  };
  // A blank counts differently by place and by kind of list. Alone in a number list it is no
  // entry, after "1:" it is the second one, and in a text list it is one entry, which meets the
  // minimum of one for UIGoodsMeasureString.
  for (Count c : {Count{"InGameWeaponDisassembleGem", "[ ]", "has 0"}, Count{"InGameWeaponDisassembleGem", "[1: ]", "has 2"},
                  Count{"UIGoodsMeasureString", "", "has 0"}, Count{"UIGoodsMeasureString", "[ ]", ""}}) {
    std::string got = CheckWith([&](auto& d) { Constant(d["constants.json"], c.key)["m_strValue"] = c.text; });
    // Searching for an empty string succeeds in any text, so the passing case needs its own exact
    // comparison.
    if (*c.want) {
      EXPECT_NE(got.find(c.want), std::string::npos) << c.key << " " << c.text << ": " << got;
    } else {
      EXPECT_EQ(got, "") << c.key << " " << c.text;
    }
  }
}

}  // namespace
