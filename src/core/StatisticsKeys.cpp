#include "core/StatisticsKeys.h"

#include <string>

#include "platform/data/Enum.h"

// From the name table, so data (tutorial checks) and the store spell them alike.
void RegisterStatisticsKeys() {
    platform::EnumInfo& info = platform::EnumOf<StatisticsKeys>();
    info.SetName("StatisticsKeys");
    for (size_t i = 0; i < kStatisticsKeyNames.size(); ++i)
        info.Add(std::string(kStatisticsKeyNames[i]), static_cast<int64_t>(i));
}
