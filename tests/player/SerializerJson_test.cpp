/*
 * Pins down the conversion rules of the JSON base class through Probe, a small record derived from
 * it. StartJsonDecode parses the text and runs JsonDecode, whose readers fill the fields that are
 * present. A value that cannot be converted ends the decode with false and one logged warning, and
 * the fields already read keep their new values. Encoding runs JsonEncode, which fills
 * m_JsonObject and borrows its array from a pool kept in the record.
 */
#include "player/SerializerJson.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

using engine::DateTime;
using engine::DateTimeKind;

namespace {

// A record with one field of every type the readers know.
struct Probe : SerializerJson {
  // Starting values such as "init", -1 and 7 let a test tell a field that was never read from one
  // read as empty or 0.
  std::string s = "init";
  int32_t i = -1;
  int64_t l = -1;
  uint8_t b = 7;
  float f = -1;
  double d = -1;
  bool flag = false;
  DateTime date;
  std::vector<int32_t> list;
  bool sawList = false;

  JsonObject& JsonEncode() override {
    m_JsonObject["s"] = s;
    m_JsonObject["i"] = i;
    m_JsonObject["d"] = d;
    m_JsonObject["date"] = DateValue(date);
    // The array comes from the pool and has to be empty when handed out, or a second encode would
    // list the numbers twice.
    JsonObject& arr = GetNextJsonArray();
    for (int32_t v : list) arr.push_back(v);
    m_JsonObject["list"] = arr;
    return m_JsonObject;
  }
  void JsonDecode() override {
    // The order of these calls matters: when one fails, those after it do not run.
    // FailureKeepsWhatWasReadBefore relies on "s" coming before "i" and "d" after it.
    GetJsonObjectValue("s", s);
    GetJsonObjectValue("i", i);
    GetJsonObjectValue("l", l);
    GetJsonObjectValue("b", b);
    GetJsonObjectValue("f", f);
    GetJsonObjectValue("d", d);
    GetJsonObjectValue("flag", flag);
    GetJsonObjectValue("date", date);
    // Nothing comes back for a missing key, null or an empty string, so the old list is kept. An
    // empty array does come back and clears it.
    if (auto arr = GetJsonArrayValue("list")) {
      sawList = true;
      list.clear();
      for (const auto& e : *arr) list.push_back(e.get<int32_t>());
    }
  }
};

struct SerializerJsonTest : ::testing::Test {
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  // Counts the log lines that a failed decode leaves.
  size_t Warnings() const { return log.Count("Unable to parse jsonObject"); }
};

TEST_F(SerializerJsonTest, EmptyTextAndEmptyObject) {
  Probe p;
  // Empty text is refused without a warning, while an empty object is a success that changes
  // nothing.
  EXPECT_FALSE(p.StartJsonDecode(""));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(p.StartJsonDecode("{}"));
  EXPECT_EQ(p.s, "init");
  EXPECT_EQ(p.i, -1);
  EXPECT_EQ(p.b, 7);
  EXPECT_FALSE(p.sawList);
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(SerializerJsonTest, FailureKeepsWhatWasReadBefore) {
  Probe p;
  EXPECT_FALSE(p.StartJsonDecode(R"({"s": "new", "i": null, "d": 5})"));
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_EQ(p.s, "new");
  EXPECT_EQ(p.i, -1);
  EXPECT_EQ(p.d, -1);  // after the failing key: not read
  // The parsed object stays whole after the failure, even though "d" never reached its field.
  EXPECT_EQ(p.m_JsonObject["d"], 5);

  for (const char* bad : {"not json", "[1, 2]", "\"text\"", "{\"i\": 1,}"}) {
    Probe q;
    EXPECT_FALSE(q.StartJsonDecode(bad)) << bad;
  }
  // One from the null above and one for each of the four bad texts. Valid JSON whose root is an
  // array or a string counts as bad too.
  EXPECT_EQ(Warnings(), 5u);
}

struct Case {
  const char* json;  // the object's text
  bool ok;
};

TEST_F(SerializerJsonTest, IntegerConversions) {
  // Fractions round to the nearest integer and halves to the even one: 2.5 gives 2, 3.5 gives 4.
  // Strings may have spaces and a sign but no decimal point or thousands comma. 2147483648 is one
  // above the largest int32_t and fails instead of wrapping.
  struct { const char* v; bool ok; int32_t want; } cases[] = {
      {"12", true, 12},       {"\"12\"", true, 12},         {"\" -42 \"", true, -42}, {"\"+7\"", true, 7},
      {"2.5", true, 2},       {"3.5", true, 4},             {"-2.5", true, -2},       {"true", true, 1},
      {"false", true, 0},     {"\"abc\"", false, 0},        {"\"12.0\"", false, 0},   {"\"1,000\"", false, 0},
      {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}, {"\"\"", false, 0},   {"null", false, 0},
      {"[1]", false, 0},      {"{}", false, 0},             {"1e3", true, 1000},      {"\"99999999999\"", false, 0},
  };
  for (const auto& c : cases) {
    Probe p;
    bool ok = p.StartJsonDecode(std::string(R"({"i": )") + c.v + "}");
    EXPECT_EQ(ok, c.ok) << c.v;
    // A failed conversion leaves the starting -1 in place.
    EXPECT_EQ(p.i, c.ok ? c.want : -1) << c.v;
  }
}

TEST_F(SerializerJsonTest, OtherScalarConversions) {
  Probe p;
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the string must be read as an
  // integer. Floating fields accept the thousands comma that integers refuse.
  ASSERT_TRUE(p.StartJsonDecode(
      R"({"l": "9007199254740993", "b": "255", "f": "1,234.5", "d": " -1e-3 ", "flag": "TRUE", "s": 12.5})"));
  EXPECT_EQ(p.l, 9007199254740993LL);
  EXPECT_EQ(p.b, 255);
  EXPECT_EQ(p.f, 1234.5f);
  EXPECT_EQ(p.d, -0.001);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.s, "12.5");

  // Range limits hold for numbers and strings alike: 255 for the byte, about 3.4e38 for the float
  // and 2^63 - 1 for the 64-bit integer. Null is accepted for a string, which becomes empty, but
  // not for a bool.
  struct { const char* json; bool ok; } cases[] = {
      {R"({"b": 256})", false},      {R"({"b": -1})", false},          {R"({"b": "300"})", false},
      {R"({"flag": 2})", true},      {R"({"flag": 0.0})", true},       {R"({"flag": " false "})", true},
      {R"({"flag": "yes"})", false}, {R"({"flag": null})", false},     {R"({"d": "1e400"})", false},
      {R"({"d": 1e400})", false},    {R"({"f": 1e39})", false},        {R"({"f": "abc"})", false},
      {R"({"d": true})", true},      {R"({"s": null})", true},         {R"({"s": [1, {"a": 2}]})", true},
      {R"({"l": 9223372036854775808})", false},
  };
  for (const auto& c : cases) {
    Probe q;
    EXPECT_EQ(q.StartJsonDecode(c.json), c.ok) << c.json;
  }
  Probe q;
  ASSERT_TRUE(q.StartJsonDecode(R"({"flag": 2, "s": null})"));
  EXPECT_TRUE(q.flag);
  EXPECT_EQ(q.s, "");
  // The flag is still true from the decode before, so 0.0 has to write false. An array given for a
  // string field is stored as its indented JSON text.
  ASSERT_TRUE(q.StartJsonDecode(R"({"s": [1, {"a": 2}], "flag": 0.0})"));
  EXPECT_EQ(q.s, "[\n  1,\n  {\n    \"a\": 2\n  }\n]");
  EXPECT_FALSE(q.flag);
  ASSERT_TRUE(q.StartJsonDecode(R"({"s": true})"));
  EXPECT_EQ(q.s, "true");
}

TEST_F(SerializerJsonTest, Dates) {
  Probe p;
  ASSERT_TRUE(p.StartJsonDecode(R"({"date": "2016-01-01T00:00:00Z"})"));
  EXPECT_EQ(p.date, DateTime(2016, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(p.date.Kind(), DateTimeKind::Utc);
  // A space may stand in place of the "T", and without a zone the kind is Unspecified.
  ASSERT_TRUE(p.StartJsonDecode(R"({"date": "2017-03-05 09:07:03"})"));
  EXPECT_EQ(p.date, DateTime(2017, 3, 5, 9, 7, 3));
  EXPECT_EQ(p.date.Kind(), DateTimeKind::Unspecified);
  EXPECT_FALSE(p.StartJsonDecode(R"({"date": 12})"));
  EXPECT_FALSE(p.StartJsonDecode(R"({"date": "yesterday"})"));
  // Both failed decodes leave the last good date in the field.
  EXPECT_EQ(p.date, DateTime(2017, 3, 5, 9, 7, 3));
}

TEST_F(SerializerJsonTest, ListAsArrayOrAsTextOfArray) {
  Probe a, b;
  ASSERT_TRUE(a.StartJsonDecode(R"({"list": [1, 2, 3]})"));
  ASSERT_TRUE(b.StartJsonDecode(R"({"list": "[1, 2, 3]"})"));
  EXPECT_EQ(a.list, b.list);
  EXPECT_EQ(a.list, (std::vector<int32_t>{1, 2, 3}));

  // These count as no list at all: the decode succeeds and the list branch is not entered.
  for (const char* none : {R"({})", R"({"list": null})", R"({"list": ""})"}) {
    Probe p;
    ASSERT_TRUE(p.StartJsonDecode(none)) << none;
    EXPECT_FALSE(p.sawList) << none;
  }
  // An object in a string, a plain number and an array cut short are errors, not absent lists.
  for (const char* bad : {R"({"list": "{}"})", R"({"list": 5})", R"({"list": "[1,"})"}) {
    Probe p;
    EXPECT_FALSE(p.StartJsonDecode(bad)) << bad;
  }
}

TEST_F(SerializerJsonTest, TokenFormDecodesStringsHoldingObjects) {
  Probe a, b;
  ASSERT_TRUE(a.StartJsonDecode(JsonObject::parse(R"({"i": 3})")));
  // This builds a JSON string holding the text, while parse above builds the object itself.
  ASSERT_TRUE(b.StartJsonDecode(JsonObject(R"({"i": 3})")));
  EXPECT_EQ(a.i, 3);
  EXPECT_EQ(b.i, 3);
  Probe c;
  EXPECT_FALSE(c.StartJsonDecode(JsonObject(nullptr)));
  EXPECT_FALSE(c.StartJsonDecode(JsonObject(5)));
}

TEST_F(SerializerJsonTest, EncodeTextFormAndPools) {
  Probe p;
  p.s = "\xED\x95\x9C\xEA\xB8\x80 \"q\"\n";  // Korean letters are written as they are
  p.i = 5;
  p.d = 1000.0;
  p.date = DateTime(2016, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  p.list = {1, 2};
  const std::string first = p.StartJsonEncodeToString();
  EXPECT_EQ(first,
            "{\n  \"s\": \"\xED\x95\x9C\xEA\xB8\x80 \\\"q\\\"\\n\",\n  \"i\": 5,\n  \"d\": 1000.0,\n"
            "  \"date\": \"2016-01-01T00:00:00Z\",\n  \"list\": [\n    1,\n    2\n  ]\n}");
  // Encoding again must reuse the pooled arrays, so the pool may not grow with the number of
  // calls.
  const size_t pool = p.m_listJsonArray.size();
  EXPECT_EQ(p.StartJsonEncodeToString(), first);
  EXPECT_EQ(p.m_listJsonArray.size(), pool);
  EXPECT_EQ(p.GetJsonString(), first);
  p.list.clear();
  EXPECT_NE(p.StartJsonEncodeToString().find("\"list\": []"), std::string::npos);
}

TEST_F(SerializerJsonTest, DeepNestingIsRefused) {
  Probe p;
  // A string field accepts arrays, as shown above, so it is the depth of 5000 that makes this
  // fail. Recursing through such a tree could use up the stack.
  std::string deep = "{\"s\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_FALSE(p.StartJsonDecode(deep));
  EXPECT_EQ(p.s, "init");
}

}  // namespace
