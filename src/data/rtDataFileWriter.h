// The library's encoder: rows with their links into a plain body, and a plain body into the encrypted
// container. Used by the table tool and by tests; the game only reads table files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class rtData;

class rtDataFileWriter {
 public:
  // Header, one body record per row in the given order, one link record per filled link of each row (in
  // the row's link order, targets in link order), footer. Raises an rtDataException naming the row when a
  // field cannot be written (a text of 2000 bytes or more, a list of more than 32,767 entries).
  static std::vector<uint8_t> EncodePlain(std::span<const rtData* const> rows, const std::string& date = "");

  // The container around a plain body, with the given key, IV and length of ciphertext part 1 (at most
  // the whole ciphertext).
  static std::vector<uint8_t> Seal(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv, size_t part1);
  // The same with a fresh random AES-256 key and IV and a random split.
  static std::vector<uint8_t> Seal(std::span<const uint8_t> plain);
};
