// `gatehold scores`: the store's high-score tables, ranked, as the game wrote them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Process.h"
#include "support/Program.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

// Every run shares one temporary data directory, so each command sees what the earlier ones
// stored. The check for a missing store therefore has to come before the first `prefs set`. After
// it, one table is readable and one is broken, and the listing, its filters and a misspelt level
// are tried on them.
TEST(ScoresTest, TablesAreRankedPerLevelAndModeAndFaultsAreNamed) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    // The arguments come in by value, so the data directory can be appended without changing the
    // caller's list.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", data});
        return RunProcess(GateholdBinary(), args);
    };
    const ProcessResult none = run({"scores"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.err, "scores: no store at " + data + "/prefs.sqlite yet\n");

    ASSERT_EQ(run({"prefs", "set", "NOVA_01_HighScore_normal", "string",
                   R"({"HighsScores":[{"name":"PRISONER 0002","score":2467.5},)"
                   R"({"name":"PRISONER 0001","score":980},{"name":"-","score":0}]})"})
                  .exitCode,
              0);
    // Broken JSON in one table must not fail the listing: the exit code stays 0 and only stderr
    // names the key.
    ASSERT_EQ(run({"prefs", "set", "NOVA_01_HighScore_endless", "string", "{oops"}).exitCode, 0);

    const ProcessResult all = run({"scores"});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out,
              "NOVA_01 (nova), normal\n"
              "    1  PRISONER 0002       2467.5\n"
              "    2  PRISONER 0001          980\n"
              "    3  -                        0\n");
    EXPECT_NE(all.err.find("scores: the table NOVA_01_HighScore_endless is unreadable: "),
              std::string::npos)
        << all.err;
    // Filtering gives the same text as the full listing, since the endless table adds nothing to
    // stdout.
    EXPECT_EQ(run({"scores", "NOVA_01", "--mode", "normal"}).out, all.out);
    const ProcessResult endless = run({"scores", "nova", "--mode", "endless"});
    EXPECT_EQ(endless.out, "");
    const ProcessResult typo = run({"scores", "nvoa"});
    EXPECT_EQ(typo.exitCode, 2);
    EXPECT_EQ(typo.err, "scores: no level 'nvoa' in the content (did you mean \"nova\"?)\n");
}

}  // namespace
}  // namespace gatehold::test
