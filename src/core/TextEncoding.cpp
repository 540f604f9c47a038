#include "core/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

// One iconv conversion: `bad` is written for each input unit that cannot be converted, and `skip` tells how
// many input bytes that unit has.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::invalid_argument("e: no encoding " + from + " or " + to);
  }
  ~Converter() { iconv_close(m_cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  template <class Out, class Skip>
  void Run(std::span<const uint8_t> input, Out& out, std::string_view bad, Skip skip) {
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    size_t inLeft = input.size();
    char buf[512];
    for (;;) {
      char* o = buf;
      size_t oLeft = sizeof buf;
      const size_t r = iconv(m_cd, inLeft ? &in : nullptr, &inLeft, &o, &oLeft);
      const int error = r == static_cast<size_t>(-1) ? errno : 0;
      out.insert(out.end(), buf, o);
      if (error == E2BIG) continue;
      if (inLeft == 0 || error == 0) break;
      // An invalid or incomplete unit: its replacement, and on after it (skip gives at least one byte).
      out.insert(out.end(), bad.begin(), bad.end());
      const size_t n = std::min(inLeft, skip(reinterpret_cast<const uint8_t*>(in), inLeft));
      in += n;
      inLeft -= n;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* o = buf;  // the shift back to the initial state, for stateful encodings
    size_t oLeft = sizeof buf;
    iconv(m_cd, nullptr, nullptr, &o, &oLeft);
    out.insert(out.end(), buf, o);
  }

 private:
  iconv_t m_cd;
};

// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
size_t Utf8Length(const uint8_t* p, size_t left) {
  size_t n = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 1;
  size_t i = 1;
  while (i < n && i < left && (p[i] & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

TextEncoding::TextEncoding(std::string_view name) : m_name(name) {
  Converter check("UTF-8", m_name);
}

std::string TextEncoding::ToUtf8(std::span<const uint8_t> bytes) const {
  std::string out;
  Converter("UTF-8", m_name).Run(bytes, out, "\xEF\xBF\xBD", [](const uint8_t*, size_t) { return size_t{1}; });
  return out;
}

std::vector<uint8_t> TextEncoding::FromUtf8(std::string_view text) const {
  std::vector<uint8_t> out;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  Converter(m_name, "UTF-8").Run(bytes, out, "?", Utf8Length);
  return out;
}
