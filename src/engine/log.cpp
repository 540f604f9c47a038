/*
 * Formats log lines for stderr and stores them in memory, where one mutex guards the stored list
 * for writers and readers alike.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void StderrLog::Write(LogLevel level, std::string_view message) {
  if (level < m_threshold) return;
  // A string_view need not end in a null byte, so the precision passes its length to fprintf.
  std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
}

void CaptureLog::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(m_mutex);
  m_lines.push_back({level, std::string(message)});
}

std::vector<CaptureLog::Line> CaptureLog::Lines() const {
  std::lock_guard lock(m_mutex);
  return m_lines;
}

// Takes no lock here because Count locks the mutex, which one thread must not lock twice.
bool CaptureLog::Contains(std::string_view text) const { return Count(text) > 0; }

size_t CaptureLog::Count(std::string_view text) const {
  std::lock_guard lock(m_mutex);
  size_t n = 0;
  for (const auto& l : m_lines)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void CaptureLog::Clear() {
  std::lock_guard lock(m_mutex);
  m_lines.clear();
}

}  // namespace engine
