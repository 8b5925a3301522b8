/*
 * Turns the command line's skill, seed and shard texts into checked values, and expands a sweep's
 * lists into numbered runs. The parsers share one pattern: split the text, read each piece
 * strictly, and stop at the first bad one with a message in `error`. A list parser clears its
 * output first and may leave it partly filled on failure, so a caller should use the list only
 * after true. The run order comes from the nested loops in Runs, and a shard filters that order
 * without renumbering it. Identity and FromIdentity carry the lists, time bound and version to
 * JSON and back.
 */
#include "app/balance/SweepPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/math/Math.h"

namespace app::balance {

namespace {

// Gives one part more than there are separators, so empty text yields one empty part and "1,,2"
// yields an empty middle one, which the number readers then reject. The parts are views into
// `text` and must not outlive it.
std::vector<std::string_view> SplitOn(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// The whole text must be the number: from_chars skips no leading space, and the end check refuses
// "0.5x". It does accept "inf" and "nan", hence the isfinite test.
bool ReadNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// An unsigned from_chars takes no minus sign and reports overflow, so "-1" and "4294967296" both
// fail instead of wrapping.
bool ReadSeed(std::string_view text, uint32_t& out) {
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Steps of a range land on decimal values ("0.3:1:0.1" reaches 1, not 1.0000000000000002).
double Decimal(double v) {
    return std::round(v * 1e9) / 1e9;
}

std::string Text(float v) {
    return platform::format::General(v);
}
std::string Text(uint32_t v) {
    return std::to_string(v);
}

// Skills are compared after rounding and narrowing to float, so a repeat across forms is found:
// "0.3,0.3:0.5:0.1" fails with skill 0.3 given twice.
template <typename T>
bool NoneTwice(const std::vector<T>& values, const char* what, std::string& error) {
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (values[i] == values[j]) {
                error = std::string(what) + " " + Text(values[i]) + " is given twice";
                return false;
            }
    return true;
}

}  // namespace

bool SweepPlan::ParseSkills(std::string_view text, std::vector<float>& out, std::string& error) {
    out.clear();
    if (text.empty()) {
        error = "--skills is empty";
        return false;
    }
    for (std::string_view item : SplitOn(text, ',')) {
        const auto parts = SplitOn(item, ':');
        double a = 0, b = 0, step = 0;
        // A single number becomes a range of one: with b = a and step 1 the count below is 1.
        if (parts.size() == 1 && ReadNumber(parts[0], a)) {
            b = a;
            step = 1;
        } else if (parts.size() != 3 || !ReadNumber(parts[0], a) || !ReadNumber(parts[1], b) ||
                   !ReadNumber(parts[2], step)) {
            error = "--skills: '" + std::string(item) + "' is neither a number nor A:B:STEP";
            return false;
        } else if (step <= 0) {
            error = "--skills: the step of '" + std::string(item) + "' must be above 0";
            return false;
        } else if (b < a) {
            error = "--skills: the range '" + std::string(item) + "' is empty";
            return false;
        }
        // The small addend makes up for division that lands just under a whole number. For
        // 0.3:1:0.1 the quotient can be 6.999999999999999; it still floors to 7 and gives 8
        // values, 0.3 to 1. An end that is off the steps is not reached: 0:1:0.3 stops at 0.9.
        const auto count = static_cast<int64_t>(std::floor((b - a) / step + 1e-9)) + 1;
        if (count > 100000) {
            error = "--skills: the range '" + std::string(item) + "' has too many steps";
            return false;
        }
        for (int64_t i = 0; i < count; ++i) {
            const double v = Decimal(a + static_cast<double>(i) * step);
            // Tested after rounding, so an end that drifts a hair above 1 still counts as 1. The
            // range's ends are not tested beforehand: 0.5:2:0.5 passes 0.5 and 1, then fails at
            // 1.5.
            if (v < 0 || v > 1) {
                error = "--skills: skill " + platform::format::General(v) + " is outside 0..1";
                return false;
            }
            out.push_back(static_cast<float>(v));
        }
    }
    return NoneTwice(out, "--skills: skill", error);
}

bool SweepPlan::ParseSeeds(std::string_view text, std::vector<uint32_t>& out, std::string& error) {
    out.clear();
    if (text.empty()) {
        error = "--seeds is empty";
        return false;
    }
    for (std::string_view item : SplitOn(text, ',')) {
        const size_t dots = item.find("..");
        uint32_t a = 0, b = 0;
        // The comma expression copies a into b and yields true, making a lone seed the range a..a.
        // For "5..9" the two dots are skipped and 5 and 9 are read.
        const bool ok = dots == std::string_view::npos ? ReadSeed(item, a) && (b = a, true)
                                                       : ReadSeed(item.substr(0, dots), a) &&
                                                             ReadSeed(item.substr(dots + 2), b);
        if (!ok) {
            error =
                "--seeds: '" + std::string(item) + "' is neither a seed (0 to 4294967295) nor A..B";
            return false;
        }
        if (b < a) {
            error = "--seeds: the range '" + std::string(item) + "' is empty";
            return false;
        }
        // b - a is one less than the number of seeds, hence >= here: 0..999999 is exactly a
        // million and passes, 0..1000000 does not. Seeds from earlier items count too.
        if (b - a >= 1000000 || out.size() + (b - a) >= 1000000) {
            error = "--seeds: more than a million seeds";
            return false;
        }
        // The counter is 64-bit because b may be 4294967295; a 32-bit one would wrap to 0 and
        // never pass it.
        for (uint64_t s = a; s <= b; ++s)
            out.push_back(static_cast<uint32_t>(s));
    }
    return NoneTwice(out, "--seeds: seed", error);
}

// `out` is written only on success, so a refused text leaves the caller's shard as it was.
bool SweepPlan::ParseShard(std::string_view text, Shard& out, std::string& error) {
    const auto parts = SplitOn(text, '/');
    int k = 0, n = 0;
    auto read = [](std::string_view t, int& v) {
        const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        return !t.empty() && ec == std::errc() && ptr == t.data() + t.size();
    };
    if (parts.size() != 2 || !read(parts[0], k) || !read(parts[1], n) || n < 1 || k < 1 || k > n) {
        error = "--shard: '" + std::string(text) + "' is not K/N with 1 <= K <= N";
        return false;
    }
    out = Shard{k, n};
    return true;
}

int SweepPlan::RunCount() const {
    return static_cast<int>(levels.size() * skills.size() * seeds.size());
}

// The default shard is 1/1, and index % 1 is 0 for every run, so nothing is filtered out.
std::vector<PlannedRun> SweepPlan::Runs() const {
    return Runs(Shard{});
}

std::vector<PlannedRun> SweepPlan::Runs(Shard shard) const {
    std::vector<PlannedRun> runs;
    int index = 0;
    // Round-robin shards mix every level and skill into each, so shards take about equally long.
    for (const std::string& level : levels)
        for (float skill : skills)
            for (uint32_t seed : seeds) {
                // Shard 2/3 takes indexes 1, 4, 7 and so on. The shard's n must be at least 1, as
                // ParseShard ensures, or the remainder divides by zero.
                if (index % shard.n == shard.k - 1)
                    runs.push_back(PlannedRun{index, level, skill, seed});
                // Counts the runs of other shards as well, which keeps the index a place in the
                // whole sweep.
                ++index;
            }
    return runs;
}

// The shard is left out on purpose of the comparison: all shards of one plan give the same
// identity. The arrays keep the order of the lists, which also fixes the run indexes.
platform::JsonValue SweepPlan::Identity() const {
    platform::JsonValue json = platform::JsonValue::Object();
    platform::JsonValue l = platform::JsonValue::Array(), sk = platform::JsonValue::Array(),
                        se = platform::JsonValue::Array();
    for (const auto& v : levels)
        l.Append(v);
    for (float v : skills)
        sk.Append(v);
    for (uint32_t v : seeds)
        se.Append(static_cast<int64_t>(v));
    json.Set("levels", std::move(l));
    json.Set("skills", std::move(sk));
    json.Set("seeds", std::move(se));
    json.Set("game_seconds", gameSeconds);
    json.Set("version", version);
    return json;
}

// Returns no plan when one of the five keys is absent or one of the three lists is not an array.
std::optional<SweepPlan> SweepPlan::FromIdentity(const platform::JsonValue& json,
                                                 std::string& error) {
    SweepPlan plan;
    const auto* l = json.Find("levels");
    const auto* sk = json.Find("skills");
    const auto* se = json.Find("seeds");
    const auto* gs = json.Find("game_seconds");
    const auto* v = json.Find("version");
    if (!l || !sk || !se || !gs || !v || !l->isArray() || !sk->isArray() || !se->isArray()) {
        error = "not a sweep description";
        return std::nullopt;
    }
    for (const auto& x : l->items())
        plan.levels.push_back(x.AsString());
    for (const auto& x : sk->items())
        plan.skills.push_back(static_cast<float>(x.AsNumber()));
    for (const auto& x : se->items())
        plan.seeds.push_back(static_cast<uint32_t>(x.AsNumber()));
    plan.gameSeconds = static_cast<float>(gs->AsNumber());
    plan.version = v->AsString();
    return plan;
}

}  // namespace app::balance
