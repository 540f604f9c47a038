// The two-way field coder of the table files: little-endian primitives, strings with a uint16 byte count,
// arrays with an int16 element count, enumerations as int32.
//
// Reads never run past the buffer: a short read yields zero (or the empty text), sets the reader's error
// flag and leaves the position where it was; later reads go on from there.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/rtDataArena.h"
#include "data/rtDataArray.h"
#include "data/rtDataEnum.h"
#include "data/rtDataEnumInfo.h"
#include "data/rtDataException.h"
#include "data/rtDataText.h"
#include "engine/utf8.h"

// The coder's direction; any value other than Encode decodes.
RTDATA_ENUM_GLOBAL(ENCODEDECODE, uint8_t, Encode = 0, Decode = 1)

// A byte vector whose growth does not zero the new bytes (plain bodies are written over at once).
template <class T>
struct rtDataUninitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = rtDataUninitAllocator<U>;
  };
  using std::allocator<T>::allocator;
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using rtDataBytes = std::vector<uint8_t, rtDataUninitAllocator<uint8_t>>;

namespace rtDataDetail {
template <class T>
T FromLittle(T v) {
  if constexpr (std::endian::native == std::endian::big) {
    auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(v);
    std::reverse(bytes.begin(), bytes.end());
    return std::bit_cast<T>(bytes);
  }
  return v;
}
[[noreturn]] void ThrowNegativeArrayCount();
[[noreturn]] void ThrowEnumOutOfRange(const rtEnumInfo& info, int64_t value);
[[noreturn]] void ThrowNotAnEnum();
}  // namespace rtDataDetail

class rtDataDecoder {
 public:
  const uint8_t* m_buffer = nullptr;  // the caller's bytes, never copied
  int32_t m_nPosRead = 0;
  bool m_bIsError = false;
  int32_t m_nBufferFillSize = 0;
  rtDataArena* m_textArena = nullptr;  // where texts and arrays go; none: each owns its own
  // m_buffer itself, writable and kept as long as the texts: an ASCII text then stays in it, moved back over
  // its byte count and followed by a NUL (the arena takes the others).
  uint8_t* m_textBuffer = nullptr;

  void SetData(const uint8_t* buffer, int32_t length) {
    m_buffer = buffer;
    m_nBufferFillSize = length;
  }
  int32_t Remaining() const { return m_nBufferFillSize - m_nPosRead; }

  // True when n more bytes are there; otherwise sets the error flag.
  bool ValidReadSize(int32_t n) {
    if (n >= 0 && Remaining() >= n) return true;
    m_bIsError = true;
    return false;
  }

  void ReadLong(int64_t& v) { ReadRaw(v); }
  void ReadInt(int32_t& v) { ReadRaw(v); }
  void ReadShort(int16_t& v) { ReadRaw(v); }
  void ReadUShort(uint16_t& v) { ReadRaw(v); }
  void ReadDouble(double& v) { ReadRaw(v); }
  void ReadFloat(float& v) { ReadRaw(v); }

  void ReadString(std::string& v) {
    v.clear();
    std::string_view raw;
    if (ReadRawText(raw)) AppendText(v, raw);
  }
  // The bytes of a text as they stand in the buffer, valid while it is.
  void ReadView(std::string_view& v) {
    if (!ReadRawText(v)) v = std::string_view();
  }
  // Bytes as ReadString makes them into a text.
  static std::string Sanitised(std::string_view raw) {
    std::string s;
    AppendText(s, raw);
    return s;
  }
  // A text into the text memory when there is one.
  void ReadText(rtDataText& v) {
    std::string_view raw;
    if (!ReadRawText(raw)) return v.SetView("", 0);
    if (!m_textArena || !m_textBuffer || !KeepInPlace(v, raw)) KeepElsewhere(v, raw);
  }

  // One field by its type; the coder reads through these.
  void Read(int64_t& v) { ReadRaw(v); }
  void Read(int32_t& v) { ReadRaw(v); }
  void Read(int16_t& v) { ReadRaw(v); }
  void Read(double& v) { ReadRaw(v); }
  void Read(float& v) { ReadRaw(v); }
  void Read(std::string& v) { ReadString(v); }
  void Read(std::string_view& v) { ReadView(v); }
  void Read(rtDataText& v) { ReadText(v); }
  // A table id, read without a range check.
  void Read(rtDataEnum::TABLE& v) {
    int32_t n = 0;
    ReadRaw(n);
    v = static_cast<rtDataEnum::TABLE>(n);
  }
  template <class A>
    requires std::is_arithmetic_v<typename A::value_type>
  void Read(A& v) {
    const int16_t count = ReadCount();
    if (count != 0) ReadInto(v, count, [&](typename A::value_type* at) { ReadArray(at, count); });
  }

  // One value of an enumeration: an int32 that must fit the enumeration's width.
  template <class T>
    requires std::is_enum_v<T>
  void ReadEnum(T& v) {
    int32_t n = 0;
    ReadRaw(n);
    v = CheckedEnum<T>(n);
  }
  // An array of an enumeration: the int16 count, then the values.
  template <class A>
    requires std::is_enum_v<typename A::value_type>
  void ReadEnum(A& v) {
    const int16_t count = ReadCount();
    if (count != 0)
      ReadInto(v, count, [&](typename A::value_type* at) {
        for (int16_t i = 0; i < count; ++i) ReadEnum(at[i]);
      });
  }

  // n values of T straight into dst; those past the end read as zero (and set the error flag).
  template <class T>
  void ReadArray(T* dst, int32_t n) {
    int64_t bytes = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T));
    if (Remaining() >= bytes) {
      std::memcpy(dst, m_buffer + m_nPosRead, static_cast<size_t>(bytes));
      if constexpr (std::endian::native == std::endian::big)
        for (int32_t i = 0; i < n; ++i) dst[i] = rtDataDetail::FromLittle(dst[i]);
      m_nPosRead += static_cast<int32_t>(bytes);
      return;
    }
    for (int32_t i = 0; i < n; ++i) ReadRaw(dst[i]);
  }

 private:
  // The uint16 byte count and the bytes; false (error flag set) when they run past the end.
  bool ReadRawText(std::string_view& raw) {
    uint16_t n = 0;
    if (Remaining() < 2) {
      m_bIsError = true;
      return false;
    }
    ReadRaw(n);
    if (Remaining() < n) {
      m_bIsError = true;
      return false;
    }
    raw = std::string_view(reinterpret_cast<const char*>(m_buffer + m_nPosRead), n);
    m_nPosRead += n;
    return true;
  }
  // A text that does not stay in the buffer: its own characters, or a copy in the text memory.
  [[gnu::noinline]] void KeepElsewhere(rtDataText& v, std::string_view raw) {
    if (!m_textArena) {
      std::string s;
      AppendText(s, raw);
      v = s;
      return;
    }
    if (engine::IsAscii(reinterpret_cast<const uint8_t*>(raw.data()), raw.size())) return Keep(v, raw);
    std::string s;
    AppendText(s, raw);
    Keep(v, s);
  }
  static void AppendText(std::string& v, std::string_view raw) {
    const auto* p = reinterpret_cast<const uint8_t*>(raw.data());
    if (engine::IsAscii(p, raw.size()))
      v.append(raw);
    else
      engine::AppendUtf8Sanitised(v, p, raw.size());
  }
  void Keep(rtDataText& v, std::string_view s) {
    if (s.empty()) return v.SetView("", 0);
    char* at = static_cast<char*>(m_textArena->Allocate(s.size() + 1, 1));
    std::memcpy(at, s.data(), s.size());
    at[s.size()] = '\0';
    v.SetView(at, s.size());
  }

  // An ASCII text is moved back over its byte count and followed by a NUL, checked as it goes: only bytes
  // already read are written (the count and the text's own last byte). False, with the bytes as they were,
  // when a byte is not ASCII.
  bool KeepInPlace(rtDataText& v, std::string_view raw) {
    if (raw.empty()) {
      v.SetView("", 0);
      return true;
    }
    char* at = reinterpret_cast<char*>(m_textBuffer) + (raw.data() - reinterpret_cast<const char*>(m_buffer)) - 2;
    const char* from = at + 2;
    const size_t n = raw.size();
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      uint64_t a, b;
      std::memcpy(&a, from + i, 8);
      std::memcpy(&b, from + i + 8, 8);
      if ((a | b) & kHigh) return Unmove(at, i);
      std::memcpy(at + i, &a, 8);
      std::memcpy(at + i + 8, &b, 8);
    }
    if (i + 8 <= n) {
      uint64_t a;
      std::memcpy(&a, from + i, 8);
      if (a & kHigh) return Unmove(at, i);
      std::memcpy(at + i, &a, 8);
      i += 8;
    }
    for (; i < n; ++i) {
      if (static_cast<uint8_t>(from[i]) & 0x80) return Unmove(at, i);
      at[i] = from[i];
    }
    at[n] = '\0';
    v.SetView(at, n);
    return true;
  }
  // Puts the first n bytes moved by KeepInPlace back where they were.
  [[gnu::noinline]] static bool Unmove(char* at, size_t n) {
    std::memmove(at + 2, at, n);
    return false;
  }

  template <class T>
  static T CheckedEnum(int32_t n) {
    using U = std::underlying_type_t<T>;
    if constexpr (sizeof(U) < sizeof(int32_t) || std::is_unsigned_v<U>) {
      if (!std::in_range<U>(n)) rtDataDetail::ThrowEnumOutOfRange(rtEnumInfo::Of<T>(), n);
    }
    return static_cast<T>(n);
  }

  // The int16 count of an array being read; a negative count throws.
  int16_t ReadCount() {
    int16_t count = 0;
    ReadRaw(count);
    if (count < 0) rtDataDetail::ThrowNegativeArrayCount();
    return count;
  }

  // count elements written by fill(T*), then handed to v (which keeps its value if fill throws); an array
  // takes them in the arena when there is one.
  template <class T, class Fill>
  void ReadInto(std::vector<T>& v, int16_t count, Fill fill) {
    std::vector<T> out(static_cast<size_t>(count));
    fill(out.data());
    v = std::move(out);
  }
  template <class T, class Fill>
  void ReadInto(rtDataArray<T>& v, int16_t count, Fill fill) {
    const auto n = static_cast<size_t>(count);
    if (m_textArena) {
      T* at = m_textArena->AllocateArray<T>(n);
      fill(at);
      v.SetView(at, n);
    } else {
      std::unique_ptr<T[]> own(new T[n]());
      fill(own.get());
      v.Adopt(std::move(own), n);
    }
  }

  template <class T>
  void ReadRaw(T& v) {
    if (Remaining() < static_cast<int32_t>(sizeof(T))) {
      v = T{};
      m_bIsError = true;
      return;
    }
    std::memcpy(&v, m_buffer + m_nPosRead, sizeof(T));
    v = rtDataDetail::FromLittle(v);
    m_nPosRead += static_cast<int32_t>(sizeof(T));
  }
};

class rtDataEncoder {
 public:
  std::vector<uint8_t> m_listBuffer;
  bool m_bIsError = false;

  // Strings of this many bytes or more are refused.
  static constexpr size_t kMaxStringBytes = 2000;

  void WriteLong(const int64_t& v) { WriteRaw(v); }
  void WriteInt(const int32_t& v) { WriteRaw(v); }
  void WriteShort(const int16_t& v) { WriteRaw(v); }
  void WriteUShort(const uint16_t& v) { WriteRaw(v); }
  void WriteDouble(const double& v) { WriteRaw(v); }
  void WriteFloat(const float& v) { WriteRaw(v); }
  void WriteString(std::string_view v) {
    if (v.empty()) return WriteUShort(0);
    if (v.size() >= kMaxStringBytes) {
      m_bIsError = true;
      return WriteUShort(0);
    }
    WriteUShort(static_cast<uint16_t>(v.size()));
    Write(std::span(reinterpret_cast<const uint8_t*>(v.data()), v.size()));
  }
  void Write(std::span<const uint8_t> bytes) { m_listBuffer.insert(m_listBuffer.end(), bytes.begin(), bytes.end()); }

  std::vector<uint8_t> GetBuffer() const { return m_listBuffer; }
  int32_t GetFillBufferSize() const { return static_cast<int32_t>(m_listBuffer.size()); }

 private:
  template <class T>
  void WriteRaw(const T& v) {
    T le = rtDataDetail::FromLittle(v);
    uint8_t b[sizeof(T)];
    std::memcpy(b, &le, sizeof(T));
    m_listBuffer.insert(m_listBuffer.end(), b, b + sizeof(T));
  }
};

class rtDataEncodeDecode {
 public:
  rtDataEncoder m_dataEncoder;
  rtDataDecoder m_dataDecoder;

  rtDataEncodeDecode() = default;
  rtDataEncodeDecode(const rtDataEncodeDecode&) = delete;
  rtDataEncodeDecode& operator=(const rtDataEncodeDecode&) = delete;
  ~rtDataEncodeDecode() { Dispose(); }

  // Drops the reader's buffer and the writer's bytes.
  void Dispose() {
    m_dataDecoder.m_buffer = nullptr;
    m_dataDecoder.m_nBufferFillSize = 0;
    std::vector<uint8_t>().swap(m_dataEncoder.m_listBuffer);
  }

  bool HasError() const { return m_dataDecoder.m_bIsError || m_dataEncoder.m_bIsError; }

  bool SetDecodeBuffer(const uint8_t* buffer, int32_t size) {
    m_dataDecoder.SetData(buffer, size);
    return true;
  }
  void GetEncodeInfo(std::vector<uint8_t>& buffer, int32_t& size) const {
    buffer = m_dataEncoder.m_listBuffer;
    size = m_dataEncoder.GetFillBufferSize();
  }

  static bool Decoding(ENCODEDECODE d) { return d != ENCODEDECODE::Encode; }

  void EncodeDecode(ENCODEDECODE d, int64_t& v) { Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteLong(v); }
  void EncodeDecode(ENCODEDECODE d, int32_t& v) { Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteInt(v); }
  void EncodeDecode(ENCODEDECODE d, int16_t& v) { Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteShort(v); }
  void EncodeDecode(ENCODEDECODE d, double& v) { Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteDouble(v); }
  void EncodeDecode(ENCODEDECODE d, float& v) { Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteFloat(v); }
  void EncodeDecode(ENCODEDECODE d, std::string& v) {
    Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteString(v);
  }
  void EncodeDecode(ENCODEDECODE d, std::string_view& v) {
    Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteString(v);
  }
  void EncodeDecode(ENCODEDECODE d, rtDataText& v) {
    Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteString(v.view());
  }
  // A table id, read without a range check.
  void EncodeDecode(ENCODEDECODE d, rtDataEnum::TABLE& v) {
    Decoding(d) ? m_dataDecoder.Read(v) : m_dataEncoder.WriteInt(static_cast<int32_t>(v));
  }
  void EncodeDecode(ENCODEDECODE d, std::vector<int32_t>& v) { CodeArray(d, v); }
  void EncodeDecode(ENCODEDECODE d, std::vector<float>& v) { CodeArray(d, v); }
  void EncodeDecode(ENCODEDECODE d, rtDataArray<int32_t>& v) { CodeArray(d, v); }
  void EncodeDecode(ENCODEDECODE d, rtDataArray<float>& v) { CodeArray(d, v); }

  // One value of an enumeration: an int32 that must fit the enumeration's width.
  template <class T>
  void EncodeDecodeEnum(ENCODEDECODE d, T& v) {
    if constexpr (!std::is_enum_v<T>) {
      rtDataDetail::ThrowNotAnEnum();
    } else if (Decoding(d)) {
      m_dataDecoder.ReadEnum(v);
    } else {
      m_dataEncoder.WriteInt(static_cast<int32_t>(v));
    }
  }
  // An array of an enumeration: the int16 count, then the values.
  template <class T>
  void EncodeDecodeEnum(ENCODEDECODE d, std::vector<T>& v) {
    CodeEnumArray(d, v);
  }
  template <class T>
  void EncodeDecodeEnum(ENCODEDECODE d, rtDataArray<T>& v) {
    CodeEnumArray(d, v);
  }

 private:
  // The low 16 bits of the length; an array longer than an int16 can count sets the writer's error flag.
  int16_t WriteCount(size_t size) {
    if (size > 32767) m_dataEncoder.m_bIsError = true;
    int16_t count = static_cast<int16_t>(static_cast<uint16_t>(size & 0xFFFFu));
    m_dataEncoder.WriteShort(count);
    return count;
  }

  template <class A, class Write>
  void EncodeArray(const A& v, Write write) {
    if (WriteCount(v.size()) == 0) return;
    for (auto e : v) write(e);
  }

  template <class A>
  void CodeArray(ENCODEDECODE d, A& v) {
    using T = typename A::value_type;
    if (!Decoding(d)) return EncodeArray(v, [&](T e) { EncodeDecode(d, e); });
    m_dataDecoder.Read(v);
  }

  template <class A>
  void CodeEnumArray(ENCODEDECODE d, A& v) {
    using T = typename A::value_type;
    if constexpr (!std::is_enum_v<T>) {
      rtDataDetail::ThrowNotAnEnum();
    } else if (!Decoding(d)) {
      EncodeArray(v, [&](T e) { EncodeDecodeEnum(d, e); });
    } else {
      m_dataDecoder.ReadEnum(v);
    }
  }
};
