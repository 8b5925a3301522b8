// The run record's own rules: vibration lines follow changes, not frames; floats are their own
// shortest text; a record that cannot be written says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/runtime/RunRecord.h"
#include "support/Process.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using platform::JsonValue;
using platform::RunRecord;

std::vector<JsonValue> Lines(const std::filesystem::path& path) {
    std::vector<JsonValue> lines;
    for (const std::string& line : SplitLines(ReadText(path))) {
        auto j = JsonValue::Parse(line);
        EXPECT_TRUE(j) << line;
        if (j) lines.push_back(std::move(*j));
    }
    return lines;
}

class RunRecordTest : public WorldTest {};

struct HapticCase {
    const char* name;
    // The left controller's amplitude as told on each frame; < 0: nothing told that frame.
    std::vector<float> told;
    // The frames (0-based, as told) that get a line.
    std::vector<int> written;
};

void PrintTo(const HapticCase& c, std::ostream* os) {
    *os << c.name;
}

class HapticLines : public RunRecordTest, public ::testing::WithParamInterface<HapticCase> {};

TEST_P(HapticLines, FollowChangesNotFrames) {
    const auto path = tempDir() / "run.jsonl";
    std::vector<int> frames;  // engine frame of each told value, by index
    {
        RunRecord record(path.string());
        const std::vector<float>& told = GetParam().told;
        for (size_t i = 0; i < told.size(); ++i) {
            Frame();
            frames.push_back(static_cast<int>(engine().time().frameCount));
            if (told[i] >= 0) record.WriteHaptic("left", told[i] > 0 ? 1.0f : 0.0f, told[i]);
        }
    }
    std::vector<int> written;
    for (const JsonValue& line : Lines(path)) {
        const int frame = static_cast<int>(line.Find("frame")->AsNumber());
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == frame) written.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    RunRecord, HapticLines,
    ::testing::Values(
        // A pulse refreshed while it holds: its start and its stop.
        HapticCase{"HoldAndRefresh", {0.5f, -1, -1, 0.5f, -1, 0.5f, 0}, {0, 6}},
        // A ramp down to nothing: its first value, the step that shows the way it goes, the stop.
        HapticCase{"RampToStop", {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0}, {0, 1, 6}},
        // A ramp that comes to rest is told again when its last value is refreshed.
        HapticCase{"RampToRest", {0.9f, 0.8f, 0.7f, -1, 0.7f, 0}, {0, 1, 4, 5}},
        // A start that ramps up is one ramp; it turns back, rests, then jumps.
        HapticCase{"TurnAndJump", {0.2f, 0.4f, 0.6f, 0.5f, 0.4f, -1, 0.4f, 0.9f}, {0, 3, 6, 7}},
        // Nothing ever vibrated: stopping it is no line.
        HapticCase{"StopWhenStill", {0, 0, -1, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunRecordTest, FloatsAreTheirOwnShortestTextAndEventsKeepTheirFieldOrder) {
    const auto path = tempDir() / "run.jsonl";
    {
        RunRecord record(path.string());
        Frame();
        record.WriteEvent("gate", {{"strength", -7.979047f},
                                   {"label", std::string_view("west")},
                                   {"count", int64_t{3}},
                                   {"broken", true},
                                   {"weapon", std::monostate{}}});
        record.WriteEnd("won", 2467.5f);
        EXPECT_TRUE(record.ok()) << record.error();
    }
    const std::vector<std::string> lines = SplitLines(ReadText(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::EndsWith(
                              R"("strength":-7.979047,"label":"west","count":3,"broken":true,)"
                              R"("weapon":null})"));
    EXPECT_THAT(lines[0], ::testing::StartsWith(R"({"type":"gate","t":0.013888889,"frame":1,)"));
    EXPECT_THAT(lines[1], ::testing::EndsWith(R"("outcome":"won","score":2467.5})"));
}

TEST_F(RunRecordTest, AFullDiskTurnsTheRecordBadAndSaysWhy) {
    RunRecord record("/dev/full");
    ASSERT_TRUE(record.ok()) << "the device opens; writes fail";
    for (int i = 0; i < 2000 && record.ok(); ++i)
        record.WriteEvent("spawn", {{"id", int64_t{i}}, {"kind", std::string_view("Enemy_Small")}});
    record.WriteEnd("won", 0);
    EXPECT_FALSE(record.ok());
    EXPECT_EQ(record.error(), "No space left on device");

    RunRecord missing((tempDir() / "no/such/dir/run.jsonl").string());
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory");
}

}  // namespace
}  // namespace gatehold::test
