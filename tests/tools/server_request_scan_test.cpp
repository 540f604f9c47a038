// When the bytes read from a connection hold a whole request: the event loop gives a connection a worker
// only then, so a wrong "whole" would let a slow sender hold a worker and a wrong "partial" would leave a
// request unanswered.
#include <gtest/gtest.h>

#include <string>

#include "server/request_scan.h"

namespace {

using server::RequestScan;
using server::ScanRequest;
using Kind = RequestScan::Kind;

// Both limits are passed to ScanRequest and kept small, so that short literals can cross them: a
// body of 65 bytes is already one too many.
constexpr size_t kHeader = 1024;
constexpr size_t kBody = 64;

// It ends after a complete header line but before the empty line, so a case can add more fields or
// close the block with one more CRLF.
const std::string kHead = "POST /auth/login HTTP/1.1\r\nHost: x\r\n";

TEST(ServerRequestScan, FindsTheEndOfEachRequest) {
  struct Case {
    const char* name;
    std::string in;
    Kind kind;
    // Counted from the start of the input, header block included, and without the bytes of a
    // following request.
    size_t length;  // for Whole and Refuse
    bool expectsContinue = false;
  };
  const std::string chunked = kHead + "Transfer-Encoding: chunked\r\n\r\n";
  const std::string big(kBody + 1, 'x');
  // Lengths are the head plus what follows it: "content-length: 5", two line ends and five body
  // bytes make 17 + 4 + 5 = 26. A declared length over the limit is refused at the end of the
  // header block, so the "ab" after it is not counted. Chunk sizes are hexadecimal: 41 is 65
  // bytes, and 20 and 21 are 32 + 33 = 65, which shows that the limit applies to the sum of the
  // chunks.
  const Case cases[] = {
      {"nothing yet", "", Kind::Partial, 0},
      {"request line only", "POST /auth/login HTTP/1.1\r\n", Kind::Partial, 0},
      {"header block open", kHead, Kind::Partial, 0},
      {"no body", kHead + "\r\n", Kind::Whole, kHead.size() + 2},
      {"the next request follows", kHead + "\r\nGET / HTTP/1.1\r\n", Kind::Whole, kHead.size() + 2},
      {"length, body short", kHead + "Content-Length: 5\r\n\r\nabc", Kind::Partial, 0},
      {"length, body whole", kHead + "content-length: 5\r\n\r\nabcde", Kind::Whole, kHead.size() + 26},
      {"length, body and more", kHead + "Content-Length:5\r\n\r\nabcdePOST", Kind::Whole, kHead.size() + 25},
      {"the first length counts", kHead + "Content-Length: 2\r\nContent-Length: 9\r\n\r\nab", Kind::Whole,
       kHead.size() + 42},
      {"length over the limit", kHead + "Content-Length: 65\r\n\r\nab", Kind::Refuse, kHead.size() + 22},
      {"length that overflows", kHead + "Content-Length: 99999999999999999999999\r\n\r\n", Kind::Refuse,
       kHead.size() + 43},
      {"header block over the limit", kHead + "X: " + std::string(kHeader, 'h'), Kind::Refuse,
       kHead.size() + 3 + kHeader},
      {"chunks whole", chunked + "5\r\nhello\r\n0\r\n\r\n", Kind::Whole, chunked.size() + 15},
      {"chunks with extension and trailer", chunked + "5;x=y\r\nhello\r\n0\r\nT: 1\r\n\r\nGET", Kind::Whole,
       chunked.size() + 25},
      {"chunk data short", chunked + "5\r\nhel", Kind::Partial, 0},
      {"chunk line end missing", chunked + "5\r\nhello", Kind::Partial, 0},
      {"last chunk without its empty line", chunked + "5\r\nhello\r\n0\r\n", Kind::Partial, 0},
      {"chunk size not a number", chunked + "zz\r\n", Kind::Refuse, chunked.size() + 4},
      {"chunks over the limit", chunked + "41\r\n" + big, Kind::Refuse, chunked.size() + 4 + big.size()},
      {"chunks over the limit in parts", chunked + "20\r\n" + std::string(32, 'a') + "\r\n21\r\n" + std::string(33, 'a'),
       Kind::Refuse, chunked.size() + 75},
      {"waits for its body", kHead + "Expect: 100-continue\r\nContent-Length: 5\r\n\r\n", Kind::Partial, 0, true},
      {"body came anyway", kHead + "Expect: 100-Continue\r\nContent-Length: 2\r\n\r\nab", Kind::Whole,
       kHead.size() + 45},
  };
  for (const Case& c : cases) {
    const RequestScan s = ScanRequest(c.in, kHeader, kBody);
    EXPECT_EQ(s.kind, c.kind) << c.name;
    if (c.kind != Kind::Partial) {
      EXPECT_EQ(s.length, c.length) << c.name;
    }
    // The flag is set only while the body is still awaited: the case whose body came anyway
    // expects false.
    EXPECT_EQ(s.expectsContinue, c.expectsContinue) << c.name;
  }
}

TEST(ServerRequestScan, AWholeRequestIsWholeAtItsLastByteAndNotBefore) {
  // The same form data goes once under a length of 11 and once as chunks of 4 and 7 bytes, so both
  // ways of ending a body are cut at every position.
  const std::string requests[] = {
      kHead + "Content-Length: 11\r\n\r\ndata=%7B%7D",
      kHead + "Transfer-Encoding: chunked\r\n\r\n4\r\ndata\r\n7\r\n=%7B%7D\r\n0\r\n\r\n",
  };
  for (const std::string& r : requests) {
    // Starting at 0 covers the empty input, and stopping before r.size() leaves the whole request
    // to the check below.
    for (size_t n = 0; n < r.size(); ++n) EXPECT_EQ(ScanRequest(r.substr(0, n), kHeader, kBody).kind, Kind::Partial) << n;
    const RequestScan whole = ScanRequest(r, kHeader, kBody);
    EXPECT_EQ(whole.kind, Kind::Whole);
    EXPECT_EQ(whole.length, r.size());
  }
}

}  // namespace
