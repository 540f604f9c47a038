// Debug log with levels; sinks are swappable so tests can capture what was written.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  virtual ~Log() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;

  void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
  void Info(std::string_view m) { Write(LogLevel::Info, m); }
  void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
  void Error(std::string_view m) { Write(LogLevel::Error, m); }
};

// Writes to stderr; lines below the threshold are dropped.
class StderrLog final : public Log {
 public:
  explicit StderrLog(LogLevel threshold = LogLevel::Warning) : m_threshold(threshold) {}
  void Write(LogLevel level, std::string_view message) override;
  void SetThreshold(LogLevel level) { m_threshold = level; }

 private:
  LogLevel m_threshold;
};

// Keeps every line (thread-safe: the ads client may log from its own thread).
class CaptureLog final : public Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view message) override;
  std::vector<Line> Lines() const;
  bool Contains(std::string_view text) const;  // some line contains the text
  size_t Count(std::string_view text) const;   // lines that contain the text
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

const char* LogLevelName(LogLevel level);

// The running engine's log, or stderr when no engine runs (tools, static set-up).
void LogWrite(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view m) { LogWrite(LogLevel::Debug, m); }
inline void LogInfo(std::string_view m) { LogWrite(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { LogWrite(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { LogWrite(LogLevel::Error, m); }

}  // namespace engine
