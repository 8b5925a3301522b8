/*
 * Walks the captured entries once per call, counting matches or copying the texts of one level.
 * The log is left unchanged, so a later call counts earlier lines again.
 */
#include "support/LogCount.h"

namespace gatehold::test {

int CountLogged(const platform::CaptureLogSink& log, std::string_view text) {
    int n = 0;
    for (const auto& e : log.entries)
        n += e.text == text;
    return n;
}

int CountLoggedStartingWith(const platform::CaptureLogSink& log, std::string_view prefix) {
    int n = 0;
    for (const auto& e : log.entries)
        n += e.text.starts_with(prefix);
    return n;
}

std::vector<std::string> LoggedTexts(const platform::CaptureLogSink& log,
                                     platform::LogLevel level) {
    std::vector<std::string> out;
    for (const auto& e : log.entries)
        if (e.level == level) out.push_back(e.text);
    return out;
}

}  // namespace gatehold::test
