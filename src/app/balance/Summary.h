// Summary: a sweep's results per level and skill: the win rate with its 95 % Wilson score
// interval, the median and quartiles of score and final gate strength, per wave the quartiles of
// gate strength and the mean money earned and spent, kills by weapon, and the hardest wave (the
// largest mean gate loss). Failed runs are counted apart and take no part in any figure; a
// timeout counts as not won.
//
// Quartiles interpolate linearly between the sorted values (the usual "type 7" definition).
// Everything is computed from runs in sweep order, so the same runs give the same bytes.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/balance/RunStats.h"
#include "platform/data/Json.h"

namespace app::balance {

struct Interval {
    double low = 0, high = 0;
};

struct Quartiles {
    double q1 = 0, median = 0, q3 = 0;
};

class Summary {
  public:
    struct WaveFigures {
        int wave = 0;
        int runs = 0;  // completed runs that began this wave
        Quartiles gate;
        double loss = 0;  // mean gate loss over the wave
        double earned = 0, spent = 0, spawned = 0, killed = 0, reached = 0;  // means
    };
    struct Group {
        std::string level;
        float skill = 0;
        int runs = 0, won = 0, lost = 0, timeout = 0, failed = 0;
        double winRate = 0;  // of completed runs
        Interval win;
        Quartiles score, gateEnd;
        std::vector<WaveFigures> waves;
        int hardestWave = 0;  // 0: no wave was played
        double hardestLoss = 0;
        // Mean kills per completed run by weapon; empty where the runs could not tell.
        std::optional<double> killsBow, killsSpecial, killsTower, killsGun, killsUltimate;
        int completed() const { return won + lost + timeout; }
    };

    // `runs` in sweep order.
    static Summary Of(const std::vector<RunStats>& runs);

    std::vector<Group> groups;  // in sweep order of (level, skill)
    int runs = 0, failed = 0;
    struct Failure {
        PlannedRun run;
        std::string why;
    };
    std::vector<Failure> failures;  // in sweep order

    platform::JsonValue ToJson(const platform::JsonValue& sweep) const;
    void PrintTable(std::ostream& out) const;

    // The 95 % Wilson score interval of `k` successes in `n` trials (0..1 for n = 0).
    static Interval Wilson(int k, int n);
    static Quartiles QuartilesOf(std::vector<double> values);
};

}  // namespace app::balance
