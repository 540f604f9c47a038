// Switches for tests: per path (or for every path), a forced result code, the server's error page,
// a delay, no answer (the connection held, then closed), a dropped connection mid-body, or a truncated
// body. A faulted request is never applied to the player's record, except a plain delay, which answers
// normally once the delay is over, unless its client has given up (closed the connection) meanwhile.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/wire.h"

namespace server {

struct Fault {
  enum class Kind { None, Result, ErrorPage, Hang, Drop, Truncate };
  std::string path;  // e.g. "stage/stageClear"; empty for every path
  Kind kind = Kind::None;
  int result = code::kFail;  // Kind::Result
  Json data;                 // Kind::Result: the reply's data (default: {} or, for 97, a maintenance notice)
  int delayMs = 0;           // waited before answering, with any kind
  int holdMs = 60000;        // Kind::Hang: how long the connection is held before it is closed
  int times = 0;             // requests it applies to; 0 for every request until cleared
};

// {"path": "...", "result": 0 | "error_page": true | "hang": true | "drop": true | "truncate": true,
//  "delay_ms": n, "hold_ms": n, "times": n, "data": {...}}, or an array of such objects.
bool ParseFaults(const Json& j, std::vector<Fault>& out, std::string* error);
Json FaultToJson(const Fault& f);

class FaultTable {
 public:
  void Add(Fault f);
  void Set(std::vector<Fault> faults);
  void Clear();
  std::vector<Fault> List() const;
  // The first fault that matches the path, not counted as used.
  std::optional<Fault> Peek(const std::string& path) const;
  // The first fault that matches the path, counted as used.
  std::optional<Fault> Take(const std::string& path);

 private:
  mutable std::mutex m_mutex;
  std::vector<Fault> m_faults;
};

}  // namespace server
