// The process runner the program tests use: output and exit codes come back, and a child that
// hangs is killed at its bound with what it printed, instead of hanging the test program.
#include <gtest/gtest.h>

#include "support/Process.h"

namespace gatehold::test {
namespace {

TEST(ProcessTest, CapturesBothStreamsAndTheExitCode) {
    const ProcessResult r = RunProcess("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
}

TEST(ProcessTest, AHungChildIsKilledAtItsBoundWithItsOutput) {
    const ProcessResult r =
        RunProcess("/bin/sh", {"-c", "echo started; exec sleep 60"}, std::chrono::seconds(1));
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.out, "started\n");
    EXPECT_NE(r.err.find("killed after 1 s"), std::string::npos) << r.err;
}

TEST(ProcessTest, AProgramThatCannotStartSaysSo) {
    const ProcessResult r = RunProcess("/nonexistent/program", {});
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_NE(r.err.find("cannot start /nonexistent/program"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace gatehold::test
