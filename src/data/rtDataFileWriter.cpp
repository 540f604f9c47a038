/*
 * Turns table rows into the bytes of a table file in two stages. EncodePlain passes a header, the
 * counted rows, the counted links and a footer through one coder, whose buffer grows in that
 * order. Seal encrypts such bytes and frames them with a signature, lengths, key and
 * initialisation vector, the ciphertext being split around the last two. Failures throw
 * rtDataException, so a partly written buffer is not returned.
 */
#include "data/rtDataFileWriter.h"

#include <algorithm>
#include <cstring>

#include "data/CryptoAES.h"
#include "data/fileData.h"
#include "data/rtData.h"
#include "data/rtDataException.h"
#include "data/rtDataMethod.h"

namespace {

void AppendInt(std::vector<uint8_t>& out, int32_t v) {
  // FromLittle also converts to little-endian, since reversing the bytes is its own inverse.
  int32_t le = rtDataDetail::FromLittle(v);
  uint8_t b[4];
  std::memcpy(b, &le, 4);
  out.insert(out.end(), b, b + 4);
}

}  // namespace

std::vector<uint8_t> rtDataFileWriter::EncodePlain(std::span<const rtData* const> rows, const std::string& date) {
  rtDataEncodeDecode coder;
  const ENCODEDECODE E = ENCODEDECODE::Encode;

  fileDataHeader header;
  header.m_strContentType = fileDataHeader::kContentType;
  header.m_biVersion = fileDataHeader::kVersion;
  header.m_strDate = date;
  header.EncodeDecode(E, coder);

  fileDataBody body(BODYTYPE::Body);
  body.m_nCount = static_cast<int32_t>(rows.size());
  body.EncodeDecode(E, coder);
  for (const rtData* row : rows) {
    fileDataProto proto;
    proto.m_eTable = row->Table;
    proto.m_nIndex = row->Index;
    proto.EncodeDecode(E, coder);
    // Encoding reads the fields only.
    if (!const_cast<rtData*>(row)->EncodeDecode(E, coder))
      throw rtDataException(rtDataEnum::TableName(row->Table) + " " + std::to_string(row->Index) +
                            ": a field cannot be written (a text of 2000 bytes or more, or a list of more than "
                            "32767 entries)");
  }

  // The count goes out ahead of the links, hence this separate pass. It must skip empty links just
  // as the writing loop does, or count and entries disagree: links of sizes 2, 0 and 1 count as 2.
  int32_t linkCount = 0;
  for (const rtData* row : rows)
    for (const rtDataLink* l : row->Links())
      if (l->Size() > 0) ++linkCount;
  fileDataBody links(BODYTYPE::Link);
  links.m_nCount = linkCount;
  links.EncodeDecode(E, coder);
  for (const rtData* row : rows) {
    for (const rtDataLink* l : row->Links()) {
      if (l->Size() == 0) continue;
      // Checked before the cast to int16_t below, where 32768 would turn into -32768 and the
      // target loop would write nothing.
      if (l->Size() > 32767)
        throw rtDataException(rtDataEnum::TableName(row->Table) + " " + std::to_string(row->Index) + ": link \"" +
                              std::string(l->m_strLinkname) + "\" has more than 32767 targets");
      fileDataLinkShip ship;
      ship.m_eTable = row->Table;
      ship.m_nIndex = row->Index;
      ship.m_strLinkname = l->m_strLinkname;
      ship.m_sCount = static_cast<int16_t>(l->Size());
      ship.EncodeDecode(E, coder);
      for (int32_t i = 0; i < ship.m_sCount; ++i) {
        const rtData* t = l->GetLinkData(i);
        fileDataLinkAnchor anchor;
        anchor.m_eTable = t->Table;
        anchor.m_nIndex = t->Index;
        anchor.EncodeDecode(E, coder);
      }
    }
  }

  fileDataFooter footer;
  footer.m_strContentType = fileDataFooter::kContentType;
  footer.EncodeDecode(E, coder);
  // A text that is too long only sets the coder's error flag and is written as empty, so the flag
  // is tested once everything is encoded.
  if (coder.HasError()) throw rtDataException("the table file cannot be written");
  return coder.m_dataEncoder.GetBuffer();
}

std::vector<uint8_t> rtDataFileWriter::Seal(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                            std::span<const uint8_t> iv, size_t part1) {
  std::optional<std::vector<uint8_t>> cipher = CryptoAES::Encrypt(plain, key, iv);
  if (!cipher) throw rtDataException("the table file cannot be encrypted");
  // A split point past the end puts the whole ciphertext before the key and leaves the second part
  // empty.
  size_t a = std::min(part1, cipher->size());
  std::vector<uint8_t> out(rtDataMethod::kSignature, rtDataMethod::kSignature + std::strlen(rtDataMethod::kSignature));
  AppendInt(out, static_cast<int32_t>(a));
  // The total is stored, not the second part's length, which is the difference: 48 bytes split at
  // 20 store 20 and 48, and 28 bytes follow the initialisation vector.
  AppendInt(out, static_cast<int32_t>(cipher->size()));
  out.insert(out.end(), cipher->begin(), cipher->begin() + static_cast<std::ptrdiff_t>(a));
  AppendInt(out, static_cast<int32_t>(key.size()));
  out.insert(out.end(), key.begin(), key.end());
  AppendInt(out, static_cast<int32_t>(iv.size()));
  out.insert(out.end(), iv.begin(), iv.end());
  out.insert(out.end(), cipher->begin() + static_cast<std::ptrdiff_t>(a), cipher->end());
  return out;
}

std::vector<uint8_t> rtDataFileWriter::Seal(std::span<const uint8_t> plain) {
  std::vector<uint8_t> key = CryptoAES::RandomBytes(32);
  std::vector<uint8_t> iv = CryptoAES::RandomBytes(16);
  std::vector<uint8_t> r = CryptoAES::RandomBytes(4);
  uint32_t draw = uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24;
  // The size after padding to 16-byte blocks, with a whole block added when the input already
  // fills its last one: 40 and 32 bytes both give 48. The remainder by 49 then falls in 0 to 48,
  // so either part may be empty.
  size_t cipherSize = (plain.size() / 16 + 1) * 16;
  return Seal(plain, key, iv, draw % (cipherSize + 1));
}
