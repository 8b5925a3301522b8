#include "app/AutoPilot.h"

namespace app {
namespace {

// Placeholder until the pilot plays: it holds still.
class StillPilot final : public AutoPilot {
  public:
    void Write(platform::xr::HeadsetState&, const platform::xr::InputFrame&) override {}
    const AutoPilotReport& Report() const override { return report_; }

  private:
    AutoPilotReport report_;
};

}  // namespace

std::unique_ptr<AutoPilot> MakeAutoPilot(const AutoPilotOptions&) {
    return std::make_unique<StillPilot>();
}

}  // namespace app
