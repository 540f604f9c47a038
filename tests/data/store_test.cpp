/*
 * Checks how the table store turns the bytes of a table file into rows, lookup keys, texts and
 * links, and what it holds after a load fails. FileOf writes row records and then link records,
 * Load hands the bytes to the store and gives the outcome as text, and the tests then query the
 * store by table, group or key. Links come second because each record names a row that has to be
 * there already. Many failures are compared by their full message, so a change of wording in the
 * store shows up here.
 */
#include <gtest/gtest.h>

#include "TableFileBuilder.h"
#include "data/rtDataException.h"
#include "data/rtDataMethod.h"

namespace {

using T = rtDataEnum::TABLE;
using tabletest::RawBody;

struct Store : ::testing::Test {
  // Init registers the allocators; without it each table is answered with TableNotFound, as the
  // bare store further down shows.
  Store() { m.Init(); }

  // Loads a main file; the error message, or "" on success, or "false".
  std::string Load(const std::vector<uint8_t>& file, bool language = false) {
    return tabletest::LoadOutcome(m, file, language);
  }
  rtDataMethod m;
};

// A file with rows given as (table, index) of default rows, and raw link records.
struct Spec {
  // The count is written to the file as given and is not taken from the callback, so it has to
  // match the number of Ship calls unless a test wants a mismatch.
  Spec(std::vector<std::pair<T, int32_t>> r, std::function<void(RawBody&)> l = {}, int32_t n = 0)
      : rows(std::move(r)), links(std::move(l)), linkCount(n) {}
  std::vector<std::pair<T, int32_t>> rows;
  std::function<void(RawBody&)> links;
  int32_t linkCount;
};

// Builds a whole main file: header, section 0 with the rows, section 1 with the link records,
// footer. The section counts come from the spec, so the reader is told how many records to expect
// before it meets them.
std::vector<uint8_t> FileOf(const Spec& s) {
  RawBody b;
  b.Header().Section(0, static_cast<int32_t>(s.rows.size()));
  for (auto [table, index] : s.rows) {
    // A new store for each row, because one store would refuse a second row with a taken index.
    // That lets a file hold Stage 1 twice, or Goods 10 beside Weapon 10.
    rtDataMethod factory;
    factory.Init();
    rtDataEnum::Error e;
    rtData* r = factory.Alloc(table, index, e);
    if (r)
      b.Row(*r);
    else
      b.Proto(table, index);  // an unknown table: the record has no fields
  }
  b.Section(1, s.linkCount);
  if (s.links) s.links(b);
  b.Footer();
  return b.File();
}

TEST_F(Store, HeaderAndSectionChecks) {
  RawBody v;
  // The version is one above the engine's and the sections are in order, so only the version can
  // stop this load.
  v.Header(201612261227).Section(0, 0).Section(1, 0).Footer();
  EXPECT_EQ(Load(v.File()), "file version mismatched!! : file(201612261227) : engine(201612261226)");
  RawBody b;
  // The first section has to be of kind 0, the rows; here the link section comes first.
  b.Header().Section(1, 0);
  EXPECT_EQ(Load(b.File()), "body not exist!!");
  RawBody l;
  // The second section has to be of kind 1; a second kind 0 is reported as missing links.
  l.Header().Section(0, 0).Section(0, 0);
  EXPECT_EQ(Load(l.File()), "link not exist!!");
  RawBody big;
  // The low byte of 256 is 0, the kind of the row section, so a reader that cut the value to a
  // byte would take it for rows. Only a failure is asked for, not its wording.
  big.Header().Section(256, 0);
  EXPECT_NE(Load(big.File()), "");  // a kind outside the enumeration's byte
  EXPECT_FALSE(m.IsLoaded());
}

TEST_F(Store, AllocationFailuresNameTableAndIndex) {
  struct Case {
    Spec spec;
    const char* message;
  };
  // A table with a name is reported by name and 102 by its number. Goods 10 and Weapon 10 clash
  // because both tables belong to the Item group, and the message names the later row; Stage has
  // no group and clashes only with itself.
  std::vector<Case> cases = {
      {{{{T::StringFilter, 3}}}, "Table Not Found: table(StringFilter), index(3)"},
      {{{{static_cast<T>(102), 7}}}, "Table Not Found: table(102), index(7)"},
      {{{{T::Goods, 10}, {T::Weapon, 10}}}, "인덱스가 이미 존재합니다.: table(Weapon), index(10)"},
      {{{{T::Stage, 1}, {T::Stage, 1}}}, "인덱스가 이미 존재합니다.: table(Stage), index(1)"},
  };
  for (auto& c : cases) {
    rtDataMethod fresh;
    fresh.Init();
    try {
      fresh.LoadFromBinary(FileOf(c.spec), 0, false);
      // Reached only when nothing was thrown; ADD_FAILURE does not leave the test, so the
      // remaining cases still run.
      ADD_FAILURE() << c.message;
    } catch (const rtDataException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_FALSE(fresh.IsLoaded());
  }
}

// A registered allocator that gives no row, to tell AllocateDataFailed apart from TableNotFound.
std::unique_ptr<rtData> NullAlloc(T, int32_t) { return nullptr; }

TEST_F(Store, AllocatorsAndAllocFailure) {
  rtDataMethod bare;  // no Init: no allocators
  bare.AddAlloc(T::Stage, &NullAlloc);
  bare.AddAlloc(T::Stage, &rtDataStage::Alloc);  // ignored: the first stays
  rtDataEnum::Error e;
  // Were the second AddAlloc to replace the first, this would return a real stage row.
  EXPECT_EQ(bare.Alloc(T::Stage, 1, e), nullptr);
  EXPECT_EQ(e, rtDataEnum::Error::AllocateDataFailed);
  EXPECT_EQ(bare.Alloc(T::Thema, 1, e), nullptr);
  EXPECT_EQ(e, rtDataEnum::Error::TableNotFound);
  try {
    // FileOf uses stores of its own with the usual allocators, so the record is complete and the
    // failure comes from the allocator of the bare store.
    bare.LoadFromBinary(FileOf({{{T::Stage, 4}}}), 0, false);
    FAIL();
  } catch (const rtDataException& ex) {
    EXPECT_STREQ(ex.what(), "data alloc failed : table(Stage), index(4)");
  }
}

TEST_F(Store, LookupsByTableGroupAndKey) {
  // The indexes overlap on purpose: 5 in two tables without a group, 3 in the Item and Unit
  // groups, and -1 in the middle of the stages, so that sorting by index would show.
  ASSERT_EQ(Load(FileOf({{{T::Stage, 5}, {T::Buff, 5}, {T::Stage, -1}, {T::Stage, 2}, {T::Goods, 3}, {T::Weapon, 4},
                          {T::Monster, 3}}})),
            "");
  EXPECT_TRUE(m.IsLoaded());
  // Same index in tables without a group.
  EXPECT_NE(m.GetData(T::Stage, 5), m.GetData(T::Buff, 5));
  EXPECT_EQ(m.GetData(T::Stage, 5)->Table, T::Stage);
  // Item rows answer by table and by group alike; the same index lives in another group.
  EXPECT_EQ(m.GetData(rtDataEnum::GROUP::Item, 3), m.GetData(T::Goods, 3));
  EXPECT_EQ(m.GetData(rtDataEnum::GROUP::Item, 4), m.GetData(T::Weapon, 4));
  EXPECT_EQ(m.GetData(rtDataEnum::GROUP::Unit, 3), m.GetData(T::Monster, 3));
  EXPECT_EQ(m.GetItem<rtDataWeapon>(4), m.Get<rtDataWeapon>(4));
  // Index 3 is found in the Item group, but the row is not of the class asked for, so the result
  // is null and not a wrongly cast pointer.
  EXPECT_EQ(m.GetItem<rtDataWeapon>(3), nullptr);  // a goods row
  // Index -1 finds only that table's row.
  ASSERT_NE(m.GetData(T::Stage, -1), nullptr);
  EXPECT_EQ(m.GetData(T::Stage, -1)->Index, -1);
  EXPECT_EQ(m.GetData(T::Buff, -1), nullptr);
  // The stage with index -1 must not turn up under a group key either.
  EXPECT_EQ(m.GetData(rtDataEnum::GROUP::Item, -1), nullptr);
  // File order.
  std::vector<int32_t> order;
  for (const auto& e : *m.GetTable(T::Stage)) order.push_back(e.index);
  EXPECT_EQ(order, (std::vector<int32_t>{5, -1, 2}));
  order.clear();
  for (const rtDataStage* s : m.Rows<rtDataStage>()) order.push_back(s->Index);
  EXPECT_EQ(order, (std::vector<int32_t>{5, -1, 2}));
  // A table without rows gives a null pointer here but an empty range from Rows, so a caller of
  // GetTable has to test for null before looping.
  EXPECT_EQ(m.GetTable(T::Thema), nullptr);
  EXPECT_TRUE(m.Rows<rtDataThema>().empty());
  EXPECT_EQ(m.GetKeyValue("InGameCameraMax"), nullptr);  // no table 99

  // A second main load changes nothing.
  EXPECT_EQ(Load(FileOf({{{T::Stage, 77}}})), "");
  // The second load also reports success, so the empty message alone does not prove that its rows
  // were taken.
  EXPECT_EQ(m.GetData(T::Stage, 77), nullptr);
}

// Many rows of grouped tables side by side in the key map: each answers by table and by group, and an
// index of the group is taken for every table of it.
TEST_F(Store, ManyGroupedRowsAnswerByBothKeys) {
  rtDataEnum::Error e;
  const int n = 20000;
  // Weapon and Monster use the same numbers in different groups, and Stage uses them again without
  // a group, which makes 60000 rows whose keys differ only by table or group.
  for (int i = 0; i < n; ++i) {
    ASSERT_NE(m.Alloc(T::Weapon, i, e), nullptr) << i;
    ASSERT_NE(m.Alloc(T::Monster, i, e), nullptr) << i;
    ASSERT_NE(m.Alloc(T::Stage, i, e), nullptr) << i;
  }
  for (int i = 0; i < n; ++i) {
    const rtData* w = m.GetData(T::Weapon, i);
    // Table and index are both checked, so a neighbouring row returned by a bad probe of the map
    // is noticed.
    ASSERT_TRUE(w && w->Table == T::Weapon && w->Index == i) << i;
    ASSERT_EQ(m.GetData(rtDataEnum::GROUP::Item, i), w) << i;
    ASSERT_EQ(m.GetData(rtDataEnum::GROUP::Unit, i), m.GetData(T::Monster, i)) << i;
    ASSERT_EQ(m.GetData(T::Stage, i)->Index, i);
  }
  // Weapon 10000 already holds this index for the whole Item group, so Goods 10000 is refused
  // although no goods row exists yet.
  EXPECT_EQ(m.Alloc(T::Goods, n / 2, e), nullptr);
  EXPECT_EQ(e, rtDataEnum::Error::DuplicatedIndex);
  EXPECT_EQ(m.Alloc(T::Weapon, n - 1, e), nullptr);
  // The weapons end at 19999, so 20000 is the first free index of the group and Goods may take it.
  EXPECT_NE(m.Alloc(T::Goods, n, e), nullptr);
  EXPECT_EQ(m.GetData(T::Goods, n), m.GetData(rtDataEnum::GROUP::Item, n));
}

TEST_F(Store, TuningConstants) {
  rtDataKeyValue a(T::KeyValue, 1), b(T::KeyValue, 2);
  a.m_strKey = "InGameCameraMax";
  a.m_fValue = 6.5f;
  b.m_strKey = "UIGoodsMeasureString";
  b.m_strValue = "[K:M]";
  // The array holds pointers, so a key changed in b later goes into the next file made from the
  // same array.
  const rtData* rows[] = {&a, &b};
  ASSERT_EQ(Load(tabletest::FileOf(rows)), "");
  ASSERT_NE(m.GetKeyValue("InGameCameraMax"), nullptr);
  EXPECT_EQ(m.GetKeyValue("InGameCameraMax")->m_fValue, 6.5f);
  // Keys are compared with their case.
  EXPECT_EQ(m.GetKeyValue("ingamecameramax"), nullptr);
  EXPECT_EQ(m.GetKeyValue("UIGoodsMeasureString")->m_strValue, "[K:M]");

  rtDataMethod dup;
  dup.Init();
  // Both rows now carry the same key under different indexes, so the rows themselves are accepted
  // and the clash appears only when the keys are collected.
  b.m_strKey = "InGameCameraMax";
  try {
    dup.LoadFromBinary(tabletest::FileOf(rows), 0, false);
    FAIL();
  } catch (const rtDataException& e) {
    EXPECT_STREQ(e.what(), "PreProcessData, duplicated key(InGameCameraMax)");
  }
  EXPECT_FALSE(dup.IsLoaded());
  // Nothing stays: loading again meets the same problem, and a good file loads.
  EXPECT_TRUE(dup.AllRows().empty());
  EXPECT_EQ(dup.GetKeyValue("InGameCameraMax"), nullptr);
  EXPECT_EQ(tabletest::LoadOutcome(dup, tabletest::FileOf(rows)), "PreProcessData, duplicated key(InGameCameraMax)");
  b.m_strKey = "UIGoodsMeasureString";
  EXPECT_EQ(tabletest::LoadOutcome(dup, tabletest::FileOf(rows)), "");
  EXPECT_EQ(dup.GetKeyValue("InGameCameraMax")->m_fValue, 6.5f);
}

// A main file's own check runs inside the load: a problem fails it like any other, and leaves the store as
// it was (texts loaded before stay).
TEST_F(Store, AFailedCheckLeavesTheStoreAsItWas) {
  // A language load fills rows without marking the store as loaded, so the main load below still
  // runs and IsLoaded can still be false after it fails.
  rtDataLanguageEnglish text(T::LanguageEnglish, 1);
  text.m_strKey = "$strKey_UI_OK";
  text.m_strValue = "OK";
  const rtData* texts[] = {&text};
  ASSERT_EQ(Load(tabletest::FileOf(texts), true), "");
  // Static, so the lambda can read it without a capture and the same check can refuse the first
  // load and accept the second.
  static bool s_bPass = false;
  m.SetMainFileCheck([](const rtDataMethod& store) {
    // An empty string accepts the file. The check finds stage 1 in the store it is given, so it
    // runs after the rows are in and a refusal has to take them out again.
    return s_bPass || !store.GetData(T::Stage, 1) ? std::string() : std::string("no stage 1 please");
  });
  const std::vector<uint8_t> file = FileOf({{{T::Stage, 1}, {T::Goods, 2}}});
  EXPECT_EQ(Load(file), "no stage 1 please");
  EXPECT_FALSE(m.IsLoaded());
  // The one row left is the English text; both the stage and the goods row are gone.
  EXPECT_EQ(m.AllRows().size(), 1u);
  EXPECT_EQ(m.GetData(T::Stage, 1), nullptr);
  EXPECT_EQ(m.GetTable(T::Stage), nullptr);
  EXPECT_NE(m.GetData(T::LanguageEnglish, 1), nullptr);
  s_bPass = true;
  // The same file loads now, which it could not do if the refused load had left index 1 or 2
  // taken.
  EXPECT_EQ(Load(file), "");
  EXPECT_TRUE(m.IsLoaded());
  EXPECT_EQ(m.GetData(rtDataEnum::GROUP::Item, 2), m.GetData(T::Goods, 2));
}

// Texts a store reads live in its memory; a text set in code owns a copy of its characters.
TEST_F(Store, TextsReadBackWholeAndOwnedTextsAreCopies) {
  const std::string longKey = "$strKey_A_Key_Longer_Than_Any_Short_String";
  rtDataLanguageKorean a(T::LanguageKorean, 1), b(T::LanguageKorean, 2), c(T::LanguageKorean, 3);
  a.m_strKey = longKey;
  a.m_strValue = "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 text";  // not ASCII
  b.m_strKey = "$strKey_Empty";
  c.m_strKey = "k";  // the shortest texts, each ended by a NUL where the next one's count was
  c.m_strValue = "ab";
  // The short texts of c stand between the other two rows, so a NUL written in the wrong place
  // would damage a neighbour.
  const rtData* rows[] = {&a, &c, &b};
  ASSERT_EQ(Load(tabletest::FileOf(rows), true), "");
  const auto* readA = dynamic_cast<const rtDataLanguage*>(m.GetData(T::LanguageKorean, 1));
  const auto* readB = dynamic_cast<const rtDataLanguage*>(m.GetData(T::LanguageKorean, 2));
  const auto* readC = dynamic_cast<const rtDataLanguage*>(m.GetData(T::LanguageKorean, 3));
  ASSERT_TRUE(readA && readB && readC);
  EXPECT_EQ(readA->m_strKey, longKey);
  EXPECT_EQ(readA->m_strValue, a.m_strValue);
  EXPECT_EQ(readB->m_strKey, b.m_strKey);
  // The character at size() is read on purpose: c_str() has to end there even for a text that lies
  // inside the file's bytes.
  for (const rtDataText* t : {&readA->m_strKey, &readA->m_strValue, &readC->m_strKey, &readC->m_strValue})
    EXPECT_EQ(t->c_str()[t->size()], '\0') << t->view();
  EXPECT_STREQ(readC->m_strKey.c_str(), "k");
  EXPECT_STREQ(readC->m_strValue.c_str(), "ab");
  EXPECT_TRUE(readB->m_strValue.empty());
  EXPECT_STREQ(readB->m_strValue.c_str(), "");
  ASSERT_TRUE(m.SetLanguage(T::LanguageKorean));
  EXPECT_EQ(m.GetLanguageByKey(longKey), std::string(a.m_strValue));

  rtDataText copy(a.m_strKey);
  // The source is a view into the text being replaced, so the characters must be copied before the
  // old ones are released. The prefix "$strKey_" is 8 characters long, which leaves the key from
  // "A_Key" on.
  a.m_strKey = a.m_strKey.view().substr(8);  // from its own characters
  EXPECT_EQ(copy, longKey);
  EXPECT_EQ(a.m_strKey, longKey.substr(8));
  copy = readA->m_strKey;  // a copy of a loaded text is a view of the same characters
  EXPECT_EQ(copy.data(), readA->m_strKey.data());
  EXPECT_EQ("[" + copy + "]", "[" + longKey + "]");
}

// ASCII texts are checked while they are moved over their counts: one that turns out not to be ASCII, at
// any point of its length, is read as the coder reads it (invalid bytes replaced) and its neighbours stay.
TEST_F(Store, TextsNotAsciiPartWayReadBackWhole) {
  std::vector<std::unique_ptr<rtDataLanguageKorean>> rows;
  std::vector<const rtData*> file;
  // Moves the first byte that is not ASCII through each offset from 0 to 40, so a check that works
  // on blocks of bytes meets it at the start, inside and at the end of a block. For n = 5 the key
  // has 5 + 3 + 5 = 13 bytes.
  for (int n = 0; n <= 40; ++n) {
    auto r = std::make_unique<rtDataLanguageKorean>(T::LanguageKorean, n);
    std::string ascii;
    for (int k = 0; k < n; ++k) ascii += static_cast<char>('a' + k % 26);
    r->m_strKey = ascii + "\xed\x95\x9c" + ascii;  // valid UTF-8
    r->m_strValue = ascii + "\xff" + std::to_string(n);  // an invalid byte
    // The raw pointer is taken before the move; moving the unique_ptr leaves the row at the same
    // address, so the pointers stay good while rows lives.
    file.push_back(r.get());
    rows.push_back(std::move(r));
  }
  ASSERT_EQ(Load(tabletest::FileOf(file), true), "");
  for (const auto& r : rows) {
    const auto* read = dynamic_cast<const rtDataLanguage*>(m.GetData(T::LanguageKorean, r->Index));
    ASSERT_TRUE(read) << r->Index;
    EXPECT_EQ(read->m_strKey, r->m_strKey) << r->Index;
    // The key is valid UTF-8 and comes back unchanged, while the value holds a byte that UTF-8
    // never uses and is compared with its repaired form.
    EXPECT_EQ(read->m_strValue, rtDataDecoder::Sanitised(r->m_strValue.view())) << r->Index;
    EXPECT_EQ(read->m_strKey.c_str()[read->m_strKey.size()], '\0');
  }
}

TEST_F(Store, TruncatedBodyFailsAtTheFirstZeroRecord) {
  RawBody b;
  // Three rows are announced and one is written. Past the end the reader gets zeros, so the second
  // record reads as table None, index 0.
  b.Header().Section(0, 3).Row<rtDataStage>(1);
  EXPECT_EQ(Load(b.File()), "Table Not Found: table(None), index(0)");
  m.ClearAllData();
  RawBody l;
  // The row section is complete here, so the zeros are first met as a link record, whose owning
  // row cannot be found.
  l.Header().Section(0, 1).Row<rtDataStage>(1).Section(1, 2);
  EXPECT_EQ(Load(l.File()), "link ship not exist !! : table(None), index(0)");
  m.ClearAllData();
  RawBody neg;  // negative counts read no records
  neg.Header().Section(0, -5).Section(1, -1).Footer();
  EXPECT_EQ(Load(neg.File()), "");
}

// Links, as the store fills them from link records.
struct Links : Store {
  // Loads one fixed set of rows with the given link records. The count must equal the number of
  // Ship calls, since the reader goes by the count.
  void LoadWith(std::function<void(RawBody&)> links, int32_t count) {
    Spec s{{{T::Stage, 1}, {T::Thema, 2}, {T::Monster, 3}, {T::MonsterGroup, 4}, {T::MonsterGroup, 5},
            {T::Enchant, 6}, {T::Goods, 7}, {T::Weapon, 8}},
           links,
           count};
    result = Load(FileOf(s));
  }
  // Dereferences the lookup, so it may be called only after a load that succeeded.
  const rtDataStage& stage() { return *m.Get<rtDataStage>(1); }
  std::string result;
};

TEST_F(Links, OneAndManyTargets) {
  LoadWith(
      [](RawBody& b) {
        // A link for one target is given two: the first stays, the second is dropped, and the load
        // goes on.
        b.Ship(T::Stage, 1, "linkBoss", 2).Anchor(T::Monster, 3).Anchor(T::Monster, 3);
        b.Ship(T::Stage, 1, "linkWaveMonsterGroup", 3)
            .Anchor(T::MonsterGroup, 5)
            .Anchor(T::MonsterGroup, 4)
            .Anchor(T::MonsterGroup, 5);
        b.Ship(T::Stage, 1, "linkThema", 1).Anchor(T::Thema, 99);              // missing target
        b.Ship(T::Stage, 1, "linkWaveMonsterGroupForBoss", 1).Anchor(T::Thema, 2);  // wrong class
        b.Ship(T::Stage, 1, "linkNotDeclared", 1).Anchor(T::Thema, 2);
        b.Ship(T::Thema, 2, "", 1).Anchor(T::Stage, 1);  // empty name: skipped
        b.Ship(T::Enchant, 6, "linkPaymentItem", 1).Anchor(T::Goods, 7);  // the field's name, not the link's
        b.Ship(T::Weapon, 8, "listWeaponEnchant", 0);
      },
      8);
  // A missing target, a wrong class, an undeclared name and a surplus target each leave a link
  // unfilled, but none of them fails the load.
  ASSERT_EQ(result, "");
  const rtDataStage& s = stage();
  EXPECT_EQ(s.linkBoss.GetDataIndex(), 3);
  EXPECT_EQ(s.linkBoss.GetCount(), 1);
  std::vector<int32_t> waves;
  for (const rtDataMonsterGroup* g : s.linkWaveMonsterGroup.ToList()) waves.push_back(g->Index);
  // Targets keep the order of the file and repeats are kept, so 5, 4, 5 is not reduced to 5, 4.
  EXPECT_EQ(waves, (std::vector<int32_t>{5, 4, 5}));
  // Two calls return the same list object, so a reference to it does not point at a temporary.
  EXPECT_EQ(&s.linkWaveMonsterGroup.ToList(), &s.linkWaveMonsterGroup.ToList());
  EXPECT_EQ(s.linkWaveMonsterGroup.GetLinkData(-1), nullptr);
  // Three targets have the positions 0 to 2, so 3 is the first one past the end and gives null, as
  // -1 does.
  EXPECT_EQ(s.linkWaveMonsterGroup.GetLinkData(3), nullptr);
  EXPECT_EQ(s.linkWaveMonsterGroup.GetLinkData(1)->Index, 4);
  EXPECT_EQ(s.linkThema.GetData(), nullptr);
  // An empty link reports index 0, which a real row can have too; GetData is what tells the two
  // apart.
  EXPECT_EQ(s.linkThema.GetDataIndex(), 0);
  EXPECT_EQ(s.linkWaveMonsterGroupForBoss.GetCount(), 0);
  EXPECT_TRUE(s.linkWaveMonsterGroupForBoss.ToList().empty());
  EXPECT_EQ(s.linkWaveMonsterGroupForBoss.GetFirst(), nullptr);
  EXPECT_EQ(m.Get<rtDataEnchant>(6)->linkPaymentItem.GetData(), nullptr);
}

TEST_F(Links, LinkResultCodes) {
  // These rows are made without a store, so the codes come straight from AppendLinkData, without
  // the load that passes over some of them.
  rtDataStage s(T::Stage, 1);
  rtDataThema t(T::Thema, 2);
  rtDataMonster a(T::Monster, 3), b(T::Monster, 4);
  EXPECT_EQ(s.AppendLinkData("linkBoss", &a), rtDataEnum::Error::Success);
  EXPECT_EQ(s.AppendLinkData("linkBoss", &b), rtDataEnum::Error::LinkOneIsOnlyOneLink);
  EXPECT_EQ(s.linkBoss.GetData(), &a);
  // A target of the wrong class gives the same code as a null one.
  EXPECT_EQ(s.AppendLinkData("linkThema", &a), rtDataEnum::Error::InputDataIsNull);
  EXPECT_EQ(s.AppendLinkData("linkThema", nullptr), rtDataEnum::Error::InputDataIsNull);
  EXPECT_EQ(s.AppendLinkData("linkNone", &t), rtDataEnum::Error::LinkNameNotFound);
  EXPECT_EQ(s.AppendLinkData("", &t), rtDataEnum::Error::Success);
  // The empty name is accepted before the links are looked at, so it succeeds even on a row
  // without links, where a real name throws.
  EXPECT_EQ(t.AppendLinkData("", &s), rtDataEnum::Error::Success);
  EXPECT_THROW(t.AppendLinkData("linkBoss", &s), rtDataException);
}

TEST_F(Links, RowsWithoutLinksFailTheLoad) {
  struct Case {
    T table;
    int32_t index;
    const char* message;
  };
  for (Case c : {Case{T::Thema, 2, "m_dicLink is null : Thema,linkX"},
                 Case{T::Goods, 7, "m_dicLink is null : Goods,linkX"}}) {
    rtDataMethod fresh;
    fresh.Init();
    // Both rows are in each file, so the owner and the target are found and only the lack of links
    // can fail the load.
    Spec s{{{T::Thema, 2}, {T::Goods, 7}},
           [&](RawBody& b) { b.Ship(c.table, c.index, "linkX", 1).Anchor(T::Thema, 2); },
           1};
    try {
      fresh.LoadFromBinary(FileOf(s), 0, false);
      ADD_FAILURE();
    } catch (const rtDataException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A missing owner fails the load, unlike a missing target, which only leaves the link empty.
  LoadWith([](RawBody& b) { b.Ship(T::Stage, 9, "linkThema", 1).Anchor(T::Thema, 2); }, 1);
  EXPECT_EQ(result, "link ship not exist !! : table(Stage), index(9)");
}

TEST(Rows, RecordLayouts) {
  // A weapon record: the four item fields, then the 22 weapon fields; a player record: the five unit fields.
  struct Count : rtDataFieldVisitor {
    // Names are kept in the order of the visit, which is the order the positions below rely on.
    std::vector<std::string> names;
    void Field(const char* n, int64_t&) override { names.push_back(n); }
    void Field(const char* n, int32_t&) override { names.push_back(n); }
    void Field(const char* n, double&) override { names.push_back(n); }
    void Field(const char* n, float&) override { names.push_back(n); }
    void Field(const char* n, std::string&) override { names.push_back(n); }
    void Field(const char* n, std::vector<int32_t>&) override { names.push_back(n); }
    void Field(const char* n, std::vector<float>&) override { names.push_back(n); }
    void Field(const char* n, const rtEnumRef&) override { names.push_back(n); }
    void Field(const char* n, const rtEnumArrayRef&) override { names.push_back(n); }
  };
  rtDataWeapon w(T::Weapon, 1);
  Count cw;
  w.VisitFields(cw);
  // 4 item fields and 22 weapon fields make 26, so position 4 is the first weapon field and 25 the
  // last.
  ASSERT_EQ(cw.names.size(), 26u);
  EXPECT_EQ(cw.names[0], "m_strViewName");
  EXPECT_EQ(cw.names[4], "m_eWeaponType");
  EXPECT_EQ(cw.names[25], "m_strModelName");
  rtDataPlayer p(T::Player, 1);
  Count cp;
  p.VisitFields(cp);
  EXPECT_EQ(cp.names, (std::vector<std::string>{"m_strViewName", "m_strModelName", "m_lBaseHP", "m_fScale",
                                                "m_fMoveSpeed"}));
  std::vector<std::string> links;
  for (const rtDataLink* l : p.Links()) links.push_back(std::string(l->m_strLinkname));
  EXPECT_EQ(links.size(), 7u);
  EXPECT_EQ(links.front(), "linkBaseWeapon");
  EXPECT_EQ(links.back(), "linkActiveSkill");
  rtDataWeaponEnchant we(T::WeaponEnchant, 1);
  EXPECT_NE(we.FindLink("linkEnchantPaymentItem"), nullptr);
  EXPECT_EQ(we.FindLink("linkPaymentItem"), nullptr);
  rtDataArtifact art(T::Artifact, 1);
  EXPECT_FALSE(art.HasLinks());

  // Encode then decode gives the fields back; unequal ability arrays are not checked.
  w.m_strViewName = "$strKey_Item_Weapon";
  w.m_eWeaponGrade = CommDefine::WeaponGrade::WG_S;
  w.m_fAttackDelay = 0.25f;
  // Three types against two values: each array has to come back with its own length.
  art.m_arrayAbilityType = {CommDefine::AbilityType::AT_AllDamage, CommDefine::AbilityType::AT_GetGold,
                            CommDefine::AbilityType::AT_Heal};
  art.m_arrayAbilityValue = {0.1f, 0.2f};
  rtDataEncodeDecode c;
  w.EncodeDecode(ENCODEDECODE::Encode, c);
  // Both rows go into one buffer back to back, with nothing asked of the reader but the same
  // order, weapon first and then artifact.
  art.EncodeDecode(ENCODEDECODE::Encode, c);
  rtDataEncodeDecode r;
  auto bytes = c.m_dataEncoder.GetBuffer();
  r.SetDecodeBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  rtDataWeapon w2(T::Weapon, 1);
  rtDataArtifact a2(T::Artifact, 1);
  EXPECT_TRUE(w2.EncodeDecode(ENCODEDECODE::Decode, r));
  EXPECT_TRUE(a2.EncodeDecode(ENCODEDECODE::Decode, r));
  EXPECT_EQ(w2.m_strViewName, w.m_strViewName);
  EXPECT_EQ(w2.m_eWeaponGrade, CommDefine::WeaponGrade::WG_S);
  // 0.25 is exact in binary, so the float can be compared for equality.
  EXPECT_EQ(w2.m_fAttackDelay, 0.25f);
  EXPECT_EQ(a2.m_arrayAbilityType.size(), 3u);
  EXPECT_EQ(a2.m_arrayAbilityValue.size(), 2u);
  EXPECT_FALSE(a2.EncodeDecode(ENCODEDECODE::Decode, r));  // nothing left: the reader's error flag
}

}  // namespace
