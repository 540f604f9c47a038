// Design rows as JSON, both ways: the source format of assets/design (see its README) and the output of
// `orbalt-tables dump`, which is itself a valid source file.
//
// A row:   { "table": "Weapon", "index": 1001, "m_strViewName": "...", ..., "links": { "listWeaponEnchant":
//            ["WeaponEnchant:3001", ...], "linkThema": "Thema:1" } }
// A file:  { "table": "<default table of its rows>", "rows": [ rows ], "texts": { "$strKey_..": { "en": "..",
//            "ko": ".." } } }   (every key optional)
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/rtDataException.h"
#include "data/rtDataMethod.h"

// A bad source: the message names the file, the row and the field.
class rtDataSourceError : public rtDataException {
 public:
  using rtDataException::rtDataException;
};

class rtDataJson {
 public:
  using json = nlohmann::ordered_json;

  // "table", "index", every field by name in coding order, then "links" with the filled links.
  static json RowToJson(const rtData& row);
  // { "rows": [ every row of the store in the order it made them ] }
  static json StoreToJson(const rtDataMethod& store);
  // "Weapon:1001" (the table's member name, or its id in decimal).
  static std::string RowRef(const rtData& row);
};

// Reads source files into three stores: the main tables, and the English and Korean texts.
class rtDataSource {
 public:
  rtDataSource();

  // Reads one source document; `file` names it in messages. Rows are made at once, links are kept until
  // Resolve.
  void Add(const std::string& file, const rtDataJson::json& doc);
  // Parses the text first.
  void AddText(const std::string& file, const std::string& text);
  // Fills every link; raises rtDataSourceError for a link name the row lacks, a missing target or a target of
  // the wrong class.
  void Resolve();

  rtDataMethod& main() { return *m_main; }
  rtDataMethod& english() { return *m_english; }
  rtDataMethod& korean() { return *m_korean; }

 private:
  struct PendingLinks {
    std::string where;
    rtData* row;
    rtDataJson::json links;
    rtDataMethod* store;
  };
  rtDataMethod& StoreFor(rtDataEnum::TABLE table);
  rtData* MakeRow(const std::string& where, rtDataEnum::TABLE table, int32_t index);
  void AddRow(const std::string& where, rtDataEnum::TABLE fileTable, const rtDataJson::json& row);
  void AddTexts(const std::string& file, const rtDataJson::json& texts);

  std::unique_ptr<rtDataMethod> m_main, m_english, m_korean;
  std::vector<PendingLinks> m_pending;
  int32_t m_nextText[2] = {1, 1};
};
