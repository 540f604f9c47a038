#include "server/request_scan.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace server {

namespace {

// A chunk-size line longer than this is not one the library would read.
constexpr size_t kMaxChunkLine = 1024;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

struct Head {
  std::optional<std::string_view> contentLength, transferEncoding, expect;
};

// The first value of each header that decides the body (the library reads the first one too).
Head ReadHead(std::string_view block) {
  Head h;
  size_t pos = block.find('\n');  // past the request line
  while (pos != std::string_view::npos && pos + 1 < block.size()) {
    const size_t start = pos + 1;
    pos = block.find('\n', start);
    std::string_view line = block.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
    if (SameName(name, "Content-Length") && !h.contentLength) h.contentLength = value;
    if (SameName(name, "Transfer-Encoding") && !h.transferEncoding) h.transferEncoding = value;
    if (SameName(name, "Expect") && !h.expect) h.expect = value;
  }
  return h;
}

// A decimal length as the library reads it: leading digits, 0 when there are none, the largest value
// when they overflow.
uint64_t DecimalLength(std::string_view v) {
  const std::string text(v);
  errno = 0;
  const unsigned long long n = std::strtoull(text.c_str(), nullptr, 10);
  return errno == ERANGE ? UINT64_MAX : n;
}

// A chunked body from `pos`: its end, or Partial / Refuse.
RequestScan ScanChunks(std::string_view in, size_t pos, size_t maxBodyBytes) {
  uint64_t body = 0;
  for (;;) {
    const size_t nl = in.find('\n', pos);
    if (nl == std::string_view::npos)
      return in.size() - pos > kMaxChunkLine ? RequestScan{RequestScan::Kind::Refuse, in.size()} : RequestScan{};
    const std::string line(in.substr(pos, nl - pos));
    char* end = nullptr;
    errno = 0;
    const unsigned long size = std::strtoul(line.c_str(), &end, 16);
    if (end == line.c_str() || errno == ERANGE) return {RequestScan::Kind::Refuse, in.size()};
    pos = nl + 1;
    if (size == 0) {
      // Trailer lines up to an empty one.
      for (;;) {
        const size_t t = in.find('\n', pos);
        if (t == std::string_view::npos)
          return in.size() - pos > kMaxChunkLine ? RequestScan{RequestScan::Kind::Refuse, in.size()} : RequestScan{};
        const bool empty = t == pos + 1 && in[pos] == '\r';
        pos = t + 1;
        if (empty) return {RequestScan::Kind::Whole, pos};
      }
    }
    const uint64_t present = std::min<uint64_t>(size, in.size() - pos);
    if (body + present > maxBodyBytes) return {RequestScan::Kind::Refuse, in.size()};
    if (present < size) return {};
    body += size;
    pos += size;
    // The line end after the chunk's data.
    const size_t after = in.find('\n', pos);
    if (after == std::string_view::npos)
      return in.size() - pos > kMaxChunkLine ? RequestScan{RequestScan::Kind::Refuse, in.size()} : RequestScan{};
    pos = after + 1;
  }
}

}  // namespace

RequestScan ScanRequest(std::string_view in, size_t maxHeaderBytes, size_t maxBodyBytes) {
  // The header block ends with the first line that is "\r\n" alone.
  size_t blank = in.find("\n\r\n");
  if (in.starts_with("\r\n")) blank = 0;
  if (blank == std::string_view::npos || blank + 3 > maxHeaderBytes)
    return in.size() > maxHeaderBytes ? RequestScan{RequestScan::Kind::Refuse, in.size()} : RequestScan{};
  const size_t headerEnd = blank == 0 && in.starts_with("\r\n") ? 2 : blank + 3;
  const Head head = ReadHead(in.substr(0, headerEnd));
  const bool continues = head.expect && SameName(*head.expect, "100-continue");

  RequestScan scan;
  if (head.transferEncoding && SameName(*head.transferEncoding, "chunked")) {
    scan = ScanChunks(in, headerEnd, maxBodyBytes);
  } else {
    const uint64_t length = head.contentLength ? DecimalLength(*head.contentLength) : 0;
    // Over the limit: the header alone is answered (413) and the body is never read.
    if (length > maxBodyBytes) return {RequestScan::Kind::Refuse, headerEnd};
    if (in.size() - headerEnd >= length) scan = {RequestScan::Kind::Whole, headerEnd + static_cast<size_t>(length)};
  }
  scan.expectsContinue = continues && scan.kind == RequestScan::Kind::Partial;
  return scan;
}

}  // namespace server
