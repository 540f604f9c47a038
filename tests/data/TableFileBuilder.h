// Writes table files field by field, so tests can make both good and damaged ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/fileData.h"
#include "data/rtDataException.h"
#include "data/rtDataMethod.h"
#include "data/rtDataFileWriter.h"
#include "data/rtDataRows.h"

namespace tabletest {

inline const std::vector<uint8_t> kKey(32, 0x5A);
inline const std::vector<uint8_t> kIv(16, 0x3C);

// A plain body written record by record.
class RawBody {
 public:
  using T = rtDataEnum::TABLE;
  static constexpr ENCODEDECODE E = ENCODEDECODE::Encode;

  RawBody& Header(int64_t version = fileDataHeader::kVersion) {
    fileDataHeader h;
    h.m_strContentType = fileDataHeader::kContentType;
    h.m_biVersion = version;
    h.EncodeDecode(E, c);
    return *this;
  }
  RawBody& Section(int32_t kind, int32_t count) {
    c.m_dataEncoder.WriteInt(kind);
    c.m_dataEncoder.WriteInt(count);
    return *this;
  }
  RawBody& Proto(T table, int32_t index) {
    fileDataProto p;
    p.m_eTable = table;
    p.m_nIndex = index;
    p.EncodeDecode(E, c);
    return *this;
  }
  // A body record for a row with its fields.
  RawBody& Row(rtData& row) {
    Proto(row.Table, row.Index);
    row.EncodeDecode(E, c);
    return *this;
  }
  // A body record of a freshly made row of that table with default fields.
  template <class R>
  RawBody& Row(int32_t index) {
    R r(R::kTable, index);
    return Row(r);
  }
  RawBody& Ship(T table, int32_t index, const std::string& name, int16_t count) {
    fileDataLinkShip s;
    s.m_eTable = table;
    s.m_nIndex = index;
    s.m_strLinkname = name;
    s.m_sCount = count;
    s.EncodeDecode(E, c);
    return *this;
  }
  RawBody& Anchor(T table, int32_t index) {
    fileDataLinkAnchor a;
    a.m_eTable = table;
    a.m_nIndex = index;
    a.EncodeDecode(E, c);
    return *this;
  }
  RawBody& Footer() {
    fileDataFooter f;
    f.m_strContentType = fileDataFooter::kContentType;
    f.EncodeDecode(E, c);
    return *this;
  }
  std::vector<uint8_t> Plain() const { return c.m_dataEncoder.m_listBuffer; }
  std::vector<uint8_t> File(size_t part1 = 17) const { return rtDataFileWriter::Seal(Plain(), kKey, kIv, part1); }

  rtDataEncodeDecode c;
};

// A whole file of the given rows (their links as filled) with a fixed key.
inline std::vector<uint8_t> FileOf(std::span<const rtData* const> rows, size_t part1 = 33) {
  return rtDataFileWriter::Seal(rtDataFileWriter::EncodePlain(rows), kKey, kIv, part1);
}

// Loads a file into the store: "" on success, "false" when the load says false, otherwise the message.
inline std::string LoadOutcome(rtDataMethod& store, const std::vector<uint8_t>& file, bool language = false) {
  try {
    return store.LoadFromBinary(file, 0, language) ? "" : "false";
  } catch (const rtDataException& e) {
    return e.what();
  }
}

}  // namespace tabletest
