// Levels played through the real gatehold program on the real content (or a copy of it with one
// record replaced): the idle pilot's defeat, a won level, nobody playing, and bad wave data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "support/Program.h"

namespace {

using gatehold::test::GateholdBinary;
using gatehold::test::ReadText;
using gatehold::test::RunProcess;
using gatehold::test::TempDir;

// Returns the last line without its newline, skipping empty lines at the end. For "a\nbc\n", end
// is 3 and begin is 1, so two characters from index 2 give "bc". When no newline precedes the
// line, begin is npos and begin + 1 wraps to 0, which makes the length end + 1. Text that is empty
// or all newlines gives "".
std::string LastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const size_t begin = text.rfind('\n', end);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end + 1 - (begin + 1));
}

// KEY -> "TYPE\tVALUE" from `prefs list`.
std::map<std::string, std::string> Prefs(const std::filesystem::path& dataDir) {
    auto r = RunProcess(GateholdBinary(), {"prefs", "--data-dir", dataDir.string(), "list"});
    // Not fatal, because a function that returns a value cannot use ASSERT: a failed command marks
    // the test failed and the caller still gets whatever could be parsed.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> keys;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // Only the first tab splits, so the type stays with the value: "PrisonerNB\tint\t1"
        // becomes PrisonerNB -> "int\t1". Lines without a tab are skipped.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) keys[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return keys;
}

// One wave as the report tells it. byPlayer is the player's share of killed, not an addition to
// it, and gate is what the gate has left out of gateMax.
struct WaveLine {
    int wave, spawned, killed, byPlayer, reached, gate, gateMax;
};

// The report's wave lines: "  wave 2 at 30.29 s for 22.83 s: spawned 11, killed 7 (door 7),
// reached the gate 4, gate 0/20, ...".
std::vector<WaveLine> WaveLines(const std::string& out) {
    // Groups by number: 1 wave, 2 spawned, 3 killed, 4 the optional bracket, 5 its inside, 6
    // reached, 7 the optional alive part, 8 gate, 9 gate maximum. A new pair of capturing brackets
    // shifts the numbers after it, and the reads below must follow. The pattern is static, so it
    // is compiled once.
    static const std::regex line(
        R"(  wave (\d+) at [\d.]+ s for [\d.]+ s: spawned (\d+), killed (\d+)( \(([^)]*)\))?, )"
        R"(reached the gate (\d+)(, alive \d+)?, gate (-?\d+)/(\d+))");
    std::vector<WaveLine> lines;
    for (const std::string& text : gatehold::test::SplitLines(out)) {
        std::smatch m;
        // A search rather than a full match, since the line goes on after the gate; report lines
        // that are not about a wave are passed over.
        if (!std::regex_search(text, m, line)) continue;
        WaveLine w{};
        w.wave = std::stoi(m[1]);
        w.spawned = std::stoi(m[2]);
        w.killed = std::stoi(m[3]);
        // Without a bracket group 5 is unmatched and reads as an empty string, so byPlayer is 0,
        // as it is for "door 7". For "door 2, player 5" the number starts 7 characters after the
        // find, the length of "player ", and stoi stops at the first character that is not a
        // digit.
        const std::string parts = m[5];
        const size_t player = parts.find("player ");
        w.byPlayer = player == std::string::npos ? 0 : std::stoi(parts.substr(player + 7));
        w.reached = std::stoi(m[6]);
        w.gate = std::stoi(m[8]);
        w.gateMax = std::stoi(m[9]);
        lines.push_back(w);
    }
    return lines;
}

// Moves on by one character after each find, so overlapping finds count separately: "aaa" holds
// "aa" twice.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

TEST(LevelTest, TheIdlePilotLosesNovaAndTheDefeatIsSavedOnce) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const auto record = dir.path() / "nova.jsonl";
    auto r =
        RunProcess(GateholdBinary(), {"play", "--level", "nova", "--pilot", "idle", "--seed", "1",
                                      "--data-dir", data.string(), "--record", record.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The newlines at both ends make this a whole line of the report; only the time of the defeat
    // is left open.
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\noutcome lost at [0-9.]+ s, score 0\n")))
        << r.out;
    EXPECT_NE(r.out.find("projectiles launched 0, hits on enemies 0, precision n/a, souls shot 0"),
              std::string::npos);

    // Nobody fights: every enemy either reaches the gate or dies in the door's explosion; the
    // tenth arrival breaks the door and the eleventh loses.
    const std::vector<WaveLine> waves = WaveLines(r.out);
    // Fatal, because waves[0] and waves.back() below need entries to exist.
    ASSERT_GE(waves.size(), 2u) << r.out;
    int reached = 0;
    for (size_t i = 0; i < waves.size(); ++i) {
        // The report numbers waves from 1 and must list them in order without gaps: index 0 is
        // wave 1.
        EXPECT_EQ(waves[i].wave, static_cast<int>(i) + 1);
        EXPECT_EQ(waves[i].byPlayer, 0);
        EXPECT_GT(waves[i].spawned, 0);
        // An enemy still alive when the level ends is neither killed nor arrived, so the two may
        // add up to less than spawned but never to more.
        EXPECT_LE(waves[i].reached + waves[i].killed, waves[i].spawned);
        EXPECT_EQ(waves[i].gateMax, 20);
        reached += waves[i].reached;
    }
    EXPECT_EQ(waves[0].reached, waves[0].spawned) << "the first wave walks in whole";
    // Each arrival costs the gate 2 of its 20: six arrivals would leave 8, and ten leave 0. That
    // is why the defeat needs at least eleven arrivals over all waves, and why the last wave ends
    // with the gate at 0.
    EXPECT_EQ(waves[0].gate, 20 - 2 * waves[0].reached);
    EXPECT_GE(reached, 11);
    EXPECT_EQ(waves.back().gate, 0);

    const std::string rec = ReadText(record);
    const std::string end = LastLine(rec);
    // rfind with position 0 can match only at the very start, so this asks whether the line begins
    // with the fragment.
    EXPECT_EQ(end.rfind("{\"type\":\"end\"", 0), 0u) << end;
    // The closing brace is part of the fragment, so outcome and score must be the last fields of
    // the end line.
    EXPECT_NE(end.find("\"outcome\":\"lost\",\"score\":0.0}"), std::string::npos) << end;
    EXPECT_NE(rec.find("\"event\":\"active\",\"scene\":\"HUB_01\""), std::string::npos)
        << "the defeat left for the hub";
    // Exactly one save message shows that the enemies arriving around the defeat do not store the
    // result twice. The start messages must agree in number with the waves of the report, which
    // ties the record to it.
    EXPECT_EQ(Count(rec, "\"text\":\"Saving Stats\""), 1u);
    EXPECT_EQ(Count(rec, "\"text\":\"Begin Wave !\""), waves.size());

    auto prefs = Prefs(data);
    EXPECT_EQ(prefs["PrisonerNB"], "int\t1");
    EXPECT_EQ(prefs["LastMap"], "string\tNOVA_01");
    EXPECT_EQ(prefs["LastGameMode"], "string\tnormal");
    EXPECT_EQ(prefs["LastPrecision"], "float\t0");
    EXPECT_EQ(prefs["Credits"], "int\t0");
    // A lost level unlocks nothing.
    EXPECT_EQ(prefs["Locked_new_era"], "int\t1");
    // Asked with count, because operator[] would add the missing key and return an empty string.
    // For the keys compared by value that is convenient: an absent one simply fails the
    // comparison.
    EXPECT_EQ(prefs.count("nova_EndlessUnlocked"), 0u);
    const std::string table = prefs["NOVA_01_HighScore_normal"];
    EXPECT_EQ(table.rfind("string\t", 0), 0u) << table;
    // The whole table is one string value, and it has ten entries even after a single game.
    EXPECT_EQ(Count(table, "\"score\":"), 10u) << table;
    EXPECT_NE(table.find("{\"name\":\"PRISONER 0000\",\"score\":0}"), std::string::npos) << table;
}

TEST(LevelTest, WithNobodyPlayingNoWaveStartsAndTheRunTimesOut) {
    TempDir dir;
    const auto record = dir.path() / "none.jsonl";
    auto r =
        RunProcess(GateholdBinary(),
                   {"play", "--level", "nova", "--pilot", "none", "--seconds", "12", "--data-dir",
                    (dir.path() / "data").string(), "--record", record.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The two leading spaces are those of the report's wave lines, so other mentions of a wave
    // would not match.
    EXPECT_EQ(r.out.find("  wave "), std::string::npos) << r.out;
    // A timeout is reported without a time, unlike the lost and won outcomes, which read "at N s".
    EXPECT_NE(r.out.find("outcome timeout, score 0\n"), std::string::npos) << r.out;
    EXPECT_NE(LastLine(ReadText(record)).find("\"outcome\":\"timeout\",\"score\":0.0}"),
              std::string::npos);
    // A run that merely times out stores no game: the prisoner number is not written at all,
    // rather than written as 0.
    EXPECT_EQ(Prefs(dir.path() / "data").count("PrisonerNB"), 0u);
}

TEST(LevelTest, ALevelSceneThatCannotBeReadIsReportedBeforeTheLevelIsMissed) {
    TempDir dir;
    const auto content = dir.path() / "content";
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    // The array and the object are never closed, so the parse fails at the end of the text. Only
    // the copy in the temporary directory is damaged, and the stream closes with this statement,
    // before the program starts.
    std::ofstream(content / "scenes/NOVA_01.json", std::ios::trunc) << R"({"objects": [)";
    auto r = RunProcess(GateholdBinary(), {"play", "--content", content.string(), "--level", "nova",
                                           "--data-dir", (dir.path() / "data").string()});
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> lines = gatehold::test::SplitLines(r.err);
    // Exactly two lines, the cause before its consequence: a scene that cannot be read has no
    // level tag to be found by. The first is compared only up to "malformed JSON: ", which leaves
    // the parser's own words free.
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0].rfind("scenes/NOVA_01.json: /: malformed JSON: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "play: no scene of the scene table is the level 'nova'");
}

TEST(LevelTest, LevelAndPilotUsage) {
    // err is a fragment that the error output must contain, not the whole message.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // All of these are refused as usage errors with exit code 2, whereas the unreadable scene in
    // the test above ends with 1. They cover unknown names, values out of range, and options that
    // contradict each other or lack the one they depend on.
    const std::vector<Case> cases = {
        {{"play", "--level", "atlantis"}, 2, "play: no level tag 'atlantis'"},
        // A content root whose scene table has no dante level.
        {{"play", "--content", GATEHOLD_TEST_FIXTURES "/content", "--level", "dante"},
         2,
         "play: no scene of the scene table is the level 'dante'"},
        {{"play", "--level", "nova", "--scene", "DEMO"}, 2, "is the scene NOVA_01, not DEMO"},
        {{"play", "--level", "nova", "--pilot", "sleepy"}, 2, "--pilot"},
        {{"play", "--level", "nova", "--skill", "1.5"}, 2, "--skill"},
        {{"play", "--campaign", "--level", "nova"}, 2, "--campaign plays the whole game"},
        {{"play", "--mode", "endless", "--waves", "3"}, 2, "give --level and --mode endless"},
        {{"play", "--level", "nova", "--waves", "3"}, 2, "give --level and --mode endless"},
        {{"play", "--level", "nova", "--mode", "hard"}, 2, "--mode"},
        {{"play", "--scene", "DEMO", "--gate-holds"}, 2, "--gate-holds is for a level run"},
    };
    for (const Case& c : cases) {
        auto r = RunProcess(GateholdBinary(), c.args);
        // The last argument labels a failure, since the cases have no names of their own.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// One wave: two rows at the west spawner with a cell of an unknown kind, a negative delay and a
// delay too many, and a spawner the level lacks.
constexpr const char* kBadWaves = R"({
  "type": "WaveDefinitionNXT",
  "m_AvailableEnemies": ["Enemy_Small"],
  "m_EnemiesStats": [{ "Health": 10, "Speed": 2.2, "MoneyAmount": 0 }],
  "m_Waves": [
    {
      "m_Spawners": {
        "west": {
          "m_WavesRows": [{ "m_EnemiesInLine": [0, -1, 7] }, { "m_EnemiesInLine": [0] }],
          "m_inBetweenLinesDelays": [0, -1, 2]
        },
        "north": {
          "m_WavesRows": [{ "m_EnemiesInLine": [0] }],
          "m_inBetweenLinesDelays": [1]
        }
      }
    }
  ]
})";

TEST(LevelTest, BadWaveDataIsReportedAtItsPointerAndTheLevelStillRunsToItsWin) {
    TempDir dir;
    const auto content = dir.path() / "content";
    std::filesystem::copy(GATEHOLD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    // Opening for output empties the existing file, so the bad record replaces the shipped one in
    // the copy.
    std::ofstream(content / "records/waves/nova_waves.json") << kBadWaves;

    auto check = RunProcess(GateholdBinary(), {"check", content.string()});
    EXPECT_EQ(check.exitCode, 1);
    // Pointers count waves from 0 while the check's message counts from 1, so /m_Waves/0 and "wave
    // 1" are the same wave.
    const std::string file = "records/waves/nova_waves.json: /m_Waves/0/m_Spawners/";
    for (const std::string& line : {
             file + "north: wave 1 names spawner \"north\", which level scene NOVA_01 "
                    "(scenes/NOVA_01.json) lacks",
             file + "west/m_WavesRows/0/m_EnemiesInLine/2: no enemy kind 7",
             file + "west/m_inBetweenLinesDelays/1: negative delay -1",
             file + "west/m_inBetweenLinesDelays: 2 rows but 3 delays",
         })
        EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;
    // The total matches the four lines above, so the check reports no further error; the cell of
    // -1 in particular is accepted as an empty place.
    EXPECT_NE(check.out.find("content check failed: 4 errors"), std::string::npos) << check.out;

    const auto data = dir.path() / "data";
    const auto record = dir.path() / "bad.jsonl";
    // The same content that fails the check is played as it is: the game reports each fault in its
    // record and carries on.
    auto r = RunProcess(GateholdBinary(),
                        {"play", "--content", content.string(), "--level", "nova", "--seconds",
                         "60", "--data-dir", data.string(), "--record", record.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The two good cells spawn and walk in; the only wave's true end wins the level.
    const std::vector<WaveLine> waves = WaveLines(r.out);
    ASSERT_EQ(waves.size(), 1u) << r.out;
    // Row 0 is [0, -1, 7]: kind 0 spawns, -1 is empty and 7 is no known kind. Row 1 adds one more
    // of kind 0, and the row at "north" is lost with its spawner, which leaves 2.
    EXPECT_EQ(waves[0].spawned, 2);
    EXPECT_EQ(waves[0].reached, 2);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\noutcome won at [0-9.]+ s, score 0\n")))
        << r.out;
    const std::string rec = ReadText(record);
    // The record is JSON, so quotes inside a message are escaped there; \\\" in the source stands
    // for the backslash and quote found in the file. These messages count waves from 0, unlike the
    // check's.
    for (const std::string& text : {
             std::string("Wave 0 names spawner \\\"north\\\", which this level lacks; its rows "
                         "will not spawn"),
             std::string("Trying to spawn enemy on non defined spawner : north"),
             std::string("Wave 0, spawner \\\"west\\\", row 0, lane 2: no enemy kind 7"),
             std::string("west/m_inBetweenLinesDelays/1: negative delay -1"),
         })
        EXPECT_NE(rec.find(text), std::string::npos) << text;
    EXPECT_NE(LastLine(rec).find("\"outcome\":\"won\""), std::string::npos);

    // The win's store: the prisoner, the endless unlock and the next level's lock opened.
    auto prefs = Prefs(data);
    EXPECT_EQ(prefs["PrisonerNB"], "int\t1");
    EXPECT_EQ(prefs["nova_EndlessUnlocked"], "int\t1");
    EXPECT_EQ(prefs["Locked_new_era"], "int\t0");
    EXPECT_EQ(prefs["LastMap"], "string\tNOVA_01");
}

}  // namespace

// Endless nova: past its six waves the level replays them with copies of the last one on top,
// the run stops at its wave bound, and a lost endless run enters the endless table.
TEST(LevelTest, EndlessModeReplaysTheWavesGrowingAndUsesTheEndlessTable) {
    TempDir dir;
    auto bounded = RunProcess(GateholdBinary(), {"play", "--level", "nova", "--mode", "endless",
                                                 "--waves", "7", "--pilot", "auto", "--seed", "1",
                                                 "--data-dir", (dir.path() / "auto").string()});
    ASSERT_EQ(bounded.exitCode, 0) << bounded.err;
    EXPECT_NE(bounded.out.find("endless: 7 waves cleared"), std::string::npos) << bounded.out;
    // Reaching the wave bound is neither a win nor a defeat and is reported as a timeout.
    EXPECT_NE(bounded.out.find("outcome timeout"), std::string::npos) << bounded.out;
    const std::vector<WaveLine> waves = WaveLines(bounded.out);
    // Fatal, because the comparison below reads index 6.
    ASSERT_EQ(waves.size(), 7u) << bounded.out;
    // Wave 7 is wave 1 again with one copy of wave 6 on top.
    EXPECT_EQ(waves[6].spawned, waves[0].spawned + waves[5].spawned);

    // A store of its own, so that the keys read below can only come from the lost run and not from
    // the bounded one.
    const auto data = dir.path() / "idle";
    auto lost = RunProcess(GateholdBinary(), {"play", "--level", "nova", "--mode", "endless",
                                              "--pilot", "idle", "--data-dir", data.string()});
    ASSERT_EQ(lost.exitCode, 0) << lost.err;
    EXPECT_NE(lost.out.find("outcome lost"), std::string::npos) << lost.out;
    EXPECT_NE(lost.out.find(", lost in wave "), std::string::npos) << lost.out;
    auto prefs = Prefs(data);
    EXPECT_EQ(prefs["LastGameMode"], "string\tendless");
    EXPECT_EQ(prefs.count("NOVA_01_HighScore_endless"), 1u);
    // The normal table must not exist at all, which count can tell without creating the key.
    EXPECT_EQ(prefs.count("NOVA_01_HighScore_normal"), 0u);
}

// A soak run: nobody fights, yet with a gate that holds every wave ends (its enemies are struck
// down at the gate), and the report tells what the run holds after its tenth wave.
TEST(LevelTest, AGateThatHoldsLetsEveryEndlessWaveEnd) {
    auto run =
        RunProcess(GateholdBinary(), {"play", "--level", "nova", "--mode", "endless", "--waves",
                                      "10", "--gate-holds", "--pilot", "idle", "--fresh-store"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("endless: 10 waves cleared"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("outcome timeout"), std::string::npos) << run.out;
    // Only the presence of the line is checked, not its figures, which depend on the machine. The
    // bound of ten waves is the least that can bring it out.
    EXPECT_NE(run.out.find("after wave 10: resident "), std::string::npos) << run.out;
}

// Asked to, the autopilot takes the level's teleport points in turn through its hand (pointing,
// the menu, the trigger): the level counts the teleports it made.
TEST(LevelTest, TheAutopilotTakesTheTeleportPointsThroughItsHand) {
    TempDir dir;
    const auto data = dir.path() / "data";
    auto run = RunProcess(GateholdBinary(),
                          {"play", "--level", "nova", "--pilot", "auto", "--pilot-teleports",
                           "--seed", "1", "--data-dir", data.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string label = "autopilot teleports: ";
    const size_t at = run.out.find(label);
    ASSERT_NE(at, std::string::npos) << run.out;
    // stoi reads the digits that follow the label and ignores the rest of the report.
    const int confirmed = std::stoi(run.out.substr(at + label.size()));
    EXPECT_GE(confirmed, 2) << run.out;
    const std::string stored = Prefs(data)["LastTimesTeleported"];
    // An absent key reads as an empty string; stopping here keeps stof from being given text
    // without a number, which would throw.
    ASSERT_NE(stored.find('\t'), std::string::npos) << stored;
    const float made = std::stof(stored.substr(stored.find('\t') + 1));
    // The level's own count has to show at least one teleport and may not exceed what the
    // autopilot confirmed, but need not equal it: with 3 confirmed, 1 to 3 pass.
    EXPECT_GE(made, 1.0f);
    EXPECT_LE(made, static_cast<float>(confirmed));
}
