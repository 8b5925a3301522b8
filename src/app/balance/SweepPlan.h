// SweepPlan: the runs of a balance sweep. A sweep is every (level, skill, seed) of its lists, in
// that nesting order; each run keeps its place in the whole sweep, so a shard (every N-th run,
// starting at the K-th) and a merge of all shards give the same rows in the same order as one
// unsharded sweep. The lists are parsed here from the command line's forms, with the errors a
// user reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Json.h"

namespace app::balance {

struct PlannedRun {
    int index = 0;  // 0-based place in the whole sweep
    std::string level;
    float skill = 0;
    uint32_t seed = 0;
};

struct Shard {
    int k = 1;  // 1-based
    int n = 1;
};

class SweepPlan {
  public:
    std::vector<std::string> levels;
    std::vector<float> skills;
    std::vector<uint32_t> seeds;
    float gameSeconds = 0;  // bound on each run's game time; 0: the level's default
    std::string version;    // of the content the runs played

    // "0.3,0.5,0.9" or "A:B:STEP" (both ends included), or a comma list mixing both. Each skill
    // is 0..1, none twice. False with a one-line reason.
    static bool ParseSkills(std::string_view text, std::vector<float>& out, std::string& error);
    // "1,2,7" or "A..B" (both ends included), or a comma list mixing both; none twice.
    static bool ParseSeeds(std::string_view text, std::vector<uint32_t>& out, std::string& error);
    // "K/N" with 1 <= K <= N.
    static bool ParseShard(std::string_view text, Shard& out, std::string& error);

    int RunCount() const;
    std::vector<PlannedRun> Runs() const;
    std::vector<PlannedRun> Runs(Shard shard) const;

    // What makes two sweeps the same sweep (shards of one are merged, a folder holding another is
    // refused), as stored in sweep.json.
    platform::JsonValue Identity() const;
    static std::optional<SweepPlan> FromIdentity(const platform::JsonValue& json,
                                                 std::string& error);
};

}  // namespace app::balance
