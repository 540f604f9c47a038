// Whether the bytes read from a connection hold a whole HTTP request yet, judged the way the HTTP library
// will read it: the header block up to its empty line, then a body of Content-Length bytes or a chunked
// body up to its last chunk and trailer (a request with neither has no body). The event loop reads a
// connection until this says Whole, and only then gives it a worker.
#pragma once

#include <cstddef>
#include <string_view>

namespace server {

struct RequestScan {
  enum class Kind {
    Partial,  // more bytes are needed
    Whole,    // a whole request of `length` bytes
    Refuse,   // over a bound or unreadable: hand the first `length` bytes over to be answered, then close
  } kind = Kind::Partial;
  size_t length = 0;
  // The header block is whole, asks for "100-continue" and its body has not come whole yet.
  bool expectsContinue = false;
};

RequestScan ScanRequest(std::string_view in, size_t maxHeaderBytes, size_t maxBodyBytes);

}  // namespace server
