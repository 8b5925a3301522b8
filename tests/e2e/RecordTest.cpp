// Run records of nova through the real program: the game's events come in their order and add
// up, vibration lines follow changes, and show and diff read real records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

using platform::JsonValue;

// Keeps the path beside the parsed lines because show and diff are given the file, and the search
// for the first difference compares its raw text. A line that does not parse as JSON is left out
// of `lines`.
struct Recorded {
    ProcessResult result;
    std::filesystem::path record;
    std::vector<JsonValue> lines;
};

// Plays nova with a fresh store and a record, snapshots once a second.
std::future<Recorded> PlayNova(const std::filesystem::path& dir, const std::string& pilot,
                               const std::string& seed) {
    // The arguments are captured by value: callers pass literals, whose temporary strings are gone
    // as soon as PlayNova returns, while the run goes on in its thread.
    return std::async(std::launch::async, [dir, pilot, seed] {
        Recorded r;
        // Pilot and seed in the name keep parallel runs in one directory apart, as in
        // nova-auto-1.jsonl and nova-auto-2.jsonl.
        r.record = dir / ("nova-" + pilot + "-" + seed + ".jsonl");
        r.result = RunProcess(GateholdBinary(), {"play", "--level", "nova", "--pilot", pilot,
                                                 "--seed", seed, "--fresh-store", "--record",
                                                 r.record.string(), "--snapshot-every", "72"});
        for (const std::string& text : SplitLines(ReadText(r.record)))
            if (auto j = JsonValue::Parse(text)) r.lines.push_back(std::move(*j));
        return r;
    });
}

// Needs a line that has a "type", as the result of Find is used unchecked, unlike in the two
// helpers below.
std::string Type(const JsonValue& j) {
    return j.Find("type")->AsString();
}
// A missing member gives -1. For "t" and "frame", which are checked against values from 0 up, that
// makes the line fail: -1 is not >= 0.
double Num(const JsonValue& j, const char* member) {
    const JsonValue* v = j.Find(member);
    return v ? v->AsNumber() : -1;
}
std::string Str(const JsonValue& j, const char* member) {
    const JsonValue* v = j.Find(member);
    return v ? v->AsString() : "";
}

// The order a level's events must keep, whoever plays.
void ExpectTheGameEventsInOrder(const Recorded& r, const std::string& name) {
    // An assertion, because front() and back() need a line to exist. It leaves this function only;
    // the calling test goes on.
    ASSERT_GT(r.lines.size(), 10u) << name;
    EXPECT_EQ(Type(r.lines.front()), "run") << name;
    EXPECT_EQ(Type(r.lines.back()), "end") << name;
    double t = 0, frame = 0, score = 0;
    // `open` is the index of the running wave, or -1 between waves, and `nextWave` the index that
    // must begin next. Begin 0 sets open to 0; end 0 sets open to -1 and nextWave to 1, so a
    // repeated or skipped wave fails.
    int open = -1, nextWave = 0;
    std::set<int64_t> alive;
    bool levelEnded = false;
    int64_t gateFrame = -1;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const JsonValue& j = r.lines[i];
        const std::string type = Type(j), at = name + ", line " + std::to_string(i + 1);
        // Equal values are allowed, since several events can fall in one frame.
        EXPECT_GE(Num(j, "t"), t) << at;
        EXPECT_GE(Num(j, "frame"), frame) << at;
        t = Num(j, "t");
        frame = Num(j, "frame");
        const auto id = static_cast<int64_t>(Num(j, "id"));
        if (type == "wave") {
            const int index = static_cast<int>(Num(j, "index"));
            if (Str(j, "event") == "begin") {
                EXPECT_EQ(open, -1) << at << ": a wave begins while another runs";
                EXPECT_EQ(index, nextWave) << at;
                open = index;
            } else {
                EXPECT_EQ(index, open) << at;
                EXPECT_TRUE(alive.empty()) << at << ": a wave ends with enemies alive";
                open = -1;
                nextWave = index + 1;
            }
        } else if (type == "spawn") {
            EXPECT_NE(open, -1) << at << ": a spawn outside a wave";
            // Ids count as taken only while their enemy lives. A kill removes the id from the set,
            // so a later spawn may use it again.
            EXPECT_TRUE(alive.insert(id).second) << at << ": spawned twice while alive";
        } else if (type == "hit") {
            EXPECT_TRUE(alive.count(id)) << at << ": a hit on an enemy not alive";
        } else if (type == "kill") {
            // Arrivals at the gate are kill lines too, with "gate" in "by", so `alive` empties in
            // a lost level as well and the check at the end of a wave holds there.
            EXPECT_EQ(alive.erase(id), 1u) << at << ": a kill of an enemy not alive";
            // The gate tells its new strength first, in the arrival's frame.
            if (Str(j, "by") == "gate") {
                EXPECT_EQ(gateFrame, static_cast<int64_t>(frame)) << at;
            }
        } else if (type == "gate") {
            gateFrame = static_cast<int64_t>(frame);
        } else if (type == "score") {
            // The new score must be the old one plus the change: from 10, a change of 2.5 must
            // give 12.5. The comparison is made in float with its small tolerance, and the
            // recorded score is then taken over, so rounding does not add up over many lines.
            EXPECT_FLOAT_EQ(static_cast<float>(Num(j, "score")),
                            static_cast<float>(score + Num(j, "change")))
                << at;
            score = Num(j, "score");
        } else if (type == "level") {
            EXPECT_FALSE(levelEnded) << at << ": the level ended twice";
            levelEnded = true;
        } else if (type == "save") {
            EXPECT_TRUE(levelEnded) << at << ": a save before the level's end";
            // No score line may come between the last change and the saved high score with a
            // different value: the save must hold the running score at that point.
            if (Str(j, "event") == "highscore") {
                EXPECT_FLOAT_EQ(static_cast<float>(Num(j, "score")), static_cast<float>(score))
                    << at;
            }
        }
    }
    EXPECT_TRUE(levelEnded) << name;
    EXPECT_FLOAT_EQ(static_cast<float>(Num(r.lines.back(), "score")), static_cast<float>(score))
        << name << ": the end line's score is the game's";
}

TEST(RecordTest, NovaTellsItsEventsInOrderAndVibratesByChangesAndShowAndDiffReadIt) {
    TempDir dir;
    // The three runs overlap. The two auto runs differ in the seed alone, which diff needs, and
    // the idle run supplies the defeat for show.
    auto autoRun = PlayNova(dir.path(), "auto", "1");
    auto otherSeed = PlayNova(dir.path(), "auto", "2");
    auto idleRun = PlayNova(dir.path(), "idle", "1");
    const Recorded won = autoRun.get();
    const Recorded seed2 = otherSeed.get();
    const Recorded lost = idleRun.get();
    for (const Recorded* r : {&won, &seed2, &lost})
        ASSERT_EQ(r->result.exitCode, 0) << r->result.err;

    ExpectTheGameEventsInOrder(won, "auto");
    ExpectTheGameEventsInOrder(lost, "idle");
    // The end score is the report's, to the half point.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(won.result.out, m,
                                  std::regex("\noutcome won at [0-9.]+ s, score ([0-9.]+)\n")));
    // Plain equality is enough for doubles here, because halves such as 12.5 are exact in binary.
    EXPECT_EQ(std::stod(m[1]), Num(won.lines.back(), "score"));
    EXPECT_EQ(Str(won.lines.back(), "outcome"), "won");

    // Vibration lines: never a repeat of the controller's last one, never a line for each frame
    // of a ramp that goes on the same way.
    std::map<std::string, std::vector<std::pair<int64_t, double>>> haptics;
    // Lines of the controllers are mixed in the record, so they are sorted by controller first; a
    // repeat or a ramp means something within one controller only.
    for (const JsonValue& j : won.lines)
        if (Type(j) == "haptic")
            haptics[Str(j, "controller")].push_back(
                {static_cast<int64_t>(Num(j, "frame")), Num(j, "amplitude")});
    ASSERT_EQ(haptics.size(), 2u);
    for (const auto& [controller, lines] : haptics)
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].second, lines[i - 1].second) << controller << " line " << i;
            // i >= 2 is tested first because the rest reads the line two back.
            const bool threeFrames = i >= 2 && lines[i].first == lines[i - 1].first + 1 &&
                                     lines[i - 1].first == lines[i - 2].first + 1;
            if (threeFrames && lines[i].second > 0) {
                // Two steps in the same direction have a positive product. Amplitudes 0.2, 0.4,
                // 0.6 in three successive frames give 0.04 and fail; 0.2, 0.4, 0.3 give -0.02 and
                // pass. A step down to 0 is exempt, so the stop may be recorded right after a
                // falling ramp.
                EXPECT_LE((lines[i].second - lines[i - 1].second) *
                              (lines[i - 1].second - lines[i - 2].second),
                          0)
                    << controller << ": three ramp steps in a row at frame " << lines[i].first;
            }
        }

    // show: the defeat as a timeline.
    const ProcessResult show = RunProcess(GateholdBinary(), {"show", lost.record.string()});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    for (const char* text :
         {"  wave 1 begins\n", " at west\n", " reached the gate, gate 18/20\n",
          "  the door broke\n", " by the door\n", "  level lost\n", "  end: lost, score 0\n"})
        EXPECT_NE(show.out.find(text), std::string::npos) << text << "\n" << show.out;
    EXPECT_TRUE(std::regex_search(
        show.out, std::regex("wave 1 ends: [0-9]+ spawned, 0 killed, [0-9]+ reached the gate")))
        << show.out;
    const ProcessResult showWon = RunProcess(GateholdBinary(), {"show", won.record.string()});
    EXPECT_TRUE(std::regex_search(
        showWon.out,
        std::regex(
            R"(kill \w+ #[0-9]+ by the player \(Projectile\), score [0-9.]+ \(\+[0-9.]+\), money)")))
        << showWon.out.substr(0, 2000);

    // diff: the first frame where two seeds part, told from the settings.
    size_t first = 1;
    const std::vector<std::string> a = SplitLines(ReadText(won.record));
    const std::vector<std::string> b = SplitLines(ReadText(seed2.record));
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    // Makes sure that both records have a line at `first` before it is parsed.
    ASSERT_LT(first, std::min(a.size(), b.size()));
    // The first differing lines can belong to different frames. With 300 in A and 290 in B, the
    // records part at 290, where B has an event that A lacks, so the smaller one counts.
    const int64_t frame = static_cast<int64_t>(std::min(Num(*JsonValue::Parse(a[first]), "frame"),
                                                        Num(*JsonValue::Parse(b[first]), "frame")));
    const ProcessResult diff =
        RunProcess(GateholdBinary(), {"diff", won.record.string(), seed2.record.string()});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    EXPECT_NE(diff.out.find("  seed: 1 in A, 2 in B\n"), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("the records diverge at frame " + std::to_string(frame) + " ("),
              std::string::npos)
        << diff.out;

    // A record against itself moved by one object's position in one snapshot.
    size_t snapshot = 1;
    // rfind with position 0 tests the start of the line only. The search relies on the record
    // holding a snapshot, which PlayNova asks for.
    while (a[snapshot].rfind("{\"type\":\"snapshot\"", 0) != 0)
        ++snapshot;
    const auto s = JsonValue::Parse(a[snapshot]);
    ASSERT_TRUE(s);
    const auto copy = dir.path() / "moved.jsonl";
    {
        // The enclosing block closes the stream, so the copy is written out before diff reads it.
        std::ofstream moved(copy);
        for (size_t i = 0; i < a.size(); ++i) {
            std::string line = a[i];
            // Only the first "p" of the line is touched, so one object differs. A 9 is put before
            // its numbers: [1,2,3] becomes [9,1,2,3].
            if (i == snapshot) line.replace(line.find("\"p\":["), 5, "\"p\":[9,");
            moved << line << '\n';
        }
    }
    // The counterpart of the check that follows: without any difference diff must exit with 0, so
    // the 1 below is due to the changed position.
    const ProcessResult same =
        RunProcess(GateholdBinary(), {"diff", won.record.string(), won.record.string()});
    EXPECT_EQ(same.exitCode, 0) << same.out;
    const ProcessResult one =
        RunProcess(GateholdBinary(), {"diff", won.record.string(), copy.string()});
    EXPECT_EQ(one.exitCode, 1);
    const int64_t snapFrame = static_cast<int64_t>(Num(*s, "frame"));
    EXPECT_NE(one.out.find("the records diverge at frame " + std::to_string(snapFrame)),
              std::string::npos)
        << one.out;
    EXPECT_TRUE(std::regex_search(one.out, std::regex(R"(  object [0-9]+ "[^"]+" p: \[)")))
        << one.out;
}

}  // namespace
}  // namespace gatehold::test
