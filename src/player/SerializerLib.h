// Records to and from the bytes of a local file, optionally enciphered (the event-notice file "event.bytes":
// TripleDES, ECB, PKCS#7, keyed with the MD5 digest of the design constant "MD5HashKey").
//
// Paths are relative to the application's data folder and go through the running engine's files service.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/rtDataEncodeDecode.h"
#include "player/Security.h"
#include "player/SerializerJson.h"

// Base of records kept in the design-data coder's binary form (offered; no record of the game uses it).
class Serializer {
 public:
  virtual ~Serializer() = default;
  virtual bool EncodeDecode(ENCODEDECODE direction, rtDataEncodeDecode& coder) = 0;
};

class SerializerLib {
 public:
  using Bytes = SecurityTool::Bytes;
  using Key = std::array<uint8_t, 16>;

  // Encodes the record, enciphers when asked and writes the file whole. False (logged) when the file cannot
  // be written or enciphering is asked and the key cannot be had; the old file then stays.
  static bool SaveToBinaryJson(std::string_view path, SerializerJson& record, bool encipher);
  // The record's JSON text as UTF-8 bytes, enciphered when asked; none when enciphering cannot be done.
  static std::optional<Bytes> GetBinaryDataJson(SerializerJson& record, bool encipher);

  // Reads a record back. No file: the warning "File is null - Path :{0}", false, the record untouched.
  // Bytes that cannot be deciphered (damaged, cut short, another key, or no key): a warning, false, the
  // record untouched. Otherwise the text is decoded into the record and the decode's result returned.
  static bool LoadToBinaryJson(std::string_view path, SerializerJson& record, bool decipher);
  static bool LoadToBinaryJson(SerializerJson& record, std::span<const uint8_t> bytes, bool decipher);

  // The cipher of the local file with the key from the design data; none without a key or on bad input.
  static std::optional<Bytes> EncryptByte(std::span<const uint8_t> bytes);
  static std::optional<Bytes> DecryptByte(std::span<const uint8_t> bytes);

  // The same with a given key (the games-service slot, tests and fuzzing).
  static std::optional<Bytes> GetBinaryDataJson(SerializerJson& record, const Key* key);
  static bool LoadToBinaryJson(SerializerJson& record, std::span<const uint8_t> bytes, const Key* key);
  static std::optional<Bytes> EncryptByte(std::span<const uint8_t> bytes, const Key& key);
  static std::optional<Bytes> DecryptByte(std::span<const uint8_t> bytes, const Key& key);

  // The file key: the MD5 digest of the text of the design constant "MD5HashKey", derived again at every
  // call. None (logged) while the design data is not loaded or lacks the constant.
  static std::optional<Key> GetCipherKey();

  // Binary record files: the table files' header (the library's data version and the local time as general
  // date text), then the record's fields through the coder. Loading a file of another version raises
  // rtDataException "file version mismatched!! : file({0}) : engine({1})"; a missing file gives the warning
  // "File is null - Path :{0}" and false. Offered; the game keeps no such file.
  static bool SaveToBinary(std::string_view path, Serializer& record, bool encipher);
  static bool LoadToBinary(std::string_view path, Serializer& record, bool decipher);
  static bool LoadToBinary(Serializer& record, std::span<const uint8_t> bytes, bool decipher);

  // The file's lines, or none when there is no file at the path.
  static std::optional<std::vector<std::string>> LoadToText(std::string_view path);
};
