// Counting and listing captured log lines, for tests that pin what was logged and how often.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Log.h"

namespace gatehold::test {

// Lines whose text is exactly `text`, at any level.
int CountLogged(const platform::CaptureLogSink& log, std::string_view text);
// Lines whose text starts with `prefix`, at any level.
int CountLoggedStartingWith(const platform::CaptureLogSink& log, std::string_view prefix);
// The texts logged at `level`, in order.
std::vector<std::string> LoggedTexts(const platform::CaptureLogSink& log, platform::LogLevel level);

}  // namespace gatehold::test
