// The log: Debug::Log / LogWarning / LogError with an optional context object.
//
// Messages go to every installed sink, in installation order. The console sink writes to stderr
// and filters by level; the capture sink keeps messages in memory for tests and run records.
// Sinks are called synchronously on the main thread; a sink must not log from inside Write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string context;  // name of the context object, empty when none
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Writes "[level] text" lines to stderr for messages at or above `minLevel`.
class ConsoleLogSink final : public LogSink {
  public:
    explicit ConsoleLogSink(LogLevel minLevel = LogLevel::Info) : m_MinLevel(minLevel) {}
    void SetMinLevel(LogLevel level) { m_MinLevel = level; }
    void Write(const LogEntry& entry) override;

  private:
    LogLevel m_MinLevel;
};

// Keeps every message. Tests read `entries` or ask Contains.
class CaptureLogSink final : public LogSink {
  public:
    void Write(const LogEntry& entry) override { entries.push_back(entry); }
    bool Contains(std::string_view text, LogLevel level) const;
    int Count(LogLevel level) const;
    void Clear() { entries.clear(); }

    std::vector<LogEntry> entries;
};

namespace Log {
// Sinks are not owned; remove a sink before destroying it.
void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);
void Write(LogLevel level, std::string_view text, const Object* context = nullptr);
}  // namespace Log

}  // namespace platform

// The game's logging entry points, named as the game calls them.
namespace Debug {
inline void Log(std::string_view text, const platform::Object* context = nullptr) {
    platform::Log::Write(platform::LogLevel::Info, text, context);
}
inline void LogWarning(std::string_view text, const platform::Object* context = nullptr) {
    platform::Log::Write(platform::LogLevel::Warning, text, context);
}
inline void LogError(std::string_view text, const platform::Object* context = nullptr) {
    platform::Log::Write(platform::LogLevel::Error, text, context);
}
}  // namespace Debug
