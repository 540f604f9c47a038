// Arbitrary bytes as a table file: the load either succeeds, returns false or raises the library's error,
// and never reads outside its buffer. Inputs that reach the body are wrapped in a valid container so the
// fuzzer explores the decoder, not only the cipher.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "data/rtDataFileWriter.h"
#include "data/rtDataMethod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  // The first byte chooses: the bytes as a whole file, or as the plain body of a sealed one.
  std::vector<uint8_t> file;
  if (data[0] & 1) {
    static const std::vector<uint8_t> key(32, 0x11), iv(16, 0x22);
    if (bytes.empty()) return 0;
    file = rtDataFileWriter::Seal(bytes, key, iv, data[0] >> 1);
  } else {
    file = std::move(bytes);
  }
  for (bool language : {false, true}) {
    rtDataMethod m;
    m.Init();
    try {
      if (m.LoadFromBinary(file, static_cast<int32_t>(file.size()), language)) {
        for (const auto& row : m.AllRows())
          for (const rtDataLink* l : row->Links()) (void)l->GetLinkData(0);
        (void)m.SetLanguage(rtDataEnum::TABLE::LanguageEnglish);
      }
    } catch (const std::exception&) {
    }
  }
  return 0;
}
