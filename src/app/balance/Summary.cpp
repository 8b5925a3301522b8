/*
 * Reduces a list of runs to figures per group, then renders them as a JSON value or as a
 * fixed-width text table. Of works in two passes: the first puts each run in its group and keeps
 * pointers to the completed ones, the second computes that group's figures from those pointers.
 * The result holds its own copies, so it may outlive the runs it was built from. ToJson and
 * PrintTable only read the members that Of filled in, while Wilson and QuartilesOf depend on
 * nothing but their arguments.
 */
#include "app/balance/Summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app::balance {

using platform::JsonValue;

namespace {

JsonValue QuartilesJson(const Quartiles& q) {
    JsonValue j = JsonValue::Object();
    j.Set("q1", q.q1);
    j.Set("median", q.median);
    j.Set("q3", q.q3);
    return j;
}

// An unknown mean becomes a default JsonValue instead of 0, so a reader can tell it from a mean of
// zero kills.
JsonValue Opt(const std::optional<double>& v) {
    return v ? JsonValue(*v) : JsonValue();
}

// The mean of a per-run count over runs that all know it; empty when any does not.
std::optional<double> MeanKnown(const std::vector<const RunStats*>& runs,
                                std::optional<int> RunStats::*field) {
    // A group whose runs all failed comes here with no runs; without this the division below would
    // be 0 / 0.
    if (runs.empty()) return std::nullopt;
    double sum = 0;
    for (const RunStats* r : runs) {
        // Counting an unknown as 0 would pull the mean down: 4, 6 and unknown would give 3.33.
        if (!(r->*field)) return std::nullopt;
        sum += *(r->*field);
    }
    return sum / static_cast<double>(runs.size());
}

// Takes a fraction, not a percentage: 0.4567 gives "45.7%".
std::string Percent(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", v * 100.0);
    return text;
}

// Four significant digits, so 87.5 stays "87.5" while 12346 turns into "1.235e+04".
std::string Figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

}  // namespace

// Needs 0 <= k <= n. The centre is pulled from k / n towards one half, so the interval keeps some
// width even when every trial or none succeeds. 5 of 10 gives about 0.237 to 0.763, and 10 of 10
// about 0.722 to 1.
Interval Summary::Wilson(int k, int n) {
    if (n <= 0) return {0, 1};
    constexpr double z = 1.959963984540054;  // the normal quantile of 0.975
    const double nn = n, p = k / nn, z2 = z * z;
    const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    const double half = z / (1 + z2 / nn) * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    // Rounding can push a bound slightly past 0 or 1 when p is exactly 0 or 1, hence the clamps.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes the values by copy because it sorts them. For 10, 20, 30, 40 the first quartile lies at
// position 0.75, giving 17.5; the median is 25 and the third quartile 32.5.
Quartiles Summary::QuartilesOf(std::vector<double> v) {
    // Besides having no quartiles, an empty list would make size() - 1 wrap around below.
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        const double pos = q * static_cast<double>(v.size() - 1);
        const size_t lo = static_cast<size_t>(std::floor(pos));
        // The clamp matters for a single value, where lo is 0 and lo + 1 would be past the end;
        // all three quartiles are then that value.
        const size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
    };
    return {at(0.25), at(0.5), at(0.75)};
}

Summary Summary::Of(const std::vector<RunStats>& all) {
    Summary s;
    s.runs = static_cast<int>(all.size());
    // Groups in order of first appearance, which is sweep order.
    std::vector<std::vector<const RunStats*>> members;
    for (const RunStats& r : all) {
        size_t g = 0;
        // Skills are compared as exact floats, so runs share a group only when their planned skill
        // is the very same value.
        while (g < s.groups.size() &&
               (s.groups[g].level != r.planned.level || s.groups[g].skill != r.planned.skill))
            ++g;
        // groups and members grow together, so index g means the same group in both; the second
        // pass relies on this.
        if (g == s.groups.size()) {
            Group group;
            group.level = r.planned.level;
            group.skill = r.planned.skill;
            s.groups.push_back(group);
            members.emplace_back();
        }
        // Taken only after the push_back above, which may move the groups and leave an earlier
        // reference dangling.
        Group& group = s.groups[g];
        ++group.runs;
        // A failed run still counts in group.runs but never enters members, so runs equals
        // completed() plus failed.
        if (r.failed()) {
            ++group.failed;
            ++s.failed;
            s.failures.push_back(Failure{r.planned, r.failure});
            continue;
        }
        members[g].push_back(&r);
        if (r.outcome == "won")
            ++group.won;
        else if (r.outcome == "lost")
            ++group.lost;
        else
            ++group.timeout;
    }
    for (size_t g = 0; g < s.groups.size(); ++g) {
        Group& group = s.groups[g];
        const auto& runs = members[g];
        const int n = group.completed();
        // With no completed run the rate is 0, which looks like losing every run; completed()
        // tells the two apart.
        group.winRate = n ? static_cast<double>(group.won) / n : 0;
        group.win = Wilson(group.won, n);
        std::vector<double> scores, gates;
        size_t waveCount = 0;
        for (const RunStats* r : runs) {
            scores.push_back(r->score);
            // A run without waves never had its gate measured, so it counts with the full gate
            // strength.
            gates.push_back(r->waves.empty() ? r->gateMax : r->waves.back().gate);
            waveCount = std::max(waveCount, r->waves.size());
        }
        group.score = QuartilesOf(scores);
        group.gateEnd = QuartilesOf(gates);
        for (size_t w = 0; w < waveCount; ++w) {
            WaveFigures f;
            f.wave = static_cast<int>(w) + 1;
            std::vector<double> gate;
            for (const RunStats* r : runs) {
                // Runs that ended earlier drop out of the later waves. With runs of 3, 5 and 5
                // waves, waves 1 to 3 average three runs and waves 4 and 5 only two.
                if (r->waves.size() <= w) continue;
                const WaveStats& ws = r->waves[w];
                f.wave = ws.wave;
                ++f.runs;
                gate.push_back(ws.gate);
                // A gate that ends a wave stronger than it began it adds a negative loss.
                f.loss += r->GateBefore(w) - ws.gate;
                f.earned += ws.earned;
                f.spent += ws.spent;
                f.spawned += ws.spawned;
                f.killed += ws.killed;
                f.reached += ws.reached;
            }
            // At least 1, since waveCount is the length of the longest run and so some run has
            // this wave. The loop below turns the sums into means in place.
            const double k = f.runs;
            for (double* m : {&f.loss, &f.earned, &f.spent, &f.spawned, &f.killed, &f.reached})
                *m /= k;
            f.gate = QuartilesOf(gate);
            // The strict comparison gives a tie to the earlier wave. As hardestLoss starts at 0, a
            // group with no wave of positive mean loss keeps hardestWave at 0.
            if (f.loss > group.hardestLoss) {
                group.hardestLoss = f.loss;
                group.hardestWave = f.wave;
            }
            group.waves.push_back(f);
        }
        group.killsBow = MeanKnown(runs, &RunStats::killsBow);
        group.killsSpecial = MeanKnown(runs, &RunStats::killsSpecial);
        group.killsTower = MeanKnown(runs, &RunStats::killsTower);
        group.killsGun = MeanKnown(runs, &RunStats::killsGun);
        group.killsUltimate = MeanKnown(runs, &RunStats::killsUltimate);
    }
    return s;
}

JsonValue Summary::ToJson(const JsonValue& sweep) const {
    JsonValue j = JsonValue::Object();
    j.Set("format", int32_t{1});
    j.Set("sweep", sweep);
    j.Set("runs", int32_t{runs});
    j.Set("failed", int32_t{failed});
    j.Set("win_interval", "wilson 95%");
    j.Set("quartiles", "linear interpolation (type 7)");
    JsonValue gs = JsonValue::Array();
    for (const Group& g : groups) {
        JsonValue o = JsonValue::Object();
        o.Set("level", g.level);
        o.Set("skill", g.skill);
        o.Set("runs", int32_t{g.runs});
        o.Set("won", int32_t{g.won});
        o.Set("lost", int32_t{g.lost});
        o.Set("timeout", int32_t{g.timeout});
        o.Set("failed", int32_t{g.failed});
        o.Set("win_rate", g.winRate);
        JsonValue win = JsonValue::Array();
        win.Append(g.win.low);
        win.Append(g.win.high);
        o.Set("win_interval", std::move(win));
        o.Set("score", QuartilesJson(g.score));
        o.Set("gate_end", QuartilesJson(g.gateEnd));
        if (g.hardestWave > 0) {
            JsonValue h = JsonValue::Object();
            h.Set("wave", int32_t{g.hardestWave});
            h.Set("mean_gate_loss", g.hardestLoss);
            o.Set("hardest_wave", std::move(h));
        } else {
            // The key is written even without a hardest wave, so every group has the same keys.
            o.Set("hardest_wave", JsonValue());
        }
        JsonValue kills = JsonValue::Object();
        kills.Set("bow", Opt(g.killsBow));
        kills.Set("special", Opt(g.killsSpecial));
        kills.Set("tower", Opt(g.killsTower));
        kills.Set("gun", Opt(g.killsGun));
        kills.Set("ultimate", Opt(g.killsUltimate));
        o.Set("kills_mean", std::move(kills));
        JsonValue ws = JsonValue::Array();
        for (const WaveFigures& f : g.waves) {
            JsonValue w = JsonValue::Object();
            w.Set("wave", int32_t{f.wave});
            // Tells the reader how many runs stand behind this wave's means, as later waves may
            // cover fewer.
            w.Set("runs", int32_t{f.runs});
            w.Set("gate", QuartilesJson(f.gate));
            w.Set("gate_loss_mean", f.loss);
            w.Set("earned_mean", f.earned);
            w.Set("spent_mean", f.spent);
            w.Set("spawned_mean", f.spawned);
            w.Set("killed_mean", f.killed);
            w.Set("reached_mean", f.reached);
            ws.Append(std::move(w));
        }
        o.Set("waves", std::move(ws));
        gs.Append(std::move(o));
    }
    j.Set("groups", std::move(gs));
    JsonValue failedRuns = JsonValue::Array();
    for (const Failure& failure : failures) {
        const PlannedRun& r = failure.run;
        JsonValue f = JsonValue::Object();
        f.Set("run", int32_t{r.index});
        f.Set("level", r.level);
        f.Set("skill", r.skill);
        f.Set("seed", static_cast<int64_t>(r.seed));
        f.Set("failure", failure.why);
        failedRuns.Append(std::move(f));
    }
    j.Set("failed_runs", std::move(failedRuns));
    return j;
}

void Summary::PrintTable(std::ostream& out) const {
    char line[256];
    // The widths here must match those of the row format below, or the columns no longer line up.
    // Timeouts have no column: runs less won less fail is lost and timed out together.
    std::snprintf(line, sizeof line, "%-8s %5s %5s %5s %5s %8s  %-17s %-22s %-20s %s\n", "level",
                  "skill", "runs", "won", "fail", "win", "95% CI (Wilson)", "score med [q1, q3]",
                  "gate med [q1, q3]", "hardest wave");
    out << line;
    for (const Group& g : groups) {
        const std::string ci = Percent(g.win.low) + " .. " + Percent(g.win.high);
        const std::string score =
            Figure(g.score.median) + " [" + Figure(g.score.q1) + ", " + Figure(g.score.q3) + "]";
        const std::string gate = Figure(g.gateEnd.median) + " [" + Figure(g.gateEnd.q1) + ", " +
                                 Figure(g.gateEnd.q3) + "]";
        const std::string hardest = g.hardestWave > 0 ? "wave " + std::to_string(g.hardestWave) +
                                                            " (-" + Figure(g.hardestLoss) + ")"
                                                      : "-";
        // A group with no completed run shows "-" instead of a misleading 0.0%.
        const std::string win = g.completed() ? Percent(g.winRate) : "-";
        std::snprintf(line, sizeof line, "%-8s %5.2f %5d %5d %5d %8s  %-17s %-22s %-20s %s\n",
                      g.level.c_str(), static_cast<double>(g.skill), g.runs, g.won, g.failed,
                      win.c_str(), ci.c_str(), score.c_str(), gate.c_str(), hardest.c_str());
        out << line;
    }
}

}  // namespace app::balance
