/*
 * Reads faults from JSON, writes them back, and keeps the ordered table that request paths are
 * matched against. The first match wins, so a fault with an empty path hides those behind it. Each
 * table method holds the mutex for its whole run and hands out copies, which stay valid after the
 * table changes.
 */
#include "server/faults.h"

namespace server {

bool ParseFaults(const Json& j, std::vector<Fault>& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (j.is_array()) {
    // The elements are collected apart and added only when all of them parse, so one bad element
    // leaves the caller's list unchanged.
    std::vector<Fault> all;
    for (auto& e : j)
      if (!ParseFaults(e, all, error)) return false;
    out.insert(out.end(), all.begin(), all.end());
    return true;
  }
  if (!j.is_object()) return fail("a fault is a JSON object");
  Fault f;
  int kinds = 0;
  for (auto& [key, v] : j.items()) {
    if (key == "path") {
      if (!v.is_string()) return fail("\"path\" must be a text");
      f.path = v.get<std::string>();
      // One leading slash is dropped, so "/stage/stageClear" and "stage/stageClear" are the same
      // path. A bare "/" becomes empty and matches every path.
      if (!f.path.empty() && f.path.front() == '/') f.path.erase(0, 1);
    } else if (key == "result") {
      if (!v.is_number_integer()) return fail("\"result\" must be an integer");
      f.kind = Fault::Kind::Result;
      f.result = v.get<int>();
      ++kinds;
    } else if (key == "error_page" || key == "hang" || key == "drop" || key == "truncate") {
      if (!v.is_boolean()) return fail("\"" + key + "\" must be true or false");
      // A switch set to false counts as absent: "hang": false beside "drop": true is still one
      // kind.
      if (!v.get<bool>()) continue;
      f.kind = key == "error_page" ? Fault::Kind::ErrorPage
               : key == "hang"     ? Fault::Kind::Hang
               : key == "drop"     ? Fault::Kind::Drop
                                   : Fault::Kind::Truncate;
      ++kinds;
    } else if (key == "delay_ms" || key == "hold_ms" || key == "times") {
      // The range is checked in 64 bits, before the value is narrowed to int.
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 3600000)
        return fail("\"" + key + "\" must be a whole number from 0 to 3600000");
      int n = v.get<int>();
      (key == "delay_ms" ? f.delayMs : key == "hold_ms" ? f.holdMs : f.times) = n;
    } else if (key == "data") {
      f.data = v;
    } else {
      return fail("unknown fault key \"" + key + "\"");
    }
  }
  if (kinds > 1) return fail("a fault has one of result, error_page, hang, drop and truncate");
  // A delay alone is enough, but a path with only "times" is refused.
  if (f.kind == Fault::Kind::None && f.delayMs == 0) return fail("a fault needs a kind or a delay");
  out.push_back(std::move(f));
  return true;
}

// Uses the keys ParseFaults reads. Zero delay and times are left out, being the defaults; data is
// written only for a result and hold_ms only for a hang.
Json FaultToJson(const Fault& f) {
  Json j = Json::object();
  j["path"] = f.path;
  switch (f.kind) {
    case Fault::Kind::Result:
      j["result"] = f.result;
      if (!f.data.is_null()) j["data"] = f.data;
      break;
    case Fault::Kind::ErrorPage: j["error_page"] = true; break;
    case Fault::Kind::Hang:
      j["hang"] = true;
      j["hold_ms"] = f.holdMs;
      break;
    case Fault::Kind::Drop: j["drop"] = true; break;
    case Fault::Kind::Truncate: j["truncate"] = true; break;
    case Fault::Kind::None: break;
  }
  if (f.delayMs) j["delay_ms"] = f.delayMs;
  if (f.times) j["times"] = f.times;
  return j;
}

void FaultTable::Add(Fault f) {
  std::lock_guard lock(m_mutex);
  m_faults.push_back(std::move(f));
}

// Replaces the list under one lock, so no lookup sees a mix of old and new.
void FaultTable::Set(std::vector<Fault> faults) {
  std::lock_guard lock(m_mutex);
  m_faults = std::move(faults);
}

void FaultTable::Clear() {
  std::lock_guard lock(m_mutex);
  m_faults.clear();
}

std::vector<Fault> FaultTable::List() const {
  std::lock_guard lock(m_mutex);
  return m_faults;
}

std::optional<Fault> FaultTable::Peek(const std::string& path) const {
  std::lock_guard lock(m_mutex);
  for (auto& f : m_faults)
    if (f.path.empty() || f.path == path) return f;
  return std::nullopt;
}

std::optional<Fault> FaultTable::Take(const std::string& path) {
  std::lock_guard lock(m_mutex);
  for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
    if (!it->path.empty() && it->path != path) continue;
    // Copied before the count changes, since the erase below would end the entry's life.
    Fault f = *it;
    // With times 2, the first call leaves 1 and the second reaches 0 and removes the fault. A
    // fault that starts at 0 is never counted down and stays.
    if (it->times > 0 && --it->times == 0) m_faults.erase(it);
    return f;
  }
  return std::nullopt;
}

}  // namespace server
