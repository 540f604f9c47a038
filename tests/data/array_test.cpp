/*
 * Checks when an rtDataArray owns its elements and when it is a view of memory held elsewhere, and
 * that decoding, copying and editing keep to that. ArrayReader feeds hand-built bytes to a
 * decoder: with an arena the decoded arrays do not own their elements, without one they do. The
 * later tests reach the same arrays through rtDataMethod loads and through field visitors. A view
 * is good only while its memory lasts, so the reader or store must outlive it, and the store test
 * takes its owning copies before ClearAllData.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "TableFileBuilder.h"
#include "data/rtDataArray.h"
#include "data/rtDataMethod.h"

namespace {

using T = rtDataEnum::TABLE;
using AT = CommDefine::AbilityType;
using Bytes = std::vector<uint8_t>;
constexpr ENCODEDECODE D = ENCODEDECODE::Decode;

template <class E>
bool Aligned(const E* p) {
  // The elements follow a two-byte count, so a pointer straight into the encoded bytes would sit
  // two past the buffer's start, which four-byte elements cannot rely on for alignment.
  return reinterpret_cast<uintptr_t>(p) % alignof(E) == 0;
}

// Decodes bytes into an array, with the reader's memory in an arena or without one.
struct ArrayReader {
  // The length is taken before the padding is added, so the decoder is told the real size. The
  // resize may move the buffer, so data() must be read after it. The decoder then holds pointers
  // to this object's own bytes and arena, so a reader must stay where it was built.
  ArrayReader(Bytes b, bool withArena) : bytes(std::move(b)) {
    const auto n = static_cast<int32_t>(bytes.size());
    bytes.resize(bytes.size() + 16, 0xAB);  // slack past the bytes given, never read
    c.SetDecodeBuffer(bytes.data(), n);
    if (withArena) c.m_dataDecoder.m_textArena = &arena;
  }
  Bytes bytes;
  rtDataArena arena;
  rtDataEncodeDecode c;
};

// The file's rules for a number array, with and without the store's memory.
TEST(DataArray, DecodesByTheFileRules) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<int32_t> want;
    bool error;
    bool throws;
  };
  // Each input is a signed 16-bit count, low byte first, then four bytes per element. In "two", 2,
  // 0 is the count, 5, 0, 0, 0 is 5 and four 0xFF bytes are -1. "one short" promises three
  // elements but brings two, so the third reads as 0 and the error flag is set without a throw.
  // 0xFF, 0xFF is a count of -1, which throws.
  const Case cases[] = {
      {"empty", {0, 0}, {}, false, false},
      {"two", {2, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {5, -1}, false, false},
      {"one short", {3, 0, 1, 0, 0, 0, 2, 0, 0, 0}, {1, 2, 0}, true, false},
      {"no elements", {2, 0}, {0, 0}, true, false},
      {"negative count", {0xFF, 0xFF, 1, 0, 0, 0}, {9}, false, true},
  };
  for (bool withArena : {true, false}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (withArena ? " in an arena" : " owned"));
      ArrayReader r(k.bytes, withArena);
      // The 9 is a marker for the throwing case: finding it afterwards shows that the refused
      // count left the array alone.
      rtDataArray<int32_t> v = {9};
      if (k.throws) {
        EXPECT_THROW(r.c.EncodeDecode(D, v), rtDataException);
        EXPECT_EQ(v, (std::vector<int32_t>{9}));
        continue;
      }
      v = {};
      r.c.EncodeDecode(D, v);
      EXPECT_EQ(v, k.want);
      EXPECT_EQ(r.c.HasError(), k.error);
      // An empty array owns nothing even without an arena, hence the second condition.
      EXPECT_EQ(v.owns(), !withArena && !k.want.empty());
      EXPECT_TRUE(Aligned(v.data()));
    }
  }
}

// Enumeration arrays keep the range check of each element; a refused array leaves the field as it was.
TEST(DataArray, EnumArraysCheckEachElement) {
  struct Case {
    std::vector<int32_t> stored;
    bool ok;
  };
  for (bool withArena : {true, false}) {
    // 255 is accepted while 256 and -1 are refused. In {1, 256} the bad value comes second, so the
    // test also shows that a good element before it is not left behind in the field.
    for (const Case& k : {Case{{1, 24, 255}, true}, Case{{1, 256}, false}, Case{{-1}, false}}) {
      Bytes b(2 + 4 * k.stored.size());
      const auto count = static_cast<int16_t>(k.stored.size());
      std::memcpy(b.data(), &count, 2);
      std::memcpy(b.data() + 2, k.stored.data(), 4 * k.stored.size());
      ArrayReader r(b, withArena);
      rtDataArray<AT> kinds = {AT::AT_Heal};
      if (!k.ok) {
        EXPECT_THROW(r.c.EncodeDecodeEnum(D, kinds), rtDataException) << k.stored.back();
        EXPECT_EQ(kinds, (std::vector{AT::AT_Heal}));
        continue;
      }
      r.c.EncodeDecodeEnum(D, kinds);
      ASSERT_EQ(kinds.size(), k.stored.size());
      for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(static_cast<int32_t>(kinds[i]), k.stored[i]);
      EXPECT_EQ(kinds.owns(), !withArena);
    }
  }
}

// Arrays set in code own their elements; copies of them are copies, a copy of a view is a view.
TEST(DataArray, CopiesOwnUnlessTheirSourceIsAView) {
  rtDataArray<float> a = {1.5f, 2.5f};
  rtDataArray<float> b = a;
  EXPECT_TRUE(b.owns());
  EXPECT_NE(b.data(), a.data());
  // Replacing the elements of the source after the copy shows that the two share no storage.
  a = std::vector<float>{7.0f};
  EXPECT_EQ(b, (std::vector<float>{1.5f, 2.5f}));
  // Going through a reference makes the next line a self-assignment without spelling it as one,
  // which some compilers warn about.
  rtDataArray<float>& alias = b;
  b = alias;  // itself: unchanged
  a = a.vec();
  EXPECT_EQ(a, (std::vector<float>{7.0f}));
  const float store[] = {3, 4, 5};
  rtDataArray<float> view;
  // The view points at the local array itself, so that array has to outlive both the view and its
  // copy.
  view.SetView(store, 3);
  rtDataArray<float> viewCopy = view;
  EXPECT_FALSE(viewCopy.owns());
  EXPECT_EQ(viewCopy.data(), store);
  rtDataArray<float> moved = std::move(b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(moved.front(), 1.5f);
  EXPECT_EQ(moved.back(), 2.5f);
  std::vector<float> out = view;
  EXPECT_EQ(out, (std::vector<float>{3, 4, 5}));
  EXPECT_TRUE(view == viewCopy);
  EXPECT_FALSE(view == moved);
}

// A loaded row's arrays live in the store's memory; what the game keeps of them owns its elements and
// outlives the store's rows.
TEST(DataArray, LoadedArraysLiveInTheStoreAndOwnedCopiesOutliveIt) {
  rtDataStage stage(T::Stage, 1);
  stage.m_arrayWaveTime = {3, 20, 25};
  rtDataArtifact art(T::Artifact, 2);
  art.m_arrayAbilityType = {AT::AT_AllDamage, AT::AT_GetGold};
  art.m_arrayAbilityValue = {0.1f, 0.2f};
  const rtData* rows[] = {&stage, &art};
  rtDataMethod m;
  m.Init();
  ASSERT_EQ(tabletest::LoadOutcome(m, tabletest::FileOf(rows)), "");
  const auto* s = m.Get<rtDataStage>(1);
  const auto* a = m.Get<rtDataArtifact>(2);
  ASSERT_TRUE(s && a);
  EXPECT_EQ(s->m_arrayWaveTime, stage.m_arrayWaveTime);
  EXPECT_TRUE(s->m_arrayWaveTimeForBoss.empty());
  EXPECT_EQ(a->m_arrayAbilityType, art.m_arrayAbilityType);
  EXPECT_EQ(a->m_arrayAbilityValue, art.m_arrayAbilityValue);
  for (bool owns : {s->m_arrayWaveTime.owns(), a->m_arrayAbilityType.owns(), a->m_arrayAbilityValue.owns()})
    EXPECT_FALSE(owns);
  EXPECT_TRUE(Aligned(s->m_arrayWaveTime.data()) && Aligned(a->m_arrayAbilityValue.data()));

  // Copying a loaded array copies the pointer, not the elements, so this one must not be read once
  // the store is cleared.
  rtDataArray<int32_t> view = s->m_arrayWaveTime;
  EXPECT_EQ(view.data(), s->m_arrayWaveTime.data());
  // Converting to a vector copies the elements out, and an array made from that vector or from
  // vec() owns its own.
  std::vector<int32_t> times = s->m_arrayWaveTime;
  rtDataArray<int32_t> kept = times;
  rtDataArray<AT> kinds = a->m_arrayAbilityType.vec();
  rtDataArray<float> set = {0.5f};
  // From here on the row pointers and the view above refer to memory the store has given up. The
  // checks below touch nothing but the owning copies.
  m.ClearAllData();
  EXPECT_EQ(times, (std::vector<int32_t>{3, 20, 25}));
  EXPECT_EQ(kept, times);
  EXPECT_EQ(kinds, (std::vector{AT::AT_AllDamage, AT::AT_GetGold}));
  EXPECT_EQ(set, (std::vector<float>{0.5f}));
}

// The field visitor sees copies: an unchanged array stays a view, a changed one is set (and owned).
TEST(DataArray, VisitorsSetBackOnlyWhatTheyChange) {
  struct Edit : rtDataFieldVisitor {
    void Field(const char*, int64_t&) override {}
    void Field(const char*, int32_t&) override {}
    void Field(const char*, double&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char* n, std::vector<int32_t>& v) override {
      // Comparing through a string_view compares the text of the name, not the pointer. This one
      // field is changed, and the others pass through untouched.
      if (std::string_view(n) == "m_arrayWaveTimeForBoss") v.push_back(99);
    }
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, const rtEnumRef&) override {}
    void Field(const char*, const rtEnumArrayRef&) override {}
  };
  rtDataStage src(T::Stage, 1);
  src.m_arrayWaveTime = {3, 20};
  src.m_arrayWaveTimeForBoss = {15};
  rtDataEncodeDecode w;
  src.EncodeDecode(ENCODEDECODE::Encode, w);
  // Decoding with an arena makes both arrays start as views, so an array that owns its elements
  // after the visit must have been set by it.
  ArrayReader r(w.m_dataEncoder.m_listBuffer, true);
  rtDataStage read(T::Stage, 1);
  ASSERT_TRUE(read.EncodeDecode(D, r.c));
  Edit edit;
  read.VisitFields(edit);
  EXPECT_FALSE(read.m_arrayWaveTime.owns());
  EXPECT_EQ(read.m_arrayWaveTime, (std::vector<int32_t>{3, 20}));
  EXPECT_TRUE(read.m_arrayWaveTimeForBoss.owns());
  EXPECT_EQ(read.m_arrayWaveTimeForBoss, (std::vector<int32_t>{15, 99}));

  rtDataArtifact art(T::Artifact, 1);
  art.m_arrayAbilityType = {AT::AT_Heal};
  struct Kinds : Edit {
    // Declaring one overload hides the others by name in this struct, but virtual calls through
    // the base class still reach the empty ones of Edit.
    void Field(const char*, const rtEnumArrayRef& v) override {
      // The elements are handed over as plain integers. The longer list reaches the field through
      // Set, which turns {AT_Heal} into {AT_Heal, AT_GetGold}.
      std::vector<int64_t> k = v.Get();
      k.push_back(static_cast<int64_t>(AT::AT_GetGold));
      v.Set(k);
    }
  } kinds;
  art.VisitFields(kinds);
  EXPECT_EQ(art.m_arrayAbilityType, (std::vector{AT::AT_Heal, AT::AT_GetGold}));
}

}  // namespace
