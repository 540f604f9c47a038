// Large files: many rows and links, as the store reads them one by one in file order, and what a failure
// among them leaves (the store as it was before the load).
#include <gtest/gtest.h>

#include "TableFileBuilder.h"
#include "data/rtDataException.h"
#include "data/rtDataJson.h"
#include "data/rtDataMethod.h"

namespace {

using T = rtDataEnum::TABLE;
using G = rtDataEnum::GROUP;
using tabletest::RawBody;

// Weapons (two keys each) in a body, a few thousand and about ten thousand.
constexpr int32_t kBulkWeapons = 2600;
constexpr int32_t kLargeWeapons = 9000;
int32_t kWeapons = kBulkWeapons;

struct Bulk : ::testing::Test {
  Bulk() { m.Init(); }
  std::string Load(const std::vector<uint8_t>& file, bool language = false) {
    return tabletest::LoadOutcome(m, file, language);
  }
  // Weapons 1..kWeapons, then the extra records, then the links.
  static std::vector<uint8_t> Weapons(const std::function<void(RawBody&)>& extra = {}, int32_t extraCount = 0,
                                      const std::function<void(RawBody&)>& links = {}, int32_t linkCount = 0) {
    RawBody b;
    b.Header().Section(0, kWeapons + extraCount);
    for (int32_t i = 1; i <= kWeapons; ++i) {
      rtDataWeapon w(T::Weapon, i);
      w.m_strModelName = "weapon model number " + std::to_string(i);
      b.Row(w);
    }
    if (extra) extra(b);
    b.Section(1, linkCount);
    if (links) links(b);
    b.Footer();
    return b.File();
  }
  rtDataMethod m;
};

struct BulkSizes : Bulk, ::testing::WithParamInterface<int32_t> {
  BulkSizes() { kWeapons = GetParam(); }
  ~BulkSizes() override { kWeapons = kBulkWeapons; }
};
INSTANTIATE_TEST_SUITE_P(Rows, BulkSizes, ::testing::Values(kBulkWeapons, kLargeWeapons));

TEST_P(BulkSizes, RowsAreFoundByTableAndGroup) {
  ASSERT_EQ(Load(Weapons([](RawBody& b) { b.Row<rtDataStage>(-1).Row<rtDataGoods>(kWeapons + 1); }, 2)), "");
  for (int32_t i : {1, 2, kWeapons / 2, kWeapons}) {
    const rtData* w = m.GetData(T::Weapon, i);
    ASSERT_NE(w, nullptr) << i;
    EXPECT_EQ(m.GetData(G::Item, i), w);
    EXPECT_EQ(static_cast<const rtDataWeapon*>(w)->m_strModelName, "weapon model number " + std::to_string(i));
  }
  EXPECT_EQ(m.GetData(T::Weapon, 0), nullptr);
  EXPECT_EQ(m.GetData(T::Weapon, kWeapons + 1), nullptr);
  EXPECT_EQ(m.GetData(G::Item, kWeapons + 1), m.GetData(T::Goods, kWeapons + 1));
  EXPECT_NE(m.GetData(T::Stage, -1), nullptr);
  EXPECT_EQ(m.GetData(G::Item, -1), nullptr);
  ASSERT_EQ(m.Rows<rtDataWeapon>().size(), static_cast<size_t>(kWeapons));
  EXPECT_EQ(m.Rows<rtDataWeapon>()[7]->Index, 8);  // file order
  EXPECT_EQ(m.GetGroup(G::Item)->size(), static_cast<size_t>(kWeapons + 1));
  EXPECT_EQ(m.AllRows().size(), static_cast<size_t>(kWeapons + 2));
}

TEST_P(BulkSizes, DuplicatesFailAtTheirOwnRecordAndLeaveNothing) {
  struct Case {
    std::function<void(RawBody&)> extra;
    int32_t count;
    std::string message;
  };
  const Case cases[] = {
      // the group key of a goods row meets a weapon of the same file
      {[](RawBody& b) { b.Row<rtDataGoods>(kWeapons + 1).Row<rtDataGoods>(17).Row<rtDataGoods>(kWeapons + 2); }, 3,
       "인덱스가 이미 존재합니다.: table(Goods), index(17)"},
      // the same table key twice, the first duplicate in file order wins
      {[](RawBody& b) { b.Row<rtDataWeapon>(kWeapons).Row<rtDataGoods>(3); }, 2,
       "인덱스가 이미 존재합니다.: table(Weapon), index(" + std::to_string(kWeapons) + ")"},
      // a duplicate before a decoding error is the failure
      {[](RawBody& b) { b.Row<rtDataGoods>(5).Proto(T::StringFilter, 1); }, 2,
       "인덱스가 이미 존재합니다.: table(Goods), index(5)"},
      // no duplicate: the unknown table is the failure
      {[](RawBody& b) { b.Row<rtDataGoods>(kWeapons + 1).Proto(T::StringFilter, 1); }, 2,
       "Table Not Found: table(StringFilter), index(1)"},
  };
  for (const Case& c : cases) {
    rtDataMethod fresh;
    fresh.Init();
    EXPECT_EQ(tabletest::LoadOutcome(fresh, Weapons(c.extra, c.count)), c.message);
    EXPECT_FALSE(fresh.IsLoaded());
    // Nothing of the load stays, and a good file loads after it.
    EXPECT_TRUE(fresh.AllRows().empty()) << c.message;
    EXPECT_EQ(fresh.GetTable(T::Weapon), nullptr);
    EXPECT_EQ(fresh.GetGroup(G::Item), nullptr);
    EXPECT_EQ(fresh.GetData(G::Item, kWeapons), nullptr);
    EXPECT_EQ(fresh.GetData(T::Weapon, 1), nullptr);
    ASSERT_EQ(tabletest::LoadOutcome(fresh, Weapons()), "") << c.message;
    EXPECT_EQ(fresh.Rows<rtDataWeapon>().size(), static_cast<size_t>(kWeapons));
    EXPECT_EQ(fresh.GetData(G::Item, kWeapons), fresh.GetData(T::Weapon, kWeapons));
  }
}

TEST_P(BulkSizes, LaterLoadsMeetEarlierRows) {
  ASSERT_EQ(Load(Weapons()), "");
  // A language file of many texts whose indexes are weapon indexes: no group, no clash.
  static int32_t textCount;
  textCount = kWeapons == kLargeWeapons ? 17000 : 5000;
  auto texts = [](const char* prefix, int32_t badAt) {
    RawBody b;
    b.Header().Section(0, textCount);
    for (int32_t i = 1; i <= textCount; ++i) {
      rtDataLanguageEnglish t(T::LanguageEnglish, i == badAt ? 1 : i);
      t.m_strKey = "$strKey_" + std::to_string(i);
      t.m_strValue = std::string(prefix) + std::to_string(i);
      b.Row(t);
    }
    b.Section(1, 0).Footer();
    return b.File();
  };
  ASSERT_EQ(Load(texts("first ", 0), true), "");
  EXPECT_EQ(Load(texts("again ", 0), true), "인덱스가 이미 존재합니다.: table(LanguageEnglish), index(1)");
  ASSERT_TRUE(m.SetLanguage(T::LanguageEnglish));
  EXPECT_EQ(m.GetLanguageByKey("$strKey_7"), "first 7");
  // The applied table left the table map: its indexes load again. A file failing at a duplicate of its own
  // leaves the earlier rows under their keys; a good one's rows take the keys over.
  EXPECT_EQ(Load(texts("second ", 4000), true), "인덱스가 이미 존재합니다.: table(LanguageEnglish), index(1)");
  auto value = [&](int32_t i) {
    const rtData* row = m.GetData(T::LanguageEnglish, i);
    return row ? static_cast<const rtDataLanguage*>(row)->m_strValue : std::string("none");
  };
  for (int32_t i = 1; i <= textCount; ++i) ASSERT_EQ(value(i), "first " + std::to_string(i));
  EXPECT_EQ(m.GetTable(T::LanguageEnglish), nullptr);
  ASSERT_EQ(Load(texts("third ", 0), true), "");
  for (int32_t i = 1; i <= textCount; ++i) ASSERT_EQ(value(i), "third " + std::to_string(i));
  EXPECT_EQ(m.GetTable(T::LanguageEnglish)->size(), static_cast<size_t>(textCount));
  EXPECT_EQ(m.GetLanguageByKey("$strKey_7"), "first 7");  // the applied texts are the store's own copy
  EXPECT_NE(m.GetData(T::Weapon, 9), nullptr);
  EXPECT_EQ(m.GetData(G::Item, 9), m.GetData(T::Weapon, 9));
}

TEST_P(BulkSizes, LinksResolveAsLookupsDo) {
  // Stages with scattered indexes (no index array) and monster groups with gaps (an index array).
  auto extra = [](RawBody& b) {
    for (int32_t i = 0; i < 50; ++i) b.Row<rtDataStage>(i * 100000);
    for (int32_t i = 0; i < 50; ++i) b.Row<rtDataMonsterGroup>(i * 3);
    b.Row<rtDataWeaponEnchant>(kWeapons + 1);
  };
  auto links = [](RawBody& b) {
    for (int32_t i = 0; i < 50; ++i) {
      b.Ship(T::Stage, i * 100000, "linkWaveMonsterGroup", 3)
          .Anchor(T::MonsterGroup, i * 3)
          .Anchor(T::MonsterGroup, i * 3 + 1)  // in the gaps: no row
          .Anchor(T::Weapon, 1);               // not a monster group
    }
    b.Ship(T::Stage, 100000, "linkWaveMonsterGroup", 1).Anchor(T::MonsterGroup, 0);  // a second record appends
    b.Ship(T::Weapon, kWeapons, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, kWeapons + 1);
    b.Ship(T::Weapon, 1, "listWeaponEnchant", 1).Anchor(T::Enchant, kWeapons + 1);  // no such enchant row
  };
  ASSERT_EQ(Load(Weapons(extra, 101, links, 53)), "");
  const auto* s = m.Get<rtDataStage>(100000);
  ASSERT_NE(s, nullptr);
  std::vector<int32_t> waves;
  for (const rtDataMonsterGroup* g : s->linkWaveMonsterGroup) waves.push_back(g->Index);
  EXPECT_EQ(waves, (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(m.Get<rtDataStage>(4900000)->linkWaveMonsterGroup.GetFirst()->Index, 147);
  EXPECT_EQ(m.Get<rtDataWeapon>(kWeapons)->listWeaponEnchant.GetFirst(), m.GetData(T::WeaponEnchant, kWeapons + 1));
  EXPECT_EQ(m.Get<rtDataWeapon>(1)->listWeaponEnchant.Size(), 0u);
}

TEST_F(Bulk, ListsGrowAcrossRecordsAndLoads) {
  rtDataMethod& store = m;
  RawBody first;
  first.Header().Section(0, 5).Row<rtDataStage>(1).Row<rtDataStage>(5);
  first.Row<rtDataMonsterGroup>(2).Row<rtDataMonsterGroup>(3).Row<rtDataThema>(4);
  first.Section(1, 5);
  first.Ship(T::Stage, 1, "linkWaveMonsterGroup", 2).Anchor(T::MonsterGroup, 2).Anchor(T::MonsterGroup, 3);
  first.Ship(T::Stage, 1, "linkThema", 1).Anchor(T::Thema, 4);
  first.Ship(T::Stage, 1, "linkWaveMonsterGroup", 1).Anchor(T::MonsterGroup, 3);  // right after: grows in place
  first.Ship(T::Stage, 5, "linkWaveMonsterGroup", 1).Anchor(T::MonsterGroup, 2);
  first.Ship(T::Stage, 1, "linkWaveMonsterGroup", 1).Anchor(T::MonsterGroup, 2);  // moves
  first.Footer();
  ASSERT_EQ(Load(first.File()), "");
  const auto& waves = store.Get<rtDataStage>(1)->linkWaveMonsterGroup;
  auto indexes = [&] {
    std::vector<int32_t> out;
    for (const rtDataMonsterGroup* g : waves) out.push_back(g->Index);
    return out;
  };
  EXPECT_EQ(indexes(), (std::vector<int32_t>{2, 3, 3, 2}));
  EXPECT_EQ(store.Get<rtDataStage>(5)->linkWaveMonsterGroup.GetFirst()->Index, 2);
  const std::vector<const rtDataMonsterGroup*>& list = waves.ToList();
  EXPECT_EQ(list.size(), 4u);
  // A language file's link records may name rows of the main file: the list given out takes them too.
  RawBody second;
  second.Header().Section(0, 0).Section(1, 1);
  second.Ship(T::Stage, 1, "linkWaveMonsterGroup", 2).Anchor(T::MonsterGroup, 2).Anchor(T::MonsterGroup, 2);
  second.Footer();
  ASSERT_EQ(Load(second.File(), true), "");
  EXPECT_EQ(&waves.ToList(), &list);
  EXPECT_EQ(list.size(), 6u);
  EXPECT_EQ(indexes(), (std::vector<int32_t>{2, 3, 3, 2, 2, 2}));
  EXPECT_EQ(waves.GetCount(), 6);
  EXPECT_EQ(waves.GetLinkData(1)->Index, 3);
}

TEST_F(Bulk, LinkRecordsCutShortOrNamedOutsideAscii) {
  RawBody b;
  b.Header().Section(0, 3).Row<rtDataStage>(1).Row<rtDataMonsterGroup>(2).Row<rtDataMonsterGroup>(3);
  b.Section(1, 3);
  b.Ship(T::Stage, 1, "linkWave\xED\x95\x9C", 1).Anchor(T::MonsterGroup, 2);  // no link of that name
  b.Ship(T::Stage, 1, "linkWaveMonsterGroup\xFF", 1).Anchor(T::MonsterGroup, 2);
  // The last record ends inside its anchors: the missing ones read as table 0, index 0, which names no row.
  b.Ship(T::Stage, 1, "linkWaveMonsterGroup", 3).Anchor(T::MonsterGroup, 3).Anchor(T::MonsterGroup, 2);
  std::vector<uint8_t> plain = b.Plain();
  plain.resize(plain.size() - 4);  // the second anchor's index
  ASSERT_EQ(Load(rtDataFileWriter::Seal(plain, tabletest::kKey, tabletest::kIv, 5)), "");
  std::vector<int32_t> waves;
  for (const rtDataMonsterGroup* g : m.Get<rtDataStage>(1)->linkWaveMonsterGroup) waves.push_back(g->Index);
  EXPECT_EQ(waves, (std::vector<int32_t>{3}));
  RawBody whole;
  whole.Header().Section(0, 2).Row<rtDataStage>(1).Row<rtDataMonsterGroup>(3);
  whole.Section(1, 1).Ship(T::Stage, 1, "linkWaveMonsterGroup", 2).Anchor(T::MonsterGroup, 3).Anchor(T::MonsterGroup, 3);
  plain = whole.Plain();
  plain.resize(plain.size() - 6);  // the second anchor's index and half its table id
  rtDataMethod fresh;
  fresh.Init();
  ASSERT_TRUE(fresh.LoadFromBinary(rtDataFileWriter::Seal(plain, tabletest::kKey, tabletest::kIv, 5), 0, false));
  EXPECT_EQ(fresh.Get<rtDataStage>(1)->linkWaveMonsterGroup.GetCount(), 1);
}

// Rows made by an allocator of the caller's own live on the heap beside the store's rows; links to them are
// checked row by row.
std::unique_ptr<rtData> OwnMonster(T table, int32_t index) {
  if (index % 2) return std::make_unique<rtDataMonster>(table, index);
  return std::make_unique<rtDataUnit>(table, index);
}

TEST_F(Bulk, RowsOfTheCallersAllocator) {
  rtDataMethod own;
  own.AddAlloc(T::Monster, &OwnMonster);
  own.Init();  // the rest as usual
  RawBody b;
  b.Header().Section(0, 5);
  rtDataUnit plain(T::Monster, 2);  // coded as the allocator makes it
  b.Row<rtDataMonster>(1).Row(plain).Row<rtDataMonster>(3).Row<rtDataMonsterGroup>(9).Row<rtDataSpecialItem>(10);
  b.Section(1, 2);
  b.Ship(T::MonsterGroup, 9, "linkMonster", 4)
      .Anchor(T::Monster, 1)
      .Anchor(T::Monster, 2)
      .Anchor(T::SpecialItem, 10)
      .Anchor(T::Monster, 3);
  b.Ship(T::SpecialItem, 10, "linkSkill", 1).Anchor(T::Monster, 1);
  b.Footer();
  ASSERT_TRUE(own.LoadFromBinary(b.File(), 0, false));
  std::vector<int32_t> units;
  for (const rtDataUnit* u : own.Get<rtDataMonsterGroup>(9)->linkMonster) units.push_back(u->Index);
  EXPECT_EQ(units, (std::vector<int32_t>{1, 2, 10, 3}));
  EXPECT_EQ(own.GetUnit<rtDataMonster>(2), nullptr);  // the allocator made a plain unit
  EXPECT_NE(own.GetUnit<rtDataMonster>(3), nullptr);
  EXPECT_EQ(own.Get<rtDataSpecialItem>(10)->linkSkill.GetData(), nullptr);
  own.ClearAllData();
  EXPECT_TRUE(own.AllRows().empty());
  EXPECT_EQ(own.GetData(T::Monster, 1), nullptr);
}

// A link section failing part way: the links of earlier rows that its records appended to go back to what they
// held, and the load's own rows go.
TEST_F(Bulk, AFailedLinkSectionUndoesItsLinks) {
  constexpr int32_t kRows = 9000, kBadAt = 8500;
  RawBody main;
  main.Header().Section(0, kRows + 1);
  for (int32_t i = 1; i <= kRows; ++i) main.Row<rtDataWeapon>(i);
  main.Row<rtDataGoods>(100000).Section(1, 0).Footer();
  ASSERT_EQ(Load(main.File()), "");
  rtDataWeapon& first = const_cast<rtDataWeapon&>(*m.Get<rtDataWeapon>(1));
  const std::vector<const rtDataWeaponEnchant*>& given = first.listWeaponEnchant.ToList();  // given out before

  enum class Bad { None, Owner, OwnerWithoutLinks, Section };
  auto file = [&](Bad bad) {
    RawBody b;
    b.Header().Section(0, kRows);
    for (int32_t i = 1; i <= kRows; ++i) b.Row<rtDataWeaponEnchant>(i);
    b.Section(bad == Bad::Section ? 2 : 1, kRows + 1);
    b.Ship(T::Weapon, 1, "listWeaponEnchant", 2).Anchor(T::WeaponEnchant, 2).Anchor(T::Goods, 100000);
    for (int32_t i = 1; i <= kRows; ++i) {
      if (i == kBadAt && bad == Bad::Owner)
        b.Ship(T::Weapon, 77777, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, i);
      else if (i == kBadAt && bad == Bad::OwnerWithoutLinks)
        b.Ship(T::Goods, 100000, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, i);
      else
        b.Ship(T::Weapon, i, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, i);
    }
    b.Footer();
    return b.File();
  };
  auto enchants = [&](int32_t weapon) {
    std::vector<int32_t> out;
    for (const rtDataWeaponEnchant* e : m.Get<rtDataWeapon>(weapon)->listWeaponEnchant) out.push_back(e->Index);
    return out;
  };
  const std::pair<Bad, const char*> failures[] = {
      {Bad::Owner, "link ship not exist !! : table(Weapon), index(77777)"},
      {Bad::OwnerWithoutLinks, "m_dicLink is null : Goods,listWeaponEnchant"},
      {Bad::Section, "link not exist!!"},
  };
  for (const auto& [bad, message] : failures) {
    EXPECT_EQ(Load(file(bad), true), message);
    EXPECT_TRUE(enchants(1).empty()) << message;
    EXPECT_TRUE(given.empty()) << message;
    EXPECT_TRUE(enchants(kBadAt - 1).empty()) << message;
    EXPECT_EQ(m.GetTable(T::WeaponEnchant), nullptr) << message;
    EXPECT_EQ(m.AllRows().size(), static_cast<size_t>(kRows + 1)) << message;
  }
  ASSERT_EQ(Load(file(Bad::None), true), "");
  EXPECT_EQ(enchants(1), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(given.size(), 2u);
  EXPECT_EQ(enchants(kRows), (std::vector<int32_t>{kRows}));
  EXPECT_EQ(m.GetData(G::Enchant, 5), m.GetData(T::WeaponEnchant, 5));
}

}  // namespace
