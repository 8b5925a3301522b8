// SweepFiles: a sweep's folder. It holds runs.csv, runs.jsonl, summary.json, report.html and,
// written last, sweep.json (which sweep, which shard, how many runs): a folder without sweep.json
// holds no finished sweep. Each file is written under a temporary name and renamed, so a reader
// sees the old file or the whole new one, never half of it.
//
// A folder that holds another sweep's results (or result files of no known sweep) is refused
// unless the caller forces it; the same sweep and shard may be written again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/balance/RunStats.h"
#include "app/balance/SweepPlan.h"
#include "platform/data/Json.h"

namespace app::balance {

class SweepFiles {
  public:
    static constexpr const char* kManifest = "sweep.json";

    // What sweep.json says.
    struct Manifest {
        SweepPlan plan;
        platform::JsonValue identity;
        Shard shard;
        int runs = 0;
    };

    // Makes `dir` ready for the results of `plan`'s shard: false with a one-line reason when it
    // is a file or holds other results (and `force` is not set).
    static bool Prepare(const std::filesystem::path& dir, const SweepPlan& plan, Shard shard,
                        bool force, std::string& error);

    // Writes every file of the folder, sweep.json last. `runs` in sweep order.
    static bool Write(const std::filesystem::path& dir, const SweepPlan& plan, Shard shard,
                      const std::vector<RunStats>& runs, std::string& error);

    static std::optional<Manifest> ReadManifest(const std::filesystem::path& dir,
                                                std::string& error);
    static std::optional<std::vector<RunStats>> ReadRuns(const std::filesystem::path& dir,
                                                         std::string& error);

    // Writes `text` to `path` through a temporary name in the same folder.
    static bool WriteAtomic(const std::filesystem::path& path, const std::string& text,
                            std::string& error);

    // Indented JSON, arrays of plain values on one line.
    static std::string Pretty(const platform::JsonValue& value);
};

}  // namespace app::balance
