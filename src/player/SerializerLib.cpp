/*
 * Turns records into file bytes and back. Saving encodes, optionally enciphers, then writes in one
 * call; loading reads, optionally deciphers, then decodes. JSON records travel as their indented
 * text, binary records through the design-data coder behind a header whose version must match.
 * Calls that are not given a key take it from the design data, which must therefore be loaded
 * before enciphered files are handled. Nothing is kept between calls; failures come back as false
 * or none, while a version mismatch throws.
 */
#include "player/SerializerLib.h"

#include "data/OrbaltDataManager.h"
#include "data/fileData.h"
#include "data/rtDataException.h"
#include "data/theManagerData.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"

namespace {

// Null while no engine is current, so callers test the pointer before touching a file.
engine::Files* FilesOf() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->platform().files : nullptr;
}

SerializerLib::Bytes ToBytes(std::string_view s) { return SerializerLib::Bytes(s.begin(), s.end()); }

}  // namespace

std::optional<SerializerLib::Key> SerializerLib::GetCipherKey() {
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* row = method ? method->GetKeyValue("MD5HashKey") : nullptr;
  if (!row) {
    engine::LogError("MD5HashKey is missing from the design data: the local file cannot be enciphered");
    return std::nullopt;
  }
  return SecurityTool::Security::MakeMD5Hash(row->m_strValue);
}

std::optional<SerializerLib::Bytes> SerializerLib::EncryptByte(std::span<const uint8_t> bytes, const Key& key) {
  return SecurityTool::Security::Encrypt3DEString(bytes, key);
}

std::optional<SerializerLib::Bytes> SerializerLib::DecryptByte(std::span<const uint8_t> bytes, const Key& key) {
  return SecurityTool::Security::Decrypt3DEString(bytes, key);
}

std::optional<SerializerLib::Bytes> SerializerLib::EncryptByte(std::span<const uint8_t> bytes) {
  std::optional<Key> key = GetCipherKey();
  if (!key) return std::nullopt;
  return EncryptByte(bytes, *key);
}

std::optional<SerializerLib::Bytes> SerializerLib::DecryptByte(std::span<const uint8_t> bytes) {
  std::optional<Key> key = GetCipherKey();
  if (!key) return std::nullopt;
  return DecryptByte(bytes, *key);
}

std::optional<SerializerLib::Bytes> SerializerLib::GetBinaryDataJson(SerializerJson& record, const Key* key) {
  // Encoding rebuilds the record's own document, which is why the record is taken by non-const
  // reference.
  Bytes plain = ToBytes(record.StartJsonEncodeToString());
  if (!key) return plain;
  return EncryptByte(plain, *key);
}

std::optional<SerializerLib::Bytes> SerializerLib::GetBinaryDataJson(SerializerJson& record, bool encipher) {
  if (!encipher) return GetBinaryDataJson(record, static_cast<const Key*>(nullptr));
  std::optional<Key> key = GetCipherKey();
  if (!key) return std::nullopt;
  // The address of the key selects the pointer overload, because adding const ranks above
  // converting a pointer to bool; otherwise this would call itself.
  return GetBinaryDataJson(record, &*key);
}

bool SerializerLib::SaveToBinaryJson(std::string_view path, SerializerJson& record, bool encipher) {
  engine::Files* files = FilesOf();
  std::optional<Bytes> bytes = GetBinaryDataJson(record, encipher);
  // Both failures are caught before Write is reached, so a missing key leaves the existing file as
  // it was.
  if (!files || !bytes) {
    engine::LogError("Unable to save file - Path :" + std::string(path));
    return false;
  }
  if (!files->Write(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
    engine::LogError("Unable to save file - Path :" + std::string(path));
    return false;
  }
  return true;
}

// Deciphering finishes before the record is touched, so a failure there leaves its fields alone. A
// failed decode is different: fields read before the bad value keep their new values.
bool SerializerLib::LoadToBinaryJson(SerializerJson& record, std::span<const uint8_t> bytes, const Key* key) {
  std::optional<Bytes> plain;
  if (key) {
    plain = DecryptByte(bytes, *key);
    if (!plain) {
      engine::LogWarning("Unable to decipher the file: it is damaged or was written with another key");
      return false;
    }
  }
  // The view covers either the deciphered bytes or the caller's own; plain has to stay alive until
  // the text has been made from it.
  const std::string text = SecurityTool::DecodeUtf8(plain ? std::span<const uint8_t>(*plain) : bytes);
  return record.StartJsonDecode(std::string_view(text));
}

bool SerializerLib::LoadToBinaryJson(SerializerJson& record, std::span<const uint8_t> bytes, bool decipher) {
  if (!decipher) return LoadToBinaryJson(record, bytes, static_cast<const Key*>(nullptr));
  std::optional<Key> key = GetCipherKey();
  // GetCipherKey has already logged the missing key, so no second message is written here.
  if (!key) return false;
  return LoadToBinaryJson(record, bytes, &*key);
}

bool SerializerLib::LoadToBinaryJson(std::string_view path, SerializerJson& record, bool decipher) {
  engine::Files* files = FilesOf();
  std::string data;
  // The tests run left to right, so Read is tried only with a files service and an existing path;
  // any of the three failing gives the same warning.
  if (!files || !files->Exists(path) || !files->Read(path, data)) {
    engine::LogWarning("File is null - Path :" + std::string(path));
    return false;
  }
  return LoadToBinaryJson(record, SecurityTool::AsBytes(data), decipher);
}

std::optional<std::vector<std::string>> SerializerLib::LoadToText(std::string_view path) {
  engine::Files* files = FilesOf();
  std::string data;
  if (!files || !files->Exists(path) || !files->Read(path, data)) return std::nullopt;
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits at each line feed and drops one carriage return before it: "a\r\n\nb\n" gives "a", ""
  // and "b". A final line feed adds no empty last line, and an empty file gives an empty list
  // rather than none.
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool SerializerLib::SaveToBinary(std::string_view path, Serializer& record, bool encipher) {
  engine::Files* files = FilesOf();
  rtDataEncodeDecode coder;
  fileDataHeader header;
  header.m_strContentType = fileDataHeader::kContentType;
  header.m_biVersion = theManagerData::theVersion_Data;
  header.m_strDate = engine::DateTime::Now().ToGeneralString();
  // The header goes into the coder before the record, and LoadToBinary reads them back in that
  // order; changing one side alone would misplace every later field.
  header.EncodeDecode(ENCODEDECODE::Encode, coder);
  record.EncodeDecode(ENCODEDECODE::Encode, coder);
  std::optional<Bytes> bytes = coder.m_dataEncoder.m_listBuffer;
  // A missing key turns bytes into none, which the check below reports as an unsaved file.
  if (encipher) bytes = EncryptByte(*bytes);
  // The order matters: bytes is dereferenced only once it is known to hold a value.
  if (!files || !bytes ||
      !files->Write(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
    engine::LogError("Unable to save file - Path :" + std::string(path));
    return false;
  }
  return true;
}

bool SerializerLib::LoadToBinary(Serializer& record, std::span<const uint8_t> bytes, bool decipher) {
  std::optional<Bytes> plain;
  if (decipher) {
    plain = DecryptByte(bytes);
    if (!plain) {
      engine::LogWarning("Unable to decipher the file: it is damaged or was written with another key");
      return false;
    }
    // From here the span views plain instead of the caller's buffer, so plain is declared outside
    // the block to outlive the decoding below.
    bytes = *plain;
  }
  rtDataEncodeDecode coder;
  coder.SetDecodeBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  fileDataHeader header;
  header.EncodeDecode(ENCODEDECODE::Decode, coder);
  // Checked before the record is decoded, so fields of another layout are not read into it.
  // Callers need to handle this exception as well as the false result.
  if (header.m_biVersion != theManagerData::theVersion_Data)
    throw rtDataException("file version mismatched!! : file(" + std::to_string(header.m_biVersion) + ") : engine(" +
                          std::to_string(theManagerData::theVersion_Data) + ")");
  record.EncodeDecode(ENCODEDECODE::Decode, coder);
  return true;
}

bool SerializerLib::LoadToBinary(std::string_view path, Serializer& record, bool decipher) {
  engine::Files* files = FilesOf();
  std::string data;
  if (!files || !files->Exists(path) || !files->Read(path, data)) {
    engine::LogWarning("File is null - Path :" + std::string(path));
    return false;
  }
  return LoadToBinary(record, SecurityTool::AsBytes(data), decipher);
}
