// Large files: the rows of a big body enter the key map range by range, links resolve through per-load
// index arrays, and the largest bodies and link sections are read on several threads; the outcome must be
// that of adding the rows one by one in file order.
#include <gtest/gtest.h>

#include <random>

#include "TableFileBuilder.h"
#include "data/rtDataException.h"
#include "data/rtDataJson.h"
#include "data/rtDataMethod.h"
#include "data/rtDataThreads.h"

namespace {

using T = rtDataEnum::TABLE;
using G = rtDataEnum::GROUP;
using tabletest::RawBody;

// Enough weapons (two keys each) that a body takes the bulk path; the sizes tests also run with enough rows
// for the threads.
constexpr int32_t kBulkWeapons = 2600;
constexpr int32_t kThreadedWeapons = 9000;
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
INSTANTIATE_TEST_SUITE_P(Rows, BulkSizes, ::testing::Values(kBulkWeapons, kThreadedWeapons));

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

TEST_P(BulkSizes, DuplicatesFailAtTheirOwnRecord) {
  struct Case {
    std::function<void(RawBody&)> extra;
    int32_t count;
    std::string message;
    int32_t kept;  // the last extra row that stays (its index), or 0
  };
  const Case cases[] = {
      // the group key of a goods row meets a weapon of the same file
      {[](RawBody& b) { b.Row<rtDataGoods>(kWeapons + 1).Row<rtDataGoods>(17).Row<rtDataGoods>(kWeapons + 2); }, 3,
       "인덱스가 이미 존재합니다.: table(Goods), index(17)", kWeapons + 1},
      // the same table key twice, the first duplicate in file order wins
      {[](RawBody& b) { b.Row<rtDataWeapon>(kWeapons).Row<rtDataGoods>(3); }, 2,
       "인덱스가 이미 존재합니다.: table(Weapon), index(" + std::to_string(kWeapons) + ")", 0},
      // a decoding error after a duplicate gives way to the duplicate
      {[](RawBody& b) { b.Row<rtDataGoods>(5).Proto(T::StringFilter, 1); }, 2,
       "인덱스가 이미 존재합니다.: table(Goods), index(5)", 0},
      // no duplicate: the unknown table is the failure, the rows before it stay
      {[](RawBody& b) { b.Row<rtDataGoods>(kWeapons + 1).Proto(T::StringFilter, 1); }, 2,
       "Table Not Found: table(StringFilter), index(1)", kWeapons + 1},
  };
  for (const Case& c : cases) {
    rtDataMethod fresh;
    fresh.Init();
    try {
      fresh.LoadFromBinary(Weapons(c.extra, c.count), 0, false);
      ADD_FAILURE() << c.message;
    } catch (const rtDataException& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_FALSE(fresh.IsLoaded());
    // Every weapon stays; the rows from the duplicate on do not.
    EXPECT_EQ(fresh.Rows<rtDataWeapon>().size(), static_cast<size_t>(kWeapons)) << c.message;
    EXPECT_NE(fresh.GetData(G::Item, kWeapons), nullptr);
    EXPECT_EQ(fresh.GetData(G::Item, kWeapons + 2), nullptr);
    if (c.kept) {
      EXPECT_EQ(fresh.GetData(G::Item, c.kept), fresh.GetData(T::Goods, c.kept));
    }
    const size_t goods = fresh.GetTable(T::Goods) ? fresh.GetTable(T::Goods)->size() : 0;
    EXPECT_EQ(goods, c.kept ? 1u : 0u) << c.message;
    EXPECT_EQ(fresh.AllRows().size(), kWeapons + goods);
  }
}

TEST_P(BulkSizes, LaterLoadsMeetEarlierRows) {
  ASSERT_EQ(Load(Weapons()), "");
  // A language file of many texts whose indexes are weapon indexes: no group, no clash. With the larger
  // size the texts alone are enough keys for the threads.
  static int32_t textCount;
  textCount = kWeapons == kThreadedWeapons ? 17000 : 5000;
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
  // The applied table left the table map: its indexes load again and the new rows take over their keys, up
  // to the duplicate inside the new file.
  EXPECT_EQ(Load(texts("second ", 4000), true), "인덱스가 이미 존재합니다.: table(LanguageEnglish), index(1)");
  for (int32_t i = 1; i <= textCount; ++i) {
    const rtData* row = m.GetData(T::LanguageEnglish, i);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(static_cast<const rtDataLanguage*>(row)->m_strValue, (i < 4000 ? "second " : "first ") + std::to_string(i));
  }
  EXPECT_EQ(m.GetTable(T::LanguageEnglish)->size(), 3999u);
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

}  // namespace

namespace {

// A body or link failure in a file read on several threads is the one a small file with the same record
// gives, and leaves the store as the one-thread loop does.
std::string Failure(rtDataMethod& store, const std::vector<uint8_t>& file) {
  return tabletest::LoadOutcome(store, file);
}

// A goods row whose goods kind does not fit its enumeration: only decoding finds it.
void BadGoods(RawBody& b, int32_t index) {
  b.Proto(T::Goods, index);
  rtDataEncoder& w = b.c.m_dataEncoder;
  w.WriteString("");
  w.WriteString("");
  w.WriteInt(static_cast<int32_t>(CommDefine::ItemType::IT_Goods));
  w.WriteString("");
  w.WriteInt(300);
}

TEST(BulkThreads, BodyFailuresAreThoseOfOneThread) {
  struct Case {
    const char* what;
    std::function<void(RawBody&)> bad;
  };
  const Case cases[] = {
      {"a value out of its enumeration", [](RawBody& b) { BadGoods(b, 900000); }},
      {"a negative array count",
       [](RawBody& b) {
         b.Proto(T::MonsterGroup, 5);
         b.c.m_dataEncoder.WriteShort(-1);
       }},
  };
  for (const Case& c : cases) {
    auto file = [&](int32_t before, int32_t after) {
      RawBody b;
      b.Header().Section(0, before + 1 + after);
      for (int32_t i = 1; i <= before + after; ++i) {
        if (i == before + 1) c.bad(b);
        b.Row<rtDataWeapon>(i);
      }
      if (after == 0) c.bad(b);
      b.Section(1, 0).Footer();
      return b.File();
    };
    rtDataMethod small;
    small.Init();
    const std::string expected = Failure(small, file(0, 0));
    ASSERT_FALSE(expected.empty()) << c.what;
    rtDataMethod big;
    big.Init();
    EXPECT_EQ(Failure(big, file(8500, 3000)), expected) << c.what;
    EXPECT_EQ(big.Rows<rtDataWeapon>().size(), 8500u) << c.what;  // the rows before it stay
    EXPECT_NE(big.GetData(T::Weapon, 8500), nullptr);
    EXPECT_EQ(big.GetData(T::Weapon, 8501), nullptr);
    EXPECT_FALSE(big.IsLoaded());
  }
}

TEST(BulkThreads, LinkSectionsResolveAndFailAsOneThreadDoes) {
  constexpr int32_t kRows = 9000, kBadAt = 8500;
  enum class Bad { None, Owner, OwnerWithoutLinks, Section };
  auto file = [&](Bad bad) {
    RawBody b;
    b.Header().Section(0, 2 * kRows + 1);
    for (int32_t i = 1; i <= kRows; ++i) b.Row<rtDataWeapon>(i).Row<rtDataWeaponEnchant>(i);
    b.Row<rtDataGoods>(100000);
    b.Section(bad == Bad::Section ? 2 : 1, kRows + 3);
    for (int32_t i = 1; i <= kRows; ++i) {
      if (i == kBadAt && bad == Bad::Owner)
        b.Ship(T::Weapon, 77777, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, i);
      else if (i == kBadAt && bad == Bad::OwnerWithoutLinks)
        b.Ship(T::Goods, 100000, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, i);
      else
        b.Ship(T::Weapon, i, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, i);
    }
    b.Ship(T::Weapon, 1, "listWeaponEnchant", 3)  // a second record appends; rows of other classes or none are
        .Anchor(T::WeaponEnchant, 2)              // passed over
        .Anchor(T::Goods, 100000)
        .Anchor(T::WeaponEnchant, kRows + 1);
    b.Ship(T::Weapon, 2, "noSuchLink", 1).Anchor(T::WeaponEnchant, 3);
    b.Ship(T::WeaponEnchant, 3, "linkEnchantPaymentItem", 1).Anchor(T::Goods, 100000);
    b.Footer();
    return b.File();
  };
  auto enchants = [](const rtDataMethod& s, int32_t weapon) {
    std::vector<int32_t> out;
    for (const rtDataWeaponEnchant* e : s.Get<rtDataWeapon>(weapon)->listWeaponEnchant) out.push_back(e->Index);
    return out;
  };
  rtDataMethod good;
  good.Init();
  ASSERT_EQ(Failure(good, file(Bad::None)), "");
  EXPECT_EQ(enchants(good, 1), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(enchants(good, 2), (std::vector<int32_t>{2}));
  EXPECT_EQ(enchants(good, kRows), (std::vector<int32_t>{kRows}));
  EXPECT_EQ(good.Get<rtDataWeaponEnchant>(3)->linkPaymentItem.GetData(), good.GetData(T::Goods, 100000));

  const std::pair<Bad, const char*> failures[] = {
      {Bad::Owner, "link ship not exist !! : table(Weapon), index(77777)"},
      {Bad::OwnerWithoutLinks, "m_dicLink is null : Goods,listWeaponEnchant"},
      {Bad::Section, "link not exist!!"},
  };
  for (const auto& [bad, message] : failures) {
    rtDataMethod s;
    s.Init();
    EXPECT_EQ(Failure(s, file(bad)), message);
    // Every row of the body is in its table and group maps.
    EXPECT_EQ(s.Rows<rtDataWeapon>().size(), static_cast<size_t>(kRows)) << message;
    EXPECT_EQ(s.GetGroup(G::Item)->size(), static_cast<size_t>(kRows + 1)) << message;
    EXPECT_EQ(s.AllRows().size(), static_cast<size_t>(2 * kRows + 1)) << message;
    if (bad == Bad::Section) continue;
    // The records before the failing one are applied, the ones after it are not.
    EXPECT_EQ(enchants(s, kBadAt - 1), (std::vector<int32_t>{kBadAt - 1})) << message;
    EXPECT_TRUE(enchants(s, kBadAt + 1).empty()) << message;
    EXPECT_EQ(enchants(s, 1), (std::vector<int32_t>{1})) << message;
  }
}

// A large body is read a stretch of bytes per thread, each thread finding its first record on its own:
// texts that hold bytes looking like records, and records longer than a stretch, must not mislead it.
TEST(BulkThreads, StretchesStartWhereRecordsReallyStart) {
  constexpr int32_t kRows = 9000;
  // Five goods records in a row, as a text: any place inside the text looks like the start of a record.
  RawBody fake;
  for (int32_t k = 0; k < 5; ++k) fake.Row<rtDataGoods>(90 + k);  // plain ASCII bytes
  std::vector<uint8_t> fakeBytes = fake.Plain();
  std::string lookalike(fakeBytes.begin(), fakeBytes.end());
  while (lookalike.size() < 600) lookalike += lookalike.substr(0, 600 - lookalike.size());
  auto file = [&](int32_t count) {
    RawBody b;
    b.Header().Section(0, count);
    for (int32_t i = 1; i <= kRows; ++i) {
      if (i % 1000 == 0) {
        rtDataMonsterGroup g(T::MonsterGroup, i);
        g.m_arrayMonsterCount.assign(32000 + i / 1000, i);  // longer than a stretch
        b.Row(g);
      }
      rtDataWeapon w(T::Weapon, i);
      w.m_strModelName = lookalike;
      w.m_strViewName = "weapon " + std::to_string(i);
      b.Row(w);
    }
    b.Section(1, 1).Ship(T::Weapon, 5, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, 1).Footer();
    return b.Plain();
  };
  const int32_t records = kRows + kRows / 1000;
  const std::vector<uint8_t> plain = file(records);
  ASSERT_GT(plain.size(), size_t(5) << 20);
  const std::vector<uint8_t> good = rtDataFileWriter::Seal(plain, tabletest::kKey, tabletest::kIv, 1000);

  rtDataMethod m;
  m.Init();
  ASSERT_EQ(Failure(m, good), "");
  ASSERT_EQ(m.Rows<rtDataWeapon>().size(), static_cast<size_t>(kRows));
  for (int32_t i = 1; i <= kRows; ++i) {
    const auto* w = m.Get<rtDataWeapon>(i);
    ASSERT_NE(w, nullptr) << i;
    ASSERT_EQ(w->m_strViewName, "weapon " + std::to_string(i));
    ASSERT_EQ(w->m_strModelName, lookalike) << i;
  }
  for (int32_t i = 1000; i <= kRows; i += 1000) {
    const auto* g = m.Get<rtDataMonsterGroup>(i);
    ASSERT_NE(g, nullptr) << i;
    EXPECT_EQ(g->m_arrayMonsterCount, std::vector<int32_t>(32000 + i / 1000, i));
  }
  EXPECT_EQ(m.GetData(T::Goods, 90), nullptr);
  EXPECT_EQ(m.GetTable(T::Goods), nullptr);  // no map for a table the file has no rows of
  EXPECT_EQ(m.AllRows().size(), static_cast<size_t>(records));

  // A count that does not match the records fails as in a small file of the same shape.
  auto small = [&](int32_t extra) {
    RawBody b;
    b.Header().Section(0, 2 + extra).Row<rtDataWeapon>(1).Row<rtDataWeapon>(2);
    b.Section(1, 1).Ship(T::Weapon, 1, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, 1).Footer();
    rtDataMethod one;
    one.Init();
    std::string message = Failure(one, b.File());
    return std::make_pair(message, one.AllRows().size());
  };
  for (int32_t extra : {-1, 1}) {
    const auto [message, rows] = small(extra);
    ASSERT_FALSE(message.empty()) << extra;
    rtDataMethod s;
    s.Init();
    EXPECT_EQ(Failure(s, rtDataFileWriter::Seal(file(records + extra), tabletest::kKey, tabletest::kIv, 1000)),
              message);
    EXPECT_EQ(s.AllRows().size(), static_cast<size_t>(records) - 2 + rows) << extra;
    EXPECT_FALSE(s.IsLoaded());
  }

  // The padding fails only once the body has been read: nothing stays, and the good file loads after.
  std::vector<uint8_t> bad = good;
  bad.back() ^= 0x55;
  rtDataMethod s;
  s.Init();
  testing::internal::CaptureStdout();
  EXPECT_EQ(Failure(s, bad), "false");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Decrypt Error : "), std::string::npos);
  EXPECT_TRUE(s.AllRows().empty());
  EXPECT_EQ(s.GetData(T::Weapon, 1), nullptr);
  EXPECT_EQ(s.GetTable(T::Weapon), nullptr);
  EXPECT_EQ(s.GetGroup(G::Item), nullptr);
  EXPECT_EQ(Failure(s, good), "");
  EXPECT_EQ(s.Rows<rtDataWeapon>().size(), static_cast<size_t>(kRows));
}

// Damaged large files: whatever a few changed bytes do, the threads give what one thread gives, the same
// failure and the same store, whether the body is read while the file is decrypted or after.
TEST(BulkThreads, DamagedFilesReadAsOnOneThread) {
  RawBody b;
  constexpr int32_t kRows = 4500;
  b.Header().Section(0, 2 * kRows);
  for (int32_t i = 1; i <= kRows; ++i) {
    rtDataWeapon w(T::Weapon, i);
    w.m_strModelName = "model " + std::to_string(i * 7919);
    w.m_fAttackDelay = 0.5f;
    b.Row(w);
    rtDataMonsterGroup g(T::MonsterGroup, i);
    g.m_arrayMonsterCount.assign(static_cast<size_t>(i % 5), i);
    b.Row(g);
  }
  const size_t bodyEnd = b.Plain().size();
  b.Section(1, 2 * kRows);
  for (int32_t i = 1; i <= kRows; ++i) {
    b.Ship(T::Weapon, i, "listWeaponEnchant", 1).Anchor(T::WeaponEnchant, i);
    b.Ship(T::MonsterGroup, i, "linkMonster", 1).Anchor(T::Monster, i);
  }
  b.Footer();
  const std::vector<uint8_t> plain = b.Plain();

  struct Outcome {
    std::string failure;
    std::string store;
  };
  auto read = [](const std::vector<uint8_t>& file) {
    rtDataMethod m;
    m.Init();
    Outcome o{Failure(m, file), ""};
    o.store = rtDataJson::StoreToJson(m).dump();
    return o;
  };
  std::mt19937 random(20261227);
  for (int round = 0; round < 16; ++round) {
    std::vector<uint8_t> damaged = plain;
    // Most rounds change the body, some the link section.
    const size_t from = round % 4 == 3 ? bodyEnd : 64, to = round % 4 == 3 ? plain.size() : bodyEnd;
    const int changes = 1 + round % 3;
    for (int c = 0; c < changes; ++c)
      damaged[from + random() % (to - from)] = static_cast<uint8_t>(random());
    const auto file = rtDataFileWriter::Seal(damaged, tabletest::kKey, tabletest::kIv, 100);
    rtDataThreads::SetLimit(1);
    const Outcome one = read(file);
    // Every other round with two threads: the body is then read once the whole file is decrypted.
    rtDataThreads::SetLimit(round % 2 ? 2 : ~0u);
    const Outcome many = read(file);
    rtDataThreads::SetLimit(~0u);
    EXPECT_EQ(many.failure, one.failure) << round;
    EXPECT_TRUE(many.store == one.store) << round << ": " << one.failure;
  }
}

}  // namespace
