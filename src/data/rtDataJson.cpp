/*
 * Converts table rows to JSON and builds rows from JSON sources. Both directions go through the
 * rows' own VisitFields: ToJson copies each field out, FromJson sets the fields a source row
 * names. Reading takes two passes: Add makes and fills rows at once in one of three stores and
 * queues their links, and Resolve connects the links after the last Add, so a link may point to a
 * row that comes later or in another file. Messages grow from a "where" text handed down from file
 * to row to field or link. A throw undoes nothing: rows made before it stay in their stores.
 */
#include "data/rtDataJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "data/dataStringToenum.h"

namespace {

using json = rtDataJson::json;
using TABLE = rtDataEnum::TABLE;

// A float as the shortest decimal that reads back to the same float through a double.
json FloatJson(float f) {
  // Infinity and NaN have no JSON number, so they skip the decimal round trip; the library dumps
  // them as null.
  if (!std::isfinite(f)) return json(static_cast<double>(f));
  char buf[64];
  // Widening 0.1f directly would print as 0.10000000149011612. The float's own shortest text is
  // "0.1", and that text parsed as a double also prints as 0.1.
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  // Rounding twice, from decimal to double to float, could end on a neighbouring float; the exact
  // widened value is used then, so the float survives in either case.
  return static_cast<float>(d) == f ? json(d) : json(static_cast<double>(f));
}

// A value without a name is written as its number, which FromJson::Enum accepts again if it fits
// the enum.
json EnumJson(const rtEnumInfo& info, int64_t v) {
  if (const std::string* n = info.NameOf(v)) return *n;
  return v;
}

// The JSON type keeps insertion order, so the keys come out in the order VisitFields calls these
// overloads. The fields arrive by non-const reference but are only read, which RowToJson relies
// on.
class ToJson final : public rtDataFieldVisitor {
 public:
  explicit ToJson(json& out) : m_out(out) {}
  void Field(const char* n, int64_t& v) override { m_out[n] = v; }
  void Field(const char* n, int32_t& v) override { m_out[n] = v; }
  void Field(const char* n, double& v) override { m_out[n] = v; }
  void Field(const char* n, float& v) override { m_out[n] = FloatJson(v); }
  void Field(const char* n, std::string& v) override { m_out[n] = v; }
  void Field(const char* n, std::vector<int32_t>& v) override { m_out[n] = v; }
  void Field(const char* n, std::vector<float>& v) override {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    json a = json::array();
    for (float f : v) a.push_back(FloatJson(f));
    m_out[n] = a;
  }
  void Field(const char* n, const rtEnumRef& v) override { m_out[n] = EnumJson(*v.info, v.Get()); }
  void Field(const char* n, const rtEnumArrayRef& v) override {
    json a = json::array();
    for (int64_t e : v.Get()) a.push_back(EnumJson(*v.info, e));
    m_out[n] = a;
  }

 private:
  json& m_out;
};

// Sets the fields that a source row names; every key must be a field.
class FromJson final : public rtDataFieldVisitor {
 public:
  // Both arguments are kept as references, so they must outlive the visitor.
  FromJson(const std::string& where, const json& row) : m_where(where), m_row(row) {}

  // In each overload a key missing from the source leaves the field at the value its row was made
  // with. An explicit null counts as present and fails the type check.
  void Field(const char* n, int64_t& v) override {
    if (const json* j = Get(n)) v = Int(n, *j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  }
  void Field(const char* n, int32_t& v) override {
    if (const json* j = Get(n)) v = static_cast<int32_t>(Int(n, *j, INT32_MIN, INT32_MAX));
  }
  void Field(const char* n, double& v) override {
    if (const json* j = Get(n)) v = Number(n, *j);
  }
  void Field(const char* n, float& v) override {
    if (const json* j = Get(n)) v = Float(n, *j);
  }
  void Field(const char* n, std::string& v) override {
    if (const json* j = Get(n)) {
      if (!j->is_string()) Fail(n, "expected a text");
      v = j->get<std::string>();
      // The limit counts bytes, not characters: 1999 pass, 2000 do not. The encoder refuses the
      // same length, but here the message can name the source field.
      if (v.size() >= 2000) Fail(n, "a text must be shorter than 2000 bytes");
    }
  }
  void Field(const char* n, std::vector<int32_t>& v) override {
    if (const json* j = Get(n)) {
      // A list in the source replaces whatever the row was made with; it does not add to it.
      v.clear();
      for (const json& e : Array(n, *j)) v.push_back(static_cast<int32_t>(Int(n, e, INT32_MIN, INT32_MAX)));
    }
  }
  void Field(const char* n, std::vector<float>& v) override {
    if (const json* j = Get(n)) {
      v.clear();
      for (const json& e : Array(n, *j)) v.push_back(Float(n, e));
    }
  }
  void Field(const char* n, const rtEnumRef& v) override {
    if (const json* j = Get(n)) v.Set(Enum(n, *v.info, *j));
  }
  void Field(const char* n, const rtEnumArrayRef& v) override {
    if (const json* j = Get(n)) {
      // Collected aside and set in one go, so a bad entry leaves the field as it was.
      std::vector<int64_t> out;
      for (const json& e : Array(n, *j)) out.push_back(Enum(n, *v.info, e));
      v.Set(out);
    }
  }

  // Keys of the row that are no field.
  void CheckAllUsed() const {
    // Must run after VisitFields, since Get records the used keys as the fields ask for them. A
    // misspelled field name surfaces here instead of being ignored.
    for (auto it = m_row.begin(); it != m_row.end(); ++it) {
      const std::string& k = it.key();
      // AddRow handles these three itself.
      if (k == "table" || k == "index" || k == "links") continue;
      if (!m_used.count(k))
        throw rtDataSourceError(m_where + ": field " + k + ": the row has no such field");
    }
  }

 private:
  [[noreturn]] void Fail(const char* field, const std::string& why) const {
    throw rtDataSourceError(m_where + ": field " + field + ": " + why);
  }
  const json* Get(const char* n) {
    auto it = m_row.find(n);
    if (it == m_row.end()) return nullptr;
    m_used.insert(n);
    return &*it;
  }
  // Only integers pass: 5 is accepted, 5.0 is not. The range check comes before any narrowing, so
  // the callers' casts to int32 lose nothing.
  int64_t Int(const char* n, const json& j, int64_t lo, int64_t hi) const {
    if (j.is_number_integer()) {
      int64_t v = 0;
      if (j.is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned. Comparing before the cast keeps
        // 9223372036854775808 from wrapping to a negative number. With the int32 bounds,
        // 3000000000 stops here and -3000000000 at the check below.
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) Fail(n, "the number " + j.dump() + " is out of range");
        v = static_cast<int64_t>(u);
      } else {
        v = j.get<int64_t>();
      }
      if (v < lo || v > hi) Fail(n, "the number " + j.dump() + " is out of range");
      return v;
    }
    Fail(n, "expected a whole number, got " + j.dump());
  }
  double Number(const char* n, const json& j) const {
    if (!j.is_number()) Fail(n, "expected a number, got " + j.dump());
    return j.get<double>();
  }
  float Float(const char* n, const json& j) const {
    double d = Number(n, j);
    // Checked while still a double, because converting a value outside float's range is undefined;
    // 1e39 is refused here.
    if (std::abs(d) > std::numeric_limits<float>::max()) Fail(n, "the number " + j.dump() + " is out of range");
    return static_cast<float>(d);
  }
  const json& Array(const char* n, const json& j) const {
    if (!j.is_array()) Fail(n, "expected a list");
    if (j.size() > 32767) Fail(n, "a list holds at most 32767 entries");
    // Returns the caller's own value, not a copy, so the loops may run over it directly.
    return j;
  }
  int64_t Enum(const char* n, const rtEnumInfo& info, const json& j) const {
    if (j.is_string()) {
      if (auto v = info.ValueOf(j.get<std::string>(), false)) return *v;
      Fail(n, "\"" + j.get<std::string>() + "\" is no member of " + info.name());
    }
    if (j.is_number_integer()) {
      // Numbers above the int64 range are held at its maximum; a plain cast would turn
      // 18446744073709551615 into -1, which could pass Fits as a small value.
      int64_t v = j.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(j.get<uint64_t>(), INT64_MAX))
                                         : j.get<int64_t>();
      if (!info.Fits(v)) Fail(n, "the number " + j.dump() + " does not fit " + info.name());
      return v;
    }
    Fail(n, "expected a member of " + info.name() + ", got " + j.dump());
  }

  const std::string& m_where;
  const json& m_row;
  std::set<std::string> m_used;
};

// Takes a member name, a decimal id in a text, or a number. An id is not checked against the known
// tables here; for a row, MakeRow reports an unknown one.
TABLE ParseTable(const std::string& where, const json& j) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (auto v = rtEnumInfo::Of<TABLE>().ValueOf(s, false)) return static_cast<TABLE>(*v);
    int32_t id = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    // from_chars stops at the first character it cannot use, so the end position must be checked
    // too: "12" is an id, "12x" is not.
    if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return static_cast<TABLE>(id);
    throw rtDataSourceError(where + ": unknown table \"" + s + "\"");
  }
  if (j.is_number_integer()) return static_cast<TABLE>(j.get<int32_t>());
  throw rtDataSourceError(where + ": \"table\" must name a table");
}

// "Table:index".
std::pair<TABLE, int32_t> ParseRef(const std::string& where, const json& j) {
  if (!j.is_string()) throw rtDataSourceError(where + ": a link target is written \"Table:index\", got " + j.dump());
  std::string s = j.get<std::string>();
  // Splits at the last colon: "WeaponEnchant:3001" gives the table "WeaponEnchant" and the index
  // 3001.
  size_t colon = s.rfind(':');
  if (colon == std::string::npos) throw rtDataSourceError(where + ": a link target is written \"Table:index\", got \"" + s + "\"");
  // Wrapped as a JSON text so that ParseTable also takes a decimal id before the colon, the form
  // RowRef writes for a table without a name.
  TABLE t = ParseTable(where, json(s.substr(0, colon)));
  int32_t index = 0;
  std::string num = s.substr(colon + 1);
  auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), index);
  if (ec != std::errc() || p != num.data() + num.size() || num.empty())
    throw rtDataSourceError(where + ": bad index in link target \"" + s + "\"");
  return {t, index};
}

}  // namespace

std::string rtDataJson::RowRef(const rtData& row) {
  return rtDataEnum::TableName(row.Table) + ":" + std::to_string(row.Index);
}

json rtDataJson::RowToJson(const rtData& row) {
  json out;
  out["table"] = rtDataEnum::TableName(row.Table);
  out["index"] = row.Index;
  ToJson v(out);
  const_cast<rtData&>(row).VisitFields(v);  // reads only
  json links = json::object();
  for (const rtDataLink* l : row.Links()) {
    // Empty links are left out, which also guarantees that a single link has a target 0 below.
    if (l->Size() == 0) continue;
    // The form follows the kind of link, not its size: a list with one target is still an array,
    // as Resolve demands.
    if (l->IsList()) {
      json a = json::array();
      for (size_t i = 0; i < l->Size(); ++i) a.push_back(RowRef(*l->GetLinkData(static_cast<int32_t>(i))));
      links[std::string(l->m_strLinkname)] = a;
    } else {
      links[std::string(l->m_strLinkname)] = RowRef(*l->GetLinkData(0));
    }
  }
  if (!links.empty()) out["links"] = links;
  return out;
}

json rtDataJson::StoreToJson(const rtDataMethod& store) {
  json rows = json::array();
  for (const auto& r : store.AllRows()) rows.push_back(RowToJson(*r));
  json out;
  out["rows"] = std::move(rows);
  return out;
}

rtDataSource::rtDataSource()
    : m_main(std::make_unique<rtDataMethod>()),
      m_english(std::make_unique<rtDataMethod>()),
      m_korean(std::make_unique<rtDataMethod>()) {
  // Init registers the row allocators; without it Alloc would answer TableNotFound for every
  // table.
  m_main->Init();
  m_english->Init();
  m_korean->Init();
}

rtDataMethod& rtDataSource::StoreFor(TABLE table) {
  if (table == TABLE::LanguageEnglish) return *m_english;
  if (table == TABLE::LanguageKorean) return *m_korean;
  return *m_main;
}

// Never returns null: each failure of Alloc becomes an rtDataSourceError. The store owns the row.
rtData* rtDataSource::MakeRow(const std::string& where, TABLE table, int32_t index) {
  rtDataEnum::Error error;
  rtData* row = StoreFor(table).Alloc(table, index, error);
  if (row) return row;
  std::string id = "table(" + rtDataEnum::TableName(table) + "), index(" + std::to_string(index) + ")";
  switch (error) {
    case rtDataEnum::Error::TableNotFound: throw rtDataSourceError(where + ": Table Not Found: " + id);
    case rtDataEnum::Error::DuplicatedIndex:
      throw rtDataSourceError(where + ": 인덱스가 이미 존재합니다.: " + id +
                              " (an index is used once per table, and once per group of item, unit, enchant or "
                              "quest tables)");
    default: throw rtDataSourceError(where + ": data alloc failed : " + id);
  }
}

void rtDataSource::AddRow(const std::string& where0, TABLE fileTable, const json& row) {
  if (!row.is_object()) throw rtDataSourceError(where0 + ": a row must be an object");
  TABLE table = fileTable;
  // The row's own table wins over the file's default.
  if (auto t = row.find("table"); t != row.end()) table = ParseTable(where0, *t);
  if (table == TABLE::None) throw rtDataSourceError(where0 + ": the row names no table");
  auto idx = row.find("index");
  if (idx == row.end() || !idx->is_number_integer() || idx->get<int64_t>() < INT32_MIN ||
      idx->get<int64_t>() > INT32_MAX)
    throw rtDataSourceError(where0 + ": the row needs a whole-number \"index\"");
  int32_t index = idx->get<int32_t>();
  std::string where = where0 + " (" + rtDataEnum::TableName(table) + ":" + std::to_string(index) + ")";
  // The row joins its store before its fields are read, so its index is taken even if a field is
  // then refused.
  rtData* r = MakeRow(where, table, index);
  FromJson v(where, row);
  r->VisitFields(v);
  v.CheckAllUsed();
  if (auto l = row.find("links"); l != row.end()) {
    if (!l->is_object()) throw rtDataSourceError(where + ": \"links\" must be an object");
    // The links are copied because the document may be gone by the time of Resolve. The row
    // pointer stays good, as the store holds its rows by pointer.
    m_pending.push_back({where, r, *l, &StoreFor(table)});
  }
}

void rtDataSource::AddTexts(const std::string& file, const json& texts) {
  if (!texts.is_object()) throw rtDataSourceError(file + ": \"texts\" must be an object");
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    std::string where = file + ": text " + it.key();
    if (it.key().empty()) throw rtDataSourceError(where + ": empty key");
    const json& t = it.value();
    if (!t.is_object()) throw rtDataSourceError(where + ": a text is { \"en\": ..., \"ko\": ... }");
    for (auto lt = t.begin(); lt != t.end(); ++lt)
      if (lt.key() != "en" && lt.key() != "ko")
        throw rtDataSourceError(where + ": unknown language \"" + lt.key() + "\" (en, ko)");
    const char* langs[2] = {"en", "ko"};
    for (int k = 0; k < 2; ++k) {
      auto v = t.find(langs[k]);
      if (v == t.end() || !v->is_string()) throw rtDataSourceError(where + ": needs a text for \"" + langs[k] + "\"");
      TABLE table = k == 0 ? TABLE::LanguageEnglish : TABLE::LanguageKorean;
      // Indexes count up from 1 per language across all source files. A language row given under
      // "rows" with an index this counter reaches later makes that text fail as a duplicate.
      int32_t index = m_nextText[k]++;
      auto* row = static_cast<rtDataLanguage*>(MakeRow(where, table, index));
      row->m_strKey = it.key();
      row->m_strValue = v->get<std::string>();
      // Texts do not pass through FromJson, so the length limit is applied here, to the key as
      // well.
      if (row->m_strValue.size() >= 2000 || row->m_strKey.size() >= 2000)
        throw rtDataSourceError(where + ": a text must be shorter than 2000 bytes");
    }
  }
}

void rtDataSource::Add(const std::string& file, const json& doc) {
  if (!doc.is_object()) throw rtDataSourceError(file + ": a source file holds one JSON object");
  // Checked before any row is made, so a misspelled top-level key adds nothing. "comment" is
  // accepted and otherwise ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "table" && it.key() != "rows" && it.key() != "texts" && it.key() != "comment")
      throw rtDataSourceError(file + ": unknown key \"" + it.key() + "\" (table, rows, texts, comment)");
  TABLE fileTable = TABLE::None;
  if (auto t = doc.find("table"); t != doc.end()) fileTable = ParseTable(file, *t);
  if (auto rows = doc.find("rows"); rows != doc.end()) {
    if (!rows->is_array()) throw rtDataSourceError(file + ": \"rows\" must be a list");
    for (size_t i = 0; i < rows->size(); ++i) AddRow(file + ": row " + std::to_string(i + 1), fileTable, (*rows)[i]);
  }
  if (auto texts = doc.find("texts"); texts != doc.end()) AddTexts(file, *texts);
}

void rtDataSource::AddText(const std::string& file, const std::string& text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    throw rtDataSourceError(file + ": not JSON: " + e.what());
  }
  // Outside the try block, so that only parse errors are reported as "not JSON".
  Add(file, doc);
}

void rtDataSource::Resolve() {
  for (PendingLinks& p : m_pending) {
    for (auto it = p.links.begin(); it != p.links.end(); ++it) {
      std::string where = p.where + ": link " + it.key();
      rtDataLink* link = p.row->FindLink(it.key());
      if (!link) throw rtDataSourceError(where + ": the row has no such link");
      std::vector<json> targets;
      if (link->IsList()) {
        if (!it.value().is_array()) throw rtDataSourceError(where + ": a list link takes a list of \"Table:index\"");
        targets.assign(it.value().begin(), it.value().end());
      } else {
        // null leaves a single link empty; a list link takes an empty list for that.
        if (it.value().is_null()) continue;
        targets.push_back(it.value());
      }
      if (targets.size() > 32767) throw rtDataSourceError(where + ": a link holds at most 32767 targets");
      for (const json& t : targets) {
        auto [table, index] = ParseRef(where, t);
        // Looked up only in the owner's store, so a row of the main tables cannot link to a
        // language row.
        const rtData* target = p.store->GetData(table, index);
        if (!target)
          throw rtDataSourceError(where + ": " + t.get<std::string>() + " does not exist");
        if (link->AppendLinkData(target->Index, target) != rtDataEnum::Error::Success)
          throw rtDataSourceError(where + ": " + t.get<std::string>() + " (" + target->ClassName() +
                                  ") is not of the class the link takes");
      }
    }
  }
  // Emptied so that another Resolve after further Adds does not append the same targets twice.
  m_pending.clear();
}
