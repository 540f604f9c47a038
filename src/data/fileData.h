// The record classes of a table file's plain body: header, section heads, body and link records, footer.
#pragma once

#include <cstdint>
#include <string>

#include "data/rtDataEncodeDecode.h"

// Defines the records of the plain body, with one EncodeDecode per record serving both reading and
// writing. The order of the coder calls in it is the byte layout, so swapping two calls or adding
// one changes the format for existing files. Each returns false once the coder reports an error,
// and fields may then be partly filled.
RTDATA_ENUM_GLOBAL(BODYTYPE, uint8_t, Body = 0, Link = 1)

class fileDataHeader {
 public:
  static constexpr int64_t kVersion = 201612261226;
  static constexpr const char* kContentType = "relation template data file";

  std::string m_strContentType;
  int64_t m_biVersion = 0;
  std::string m_strDate;

  // Reading just fills the fields; comparing them with kContentType and kVersion is left to the
  // caller. For writing, the caller has to set them first, since they start empty or 0.
  bool EncodeDecode(ENCODEDECODE d, rtDataEncodeDecode& c) {
    c.EncodeDecode(d, m_strContentType);
    c.EncodeDecode(d, m_biVersion);
    c.EncodeDecode(d, m_strDate);
    return !c.HasError();
  }
};

class fileDataFooter {
 public:
  static constexpr const char* kContentType = "relation template data file end";

  std::string m_strContentType;

  bool EncodeDecode(ENCODEDECODE d, rtDataEncodeDecode& c) {
    c.EncodeDecode(d, m_strContentType);
    return !c.HasError();
  }
};

class fileDataBody {
 public:
  explicit fileDataBody(BODYTYPE kind) : m_eData(kind) {}

  BODYTYPE m_eData;
  int32_t m_nCount = 0;

  bool EncodeDecode(ENCODEDECODE d, rtDataEncodeDecode& c) {
    // Reading overwrites the kind given to the constructor, so a caller that expects a certain
    // kind must compare it afterwards.
    c.EncodeDecodeEnum(d, m_eData);
    c.EncodeDecode(d, m_nCount);
    return !c.HasError();
  }
};

class fileDataProto {
 public:
  rtDataEnum::TABLE m_eTable = rtDataEnum::TABLE::None;
  int32_t m_nIndex = 0;

  bool EncodeDecode(ENCODEDECODE d, rtDataEncodeDecode& c) {
    c.EncodeDecode(d, m_eTable);
    c.EncodeDecode(d, m_nIndex);
    return !c.HasError();
  }
};

class fileDataLinkShip {
 public:
  rtDataEnum::TABLE m_eTable = rtDataEnum::TABLE::None;
  int32_t m_nIndex = 0;
  // After a read this points into the source buffer, which must outlive the record.
  std::string_view m_strLinkname;  // read: the bytes in the plain body
  int16_t m_sCount = 0;

  bool EncodeDecode(ENCODEDECODE d, rtDataEncodeDecode& c) {
    c.EncodeDecode(d, m_eTable);
    c.EncodeDecode(d, m_nIndex);
    c.EncodeDecode(d, m_strLinkname);
    c.EncodeDecode(d, m_sCount);
    return !c.HasError();
  }
};

class fileDataLinkAnchor {
 public:
  rtDataEnum::TABLE m_eTable = rtDataEnum::TABLE::None;
  int32_t m_nIndex = 0;

  bool EncodeDecode(ENCODEDECODE d, rtDataEncodeDecode& c) {
    c.EncodeDecode(d, m_eTable);
    c.EncodeDecode(d, m_nIndex);
    return !c.HasError();
  }
};
