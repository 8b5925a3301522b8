/*
 * Turns each log call into one entry and hands it to the registered sinks in turn. The entry holds
 * its own copies of the text and the context object's name, so a sink may keep it after the object
 * is gone. The console sink prints or drops it by level; the capture sink's queries search what it
 * has stored.
 */
#include "platform/runtime/Log.h"

#include <algorithm>
#include <cstdio>

#include "platform/object/Object.h"

namespace platform {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void ConsoleLogSink::Write(const LogEntry& entry) {
    if (entry.level < m_MinLevel) return;
    if (entry.context.empty()) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(entry.level), entry.text.c_str());
    } else {
        std::fprintf(stderr, "[%s] %s (%s)\n", LogLevelName(entry.level), entry.text.c_str(),
                     entry.context.c_str());
    }
}

bool CaptureLogSink::Contains(std::string_view text, LogLevel level) const {
    // Compares the whole text, so a fragment of a message does not match.
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

int CaptureLogSink::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

namespace {
std::vector<LogSink*>& Sinks() {
    // Created on first use, so a sink can be added during static initialization.
    static std::vector<LogSink*> sinks;
    return sinks;
}
}  // namespace

namespace Log {
void AddSink(LogSink* sink) {
    Sinks().push_back(sink);
}

void RemoveSink(LogSink* sink) {
    auto& s = Sinks();
    // Drops every registration of the sink; one added twice receives each message twice until
    // then.
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Write(LogLevel level, std::string_view text, const Object* context) {
    LogEntry entry{level, std::string(text), context ? context->GetName() : std::string()};
    // Copy so a sink added or removed by a sink's owner mid-write cannot invalidate the walk.
    auto sinks = Sinks();
    for (LogSink* sink : sinks)
        sink->Write(entry);
}
}  // namespace Log

}  // namespace platform
