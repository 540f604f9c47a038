// The game's design content: build then dump gives back every row, link and text of the sources; the content
// holds what the game relies on; the table tool's command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "data/OrbaltDataManager.h"
#include "data/rtDataCheck.h"
#include "data/rtDataJson.h"
#include "support/DesignData.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using json = rtDataJson::json;
using T = rtDataEnum::TABLE;

namespace {

const std::string kSources = std::string(ORBALT_ASSETS_DIR) + "/design";
const std::string kTool = std::string(ORBALT_BINARY_DIR) + "/tools/tables/orbalt-tables";

// Binary mode keeps the bytes as they are, since table files are read through here too. A file
// that cannot be opened gives an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> SourceFiles(const std::string& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  // Directory iteration has no set order. The round-trip test compares row order with the dump, so
  // its files must be visited in a fixed sequence, here by path.
  std::sort(out.begin(), out.end());
  return out;
}

// A built table file loaded into a fresh store.
std::unique_ptr<rtDataMethod> LoadBuilt(const std::string& name) {
  auto m = std::make_unique<rtDataMethod>();
  m->Init();
  std::string bytes = ReadText(fs::path(orbalt_test::DesignDataDir()) / name);
  // A load that returns false becomes a null pointer, so callers assert on the result before using
  // it. An exception from the load is passed on.
  if (!m->LoadFromBinary(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0, false)) return {};
  return m;
}

// Numbers compare as the float or double they were stored as; everything else exactly.
bool SameValue(const json& source, const json& dumped) {
  if (source.is_number() && dumped.is_number()) {
    // A source value of 0.1 may come back as 0.10000000149, the nearest float. The doubles differ,
    // but both round to the same float, so the pair counts as equal.
    double a = source.get<double>(), b = dumped.get<double>();
    return a == b || static_cast<float>(a) == static_cast<float>(b);
  }
  if (source.is_array() && dumped.is_array()) {
    if (source.size() != dumped.size()) return false;
    for (size_t i = 0; i < source.size(); ++i)
      if (!SameValue(source[i], dumped[i])) return false;
    return true;
  }
  if (source.is_object() && dumped.is_object()) {  // links: any order
    // With equal sizes, finding each source key in the dump is enough to show that both hold the
    // same keys.
    if (source.size() != dumped.size()) return false;
    for (auto it = source.begin(); it != source.end(); ++it)
      if (!dumped.contains(it.key()) || !SameValue(it.value(), dumped.at(it.key()))) return false;
    return true;
  }
  return source == dumped;
}

struct ToolRun {
  int code;
  std::string out;
};
// Runs the table tool and returns its exit code with stdout and stderr joined, so a message is
// found on either stream. The shell splits args at spaces, so paths in it must contain none. The
// code is -1 when the tool could not be started or did not exit normally.
ToolRun Tool(const std::string& args) {
  std::string cmd = kTool + " " + args + " 2>&1";
  ToolRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Joins sources and dump through references such as "Weapon:3001". Fields, links and texts are
// compared from the source side, then the row count and order, and last the output of the tool
// itself.
TEST(Content, BuildThenDumpGivesBackTheSources) {
  auto main = LoadBuilt("TemplateData");
  auto en = LoadBuilt("TemplateData_LanguageEnglish");
  auto ko = LoadBuilt("TemplateData_LanguageKorean");
  ASSERT_TRUE(main && en && ko);
  // Held as its own copy and left unchanged from here on, because byRef keeps pointers to its
  // elements.
  json dumped = rtDataJson::StoreToJson(*main)["rows"];

  std::map<std::string, const json*> byRef;  // "Table:index" -> dumped row
  for (const json& r : dumped) byRef[r["table"].get<std::string>() + ":" + std::to_string(r["index"].get<int>())] = &r;
  std::map<std::string, std::pair<std::string, std::string>> texts;
  size_t sourceRows = 0;
  std::vector<std::string> order;
  for (const fs::path& f : SourceFiles(kSources)) {
    json doc = json::parse(ReadText(f));
    std::string fileTable = doc.contains("table") ? doc["table"].get<std::string>() : "";
    // Stands in for the rows of a document that has only texts. It is static, so the reference
    // bound below refers to an object that outlives the loop pass.
    static const json kNone = json::array();
    const json& rows = doc.contains("rows") ? doc.at("rows") : kNone;
    for (const json& row : rows) {
      // A row may name its own table; without one it belongs to the table named at the top of its
      // file.
      std::string table = row.contains("table") ? row["table"].get<std::string>() : fileTable;
      std::string ref = table + ":" + std::to_string(row["index"].get<int>());
      ++sourceRows;
      order.push_back(ref);
      // Asserted before the lookup below, because operator[] on the map would insert a null
      // pointer for an unknown reference.
      ASSERT_TRUE(byRef.count(ref)) << ref;
      const json& d = *byRef[ref];
      for (auto it = row.begin(); it != row.end(); ++it) {
        // These two make up the reference that has already been matched.
        if (it.key() == "table" || it.key() == "index") continue;
        ASSERT_TRUE(d.contains(it.key()) || (it.key() == "links" && it.value().empty())) << ref << " " << it.key();
        EXPECT_TRUE(SameValue(it.value(), d[it.key()])) << ref << " " << it.key() << ": " << it.value() << " vs "
                                                        << d[it.key()];
      }
      // The opposite direction, for links only: a dumped row may carry other fields that its
      // source leaves out, but not links the source never gave.
      if (d.contains("links")) {
        EXPECT_TRUE(row.contains("links")) << ref;
      }
    }
    if (doc.contains("texts")) {
      for (auto& [key, t] : doc.at("texts").items()) texts[key] = {t.at("en").get<std::string>(), t.at("ko").get<std::string>()};
    }
  }
  // Each source row was found in the dump, so equal counts leave no room for rows the sources do
  // not have.
  EXPECT_EQ(sourceRows, dumped.size());
  // The loop below uses one index for both lists, so their lengths must agree first.
  ASSERT_EQ(order.size(), dumped.size());
  for (size_t i = 0; i < order.size(); ++i)  // file order
    EXPECT_EQ(order[i], dumped[i]["table"].get<std::string>() + ":" + std::to_string(dumped[i]["index"].get<int>()));

  auto textsOf = [](const rtDataMethod& m) {
    std::map<std::string, std::string> out;
    for (const auto& r : m.AllRows()) {
      // A cast to a reference throws std::bad_cast if a language file holds a row of another
      // class.
      const auto& l = dynamic_cast<const rtDataLanguage&>(*r);
      out[l.m_strKey] = l.m_strValue;
    }
    return out;
  };
  auto enTexts = textsOf(*en), koTexts = textsOf(*ko);
  // Sizes are compared before the loop, since enTexts[key] adds an empty entry for a key that is
  // missing.
  EXPECT_EQ(enTexts.size(), texts.size());
  EXPECT_EQ(koTexts.size(), texts.size());
  for (auto& [key, t] : texts) {
    EXPECT_EQ(enTexts[key], t.first) << key;
    EXPECT_EQ(koTexts[key], t.second) << key;
  }

  // The tool's own dump prints the same.
  ToolRun r = Tool("dump " + orbalt_test::DesignDataDir() + "/TemplateData");
  ASSERT_EQ(r.code, 0) << r.out;
  // The output has to parse as a single JSON document, so the tool may print nothing else on
  // either stream during a dump.
  EXPECT_EQ(json::parse(r.out), rtDataJson::StoreToJson(*main));
}

TEST(Content, EveryViewKeyHasBothTexts) {
  auto main = LoadBuilt("TemplateData");
  auto en = LoadBuilt("TemplateData_LanguageEnglish");
  auto ko = LoadBuilt("TemplateData_LanguageKorean");
  ASSERT_TRUE(main && en && ko);
  std::set<std::string> enKeys, koKeys;
  for (const auto& r : en->AllRows()) enKeys.insert(dynamic_cast<const rtDataLanguage&>(*r).m_strKey);
  for (const auto& r : ko->AllRows()) koKeys.insert(dynamic_cast<const rtDataLanguage&>(*r).m_strKey);
  // Once both languages are known to have the same keys, the checks below need to look only at the
  // English set.
  EXPECT_EQ(enKeys, koKeys);
  // Kept in a named object because the loops hold references into it; a temporary could be gone
  // before the first pass.
  const json all = rtDataJson::StoreToJson(*main);
  for (const json& row : all["rows"]) {
    for (auto& [field, v] : row.items()) {
      // Fields are picked by the name prefix m_strView, so a new text field with that prefix is
      // covered without a change here. Empty strings mean no text and are passed over.
      if (field.rfind("m_strView", 0) == 0 && v.is_string() && !v.get<std::string>().empty()) {
        EXPECT_TRUE(enKeys.count(v.get<std::string>())) << row["table"] << " " << row["index"] << " " << field;
      }
    }
  }
  // Keys checked by name, whether or not a row refers to them; the loop above sees only those a
  // view field holds.
  for (const char* key : {"$strKey_UI_OK", "$strKey_UI_YES", "$strKey_UI_Language_English", "$strKey_UI_Language_Korea",
                          "$strKey_Tutorial_Step43", "$strKey_NetworkError_Message_WNRS_ACCOUNT_BLOCK",
                          "$strKey_Option_Tutorial_10", "$strKey_Event_0002-1_Title"})
    EXPECT_TRUE(enKeys.count(key)) << key;
}

TEST(Content, HoldsAPlayableGame) {
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  const rtDataMethod& m = *OrbaltDataManager::GetMethod();
  // An empty string means that the check found nothing to report.
  EXPECT_EQ(rtDataCheck::Check(m), "");
  for (std::string_view key : rtDataCheck::TuningKeys()) EXPECT_NE(m.GetKeyValue(key), nullptr) << key;
  EXPECT_GE(m.Rows<rtDataThema>().size(), 3u);
  EXPECT_GE(m.Rows<rtDataStage>().size(), 15u);
  // Sets keep distinct values, so the sizes below count kinds, not rows.
  std::set<int> monsterTypes, questKinds, weaponKinds;
  for (const rtDataMonster* r : m.Rows<rtDataMonster>()) monsterTypes.insert(static_cast<int>(r->m_eMonsterType));
  EXPECT_EQ(monsterTypes.size(), 4u);
  for (const rtDataQuest* q : m.Rows<rtDataQuest>()) questKinds.insert(static_cast<int>(q->m_eQuestType));
  EXPECT_EQ(questKinds.size(), 12u);
  for (const rtDataWeapon* w : m.Rows<rtDataWeapon>())
    if (w->m_eWeaponDetailType != CommDefine::WeaponDetailType::WDT_Normal) {
      // Packs type and grade into one number, for example type 2 with grade 3 as 23. Pairs stay
      // distinct as long as grades are below 10, and the 20 expected pairs are 4 types times 5
      // grades.
      weaponKinds.insert(static_cast<int>(w->m_eWeaponType) * 10 + static_cast<int>(w->m_eWeaponGrade));
      EXPECT_FALSE(w->listWeaponEnchant.ToList().empty()) << w->Index;
    }
  EXPECT_EQ(weaponKinds.size(), 20u);  // four sizes (hand-fired, light, medium, heavy) in five grades
  EXPECT_EQ(m.Rows<rtDataAutoWeaponSlot>().size(), 15u);
  // Constants are stored as floats, so the index of the first player is cast back to an int.
  const rtDataPlayer* p = m.Get<rtDataPlayer>(static_cast<int>(m.GetKeyValue("InGameFirstPlayerIndex")->m_fValue));
  ASSERT_NE(p, nullptr);
  // Exactly four, not at least four: a player row with more or fewer active skills fails here.
  EXPECT_EQ(p->linkActiveSkill.GetCount(), 4);
  EXPECT_NE(p->linkBaseWeapon.GetData(), nullptr);
  EXPECT_NE(p->linkBaseSpaceShip.GetData(), nullptr);
  EXPECT_NE(p->linkBaseCharacter.GetData(), nullptr);
  // Every table of the catalogue has rows.
  for (const auto& m2 : rtEnumInfo::Of<T>().members()) {
    T t = static_cast<T>(m2.value);
    // Markers such as LanguageBegin are no tables of their own. A language table leaves the map
    // once it is applied, as the front tests show, so it cannot be looked up this way.
    if (t == T::None || t == T::LanguageBegin || t == T::LanguageMax || t == T::StringFilter ||
        t == T::LanguageEnglish || t == T::LanguageKorean)
      continue;
    const rtDataIndexMap* table = m.GetTable(t);
    EXPECT_TRUE(table && !table->empty()) << m2.name;
  }
  EXPECT_EQ(m.GetItem<rtDataGoods>(2)->m_eGoodsType, CommDefine::GoodsType::GT_Coin);
}

// The ship's HP grows by its rate each player level, whose price grows by its own rate: HP that grew
// faster than its price would soon outgrow every monster's attack, so a stage the player cannot clear
// would never end (nothing could kill him).
TEST(Content, TheShipsHPGrowsSlowerThanThePriceOfALevel) {
  ASSERT_TRUE(orbalt_test::LoadDesignData());
  const rtDataMethod& m = *OrbaltDataManager::GetMethod();
  const float hpRate = m.GetKeyValue("InGameSpaceShipHpRateValue")->m_fValue;
  const float priceRate = m.GetKeyValue("InGamePlayerLevelUpGoldPaymentRateValue")->m_fValue;
  EXPECT_GT(hpRate, 0.0f);
  // The HP rate is an increase and the price rate a whole factor, hence the 1 +. Rates of 0.1 and
  // 1.2, for instance, would compare 1.1 with 1.2 and pass.
  EXPECT_LT(1 + hpRate, priceRate);
}

// A copy of the sources, changed by a JSON edit, built by the tool.
struct BadSource : ::testing::Test {
  // Declared before dir, which is initialised from its path.
  testsupport::TempFolder tmp{"orbalt-tables-test"};
  fs::path dir = tmp.path();
  void SetUp() override {  // also between the cases of one test
    // Clearing the folder also removes out, so a file found there after a build was written by
    // that build.
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fs::create_directories(dir / "src");
    // Subfolders are flattened to bare file names. Two sources with the same name would clash,
    // since copy_file fails when its target exists.
    for (const fs::path& f : SourceFiles(kSources)) fs::copy_file(f, dir / "src" / f.filename());
  }
  void Edit(const std::string& file, const std::function<void(json&)>& edit) {
    json doc = json::parse(ReadText(dir / "src" / file));
    edit(doc);
    // The temporary stream closes at the end of this statement, so the tool sees the complete
    // file.
    std::ofstream(dir / "src" / file) << doc.dump(1);
  }
  ToolRun Build() { return Tool("build " + (dir / "src").string() + " " + (dir / "out").string()); }
};

TEST_F(BadSource, MessagesNameFileRowAndField) {
  struct Case {
    const char* file;
    std::function<void(json&)> edit;
    const char* message;
  };
  // Each case breaks one thing and gives a part of the expected message. Messages count rows from
  // 1, so an edit to rows[0] is reported as row 1. The 2000-character name is one byte over the
  // longest string the coder accepts, and the wave times offer two entries where the stage has
  // three groups.
  std::vector<Case> cases = {
      {"weapons.json", [](json& d) { d["rows"][0]["m_fAttackDelay"] = "fast"; },
       "weapons.json: row 1 (Weapon:3001): field m_fAttackDelay: expected a number"},
      {"weapons.json", [](json& d) { d["rows"][0]["m_fAttackDelai"] = 1; },
       "weapons.json: row 1 (Weapon:3001): field m_fAttackDelai: the row has no such field"},
      {"weapons.json", [](json& d) { d["rows"][0]["m_eWeaponGrade"] = "WG_Z"; },
       "field m_eWeaponGrade: \"WG_Z\" is no member of WeaponGrade"},
      {"weapons.json", [](json& d) { d["rows"][0]["m_eWeaponGrade"] = 300; },
       "field m_eWeaponGrade: the number 300 does not fit WeaponGrade"},
      {"weapons.json", [](json& d) { d["rows"][0]["m_strModelName"] = std::string(2000, 'x'); },
       "field m_strModelName: a text must be shorter than 2000 bytes"},
      {"items.json", [](json& d) { d["rows"][1]["index"] = 1; },
       "items.json: row 2 (Goods:1): 인덱스가 이미 존재합니다.: table(Goods), index(1)"},
      {"weapons.json", [](json& d) { d["rows"][0]["index"] = 1; },
       "weapons.json: row 1 (Weapon:1): 인덱스가 이미 존재합니다.: table(Weapon), index(1)"},
      {"units.json", [](json& d) { d["rows"][0]["table"] = "Playr"; }, "units.json: row 1: unknown table \"Playr\""},
      {"units.json", [](json& d) { d["rows"][0]["links"]["linkBaseWeapon"] = "Weapon:77"; },
       "units.json: row 1 (Player:1): link linkBaseWeapon: Weapon:77 does not exist"},
      {"units.json", [](json& d) { d["rows"][0]["links"]["linkBaseWeapon"] = "SpaceShip:2001"; },
       "link linkBaseWeapon: SpaceShip:2001 (rtDataSpaceShip) is not of the class the link takes"},
      {"units.json", [](json& d) { d["rows"][0]["links"]["linkNothing"] = "Weapon:3001"; },
       "units.json: row 1 (Player:1): link linkNothing: the row has no such link"},
      {"texts_ui.json", [](json& d) { d["texts"]["$strKey_UI_OK"].erase("ko"); },
       "texts_ui.json: text $strKey_UI_OK: needs a text for \"ko\""},
      {"constants.json", [](json& d) { d["rows"][1]["m_strKey"] = d["rows"][0]["m_strKey"]; },
       "tuning constants: PreProcessData, duplicated key(InGameStageRewardGoldRate)"},
      {"constants.json", [](json& d) { d["rows"].erase(d["rows"].begin()); },
       "content check: tuning constant \"InGameStageRewardGoldRate\" is missing"},
      {"stages.json", [](json& d) { d["rows"][3]["m_arrayWaveTime"] = {3, 20}; },
       "content check: Stage 1: m_arrayWaveTime has 2 entries for 3 wave groups"},
  };
  for (const Case& c : cases) {
    // Starts from clean sources again, so that an earlier edit cannot cause this case's message.
    SetUp();
    Edit(c.file, c.edit);
    ToolRun r = Build();
    EXPECT_NE(r.code, 0) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << "want: " << c.message << "\ngot: " << r.out;
    // A refused build must not leave a main table file that the game could pick up.
    EXPECT_FALSE(fs::exists(dir / "out" / "TemplateData"));
  }
  // The control run: the same copy without an edit builds, so the failures above come from the
  // edits.
  SetUp();
  ToolRun ok = Build();
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_TRUE(fs::exists(dir / "out" / "TemplateData_LanguageKorean"));
}

TEST_F(BadSource, DumpOfADamagedFilePrintsTheLibraryMessage) {
  std::string file = ReadText(fs::path(orbalt_test::DesignDataDir()) / "TemplateData");
  struct Case {
    std::string bytes;
    const char* message;
  };
  std::string wrongSig = file;
  wrongSig[0] = 'R';
  // 20 bytes end inside the 32-byte signature and the empty file before it, so both are too short.
  // The changed first byte keeps the full length and fails the signature instead.
  for (const Case& c : {Case{file.substr(0, 20), "table file too short"},
                        Case{wrongSig, "not a table file (signature or decryption mismatch)"},
                        Case{std::string(), "table file too short"}}) {
    std::ofstream(dir / "bad", std::ios::binary) << c.bytes;
    ToolRun r = Tool("dump " + (dir / "bad").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  // A missing file and an unknown command need only a non-zero code; the exact value 1 is asked
  // for damaged files.
  EXPECT_NE(Tool("dump " + (dir / "missing").string()).code, 0);
  EXPECT_NE(Tool("frobnicate").code, 0);
}

}  // namespace
