// ReportPage: report.html, one self-contained page of a sweep's plots. The charting library and
// the summary's data are inlined, so the page opens from disk with no server and no network.
// Plots: win rate against skill per level (with its interval as a band); per level, gate
// strength by wave with a quartile band per skill, and money earned and spent by wave; kills by
// weapon; then the hardest waves and the summary as tables. The page marks itself when every
// plot is drawn (`data-plots` on the body: the number of charts), which its browser test reads.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/Json.h"

namespace app::balance {

class ReportPage {
  public:
    // `summary` as summary.json holds it.
    static std::string Html(const platform::JsonValue& summary);
};

// The charting library's browser build, compiled in from its npm package.
extern const std::string_view kChartLibrary;

}  // namespace app::balance
