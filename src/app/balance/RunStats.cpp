#include "app/balance/RunStats.h"

#include <algorithm>

#include "Weapons/Projectile.h"
#include "app/PlayCommand.h"
#include "platform/math/Math.h"

namespace app::balance {

using platform::JsonValue;

namespace {

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a,"b" becomes "a,""b""".
std::string Csv(std::string_view text) {
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string Num(float v) {
    return platform::format::General(v);
}

// An unknown count is an empty cell, so it cannot be taken for 0.
std::string Opt(const std::optional<int>& v) {
    return v ? std::to_string(*v) : std::string();
}

JsonValue OptJson(const std::optional<int>& v) {
    return v ? JsonValue(int32_t{*v}) : JsonValue();
}

// A key that is absent, null or not a number gives no value; this is how the null written by
// OptJson comes back as unknown.
std::optional<int> OptRead(const JsonValue& json, std::string_view name) {
    const JsonValue* v = json.Find(name);
    if (!v || !v->isNumber()) return std::nullopt;
    return static_cast<int>(v->AsNumber());
}

// An absent key reads as 0, so a line without it is still accepted. Use OptRead where 0 and
// unknown must differ.
int IntOf(const JsonValue& json, std::string_view name) {
    const JsonValue* v = json.Find(name);
    return v ? static_cast<int>(v->AsNumber()) : 0;
}

float FloatOf(const JsonValue& json, std::string_view name) {
    const JsonValue* v = json.Find(name);
    return v ? static_cast<float>(v->AsNumber()) : 0.0f;
}

// Per-wave figures as one cell: "18;15;12".
template <typename F>
std::string Joined(const std::vector<WaveStats>& waves, F&& field) {
    std::string cell;
    for (size_t i = 0; i < waves.size(); ++i) {
        // The separator goes before each cell but the first, so a run without waves gives an empty
        // cell.
        if (i) cell += ';';
        cell += field(waves[i]);
    }
    return cell;
}

}  // namespace

// Gate strength at the start of the wave at position i, counted from 0: the full gate for the
// first, else what the wave before left. With a full gate of 20 and waves ending at 18 and 15, the
// second wave began at 18 and cost 3. i may be at most the number of waves.
float RunStats::GateBefore(size_t i) const {
    return i == 0 ? gateMax : waves[i - 1].gate;
}

// Copies the figures the sweep reports from the level's statistics and sorts the kills into five
// weapon groups.
RunStats RunStats::FromPlay(const PlannedRun& planned, const PlayResult& play) {
    RunStats r;
    r.planned = planned;
    // A run that was quit has no result to count, so it is recorded as failed and given a reason;
    // other outcomes keep their name.
    r.outcome = play.outcome == "quit" ? "failed" : play.outcome;
    if (r.failed()) r.failure = "the level did not run";
    const RunStatistics& level = play.stats;
    r.score = level.score;
    r.shots = level.projectilesLaunched;
    r.hits = level.enemyHits;
    r.specialShots = level.specialArrowsShot;
    r.soulsShot = level.soulsShot;
    r.gameTime = static_cast<float>(play.gameTime);
    r.frames = play.frames;
    r.gateMax = level.gateMax;
    // The qualified name is needed: inside this namespace plain WaveStats means the record's own,
    // smaller type.
    for (const app::WaveStats& w : level.waves) {
        WaveStats s;
        // Waves are numbered from 1 in the results, from 0 in the game.
        s.wave = w.index + 1;
        s.spawned = w.enemies.spawned;
        s.killed = w.enemies.killedByPlayer;
        s.reached = w.enemies.reachedGate;
        // Strength can end below zero when the gate falls; the record stops at 0.
        s.gate = std::max(w.gateStrength, 0.0f);
        s.score = w.scoreTotal;
        s.earned = w.moneyEarned;
        s.spent = w.moneySpent;
        r.waves.push_back(s);
    }
    r.kills = level.enemies.killedByPlayer;
    r.moneyEarned = level.moneyEarned;
    r.moneySpent = level.moneySpent;
    // These four start at a known 0, which also gives the sums below a value to add to. The gun's
    // count is left unset until the loop has shown whether it can be known.
    r.killsBow = 0;
    r.killsSpecial = 0;
    r.killsTower = 0;
    r.killsUltimate = 0;
    int otherPlayerKills = 0;
    for (const app::WeaponKills& k : level.kills) {
        // Each entry is kept as it came, also those that fit none of the groups.
        r.killsByWeapon.push_back({std::string(DamageSourceName(k.by)), k.weapon, k.kills});
        if (k.by == DamageSourceKind::Tower) {
            *r.killsTower += k.kills;
        } else if (k.by == DamageSourceKind::Player) {
            // The weapon's name picks the group. "Projectile" must match exactly; a name ending in
            // "Arrow" counts as special only if something stands before it, so "FireArrow" does
            // and a bare "Arrow", five letters, does not. What is left cannot be told apart and
            // goes into the remainder.
            if (k.weapon == "Projectile")
                *r.killsBow += k.kills;
            else if (k.weapon.size() > 5 && k.weapon.ends_with("Arrow"))
                *r.killsSpecial += k.kills;
            else if (k.weapon == Weapons::Projectile::kUltimateWeapon)
                *r.killsUltimate += k.kills;
            else
                otherPlayerKills += k.kills;
        }
    }
    // No name stands for the gun, so its kills could be anywhere in the remainder. Only an empty
    // remainder proves that they were 0; otherwise the count stays unknown.
    if (otherPlayerKills == 0) r.killsGun = 0;
    return r;
}

// Carries only the plan and the reason. The figures keep their defaults, which CsvRow leaves blank
// for a failed run.
RunStats RunStats::Failed(const PlannedRun& planned, std::string failure) {
    RunStats r;
    r.planned = planned;
    r.outcome = "failed";
    r.failure = std::move(failure);
    return r;
}

// FromJson reads these same keys, so a change here needs one there.
JsonValue RunStats::ToJson(bool withMachineFields) const {
    JsonValue j = JsonValue::Object();
    j.Set("run", int32_t{planned.index});
    j.Set("level", planned.level);
    j.Set("skill", planned.skill);
    // A seed is unsigned with 32 bits, and its upper half would not fit int32_t.
    j.Set("seed", static_cast<int64_t>(planned.seed));
    j.Set("outcome", outcome);
    j.Set("failure", failure.empty() ? JsonValue() : JsonValue(failure));
    j.Set("score", score);
    j.Set("gate_max", gateMax);
    j.Set("shots", int32_t{shots});
    j.Set("hits", int32_t{hits});
    j.Set("special_shots", int32_t{specialShots});
    j.Set("souls_shot", int32_t{soulsShot});
    j.Set("kills", int32_t{kills});
    j.Set("kills_bow", OptJson(killsBow));
    j.Set("kills_special", OptJson(killsSpecial));
    j.Set("kills_tower", OptJson(killsTower));
    j.Set("kills_gun", OptJson(killsGun));
    j.Set("kills_ultimate", OptJson(killsUltimate));
    j.Set("money_earned", moneyEarned);
    j.Set("money_spent", moneySpent);
    j.Set("game_time", gameTime);
    j.Set("frames", static_cast<int64_t>(frames));
    JsonValue ws = JsonValue::Array();
    for (const WaveStats& w : waves) {
        JsonValue o = JsonValue::Object();
        o.Set("wave", int32_t{w.wave});
        o.Set("spawned", int32_t{w.spawned});
        o.Set("killed", int32_t{w.killed});
        o.Set("reached", int32_t{w.reached});
        o.Set("gate", w.gate);
        o.Set("score", w.score);
        o.Set("earned", w.earned);
        o.Set("spent", w.spent);
        ws.Append(std::move(o));
    }
    j.Set("waves", std::move(ws));
    JsonValue kw = JsonValue::Array();
    for (const WeaponKills& k : killsByWeapon) {
        JsonValue o = JsonValue::Object();
        o.Set("by", k.by);
        o.Set("weapon", k.weapon.empty() ? JsonValue() : JsonValue(k.weapon));
        o.Set("kills", int32_t{k.kills});
        kw.Append(std::move(o));
    }
    j.Set("kills_by_weapon", std::move(kw));
    // Wall time and error tail come from the sweep, not from the play, so a worker leaves them out
    // of its line.
    if (withMachineFields) {
        j.Set("wall_s", wallSeconds);
        j.Set("error", errorTail.empty() ? JsonValue() : JsonValue(errorTail));
    }
    return j;
}

// Asks for the fields that identify a run, its outcome and its waves; the other figures fall back
// to 0 or unknown. On failure `error` is set and nothing is returned.
std::optional<RunStats> RunStats::FromJson(const JsonValue& j, std::string& error) {
    const JsonValue* level = j.Find("level");
    const JsonValue* outcome = j.Find("outcome");
    const JsonValue* waves = j.Find("waves");
    if (!j.isObject() || !level || !level->isString() || !outcome || !outcome->isString() ||
        !j.Find("run") || !j.Find("seed") || !j.Find("skill") || !waves || !waves->isArray()) {
        error = "not a run line (run, level, skill, seed, outcome and waves are needed)";
        return std::nullopt;
    }
    RunStats r;
    // The seed is cast directly because IntOf goes through int, which cannot hold values above
    // 2147483647.
    r.planned = PlannedRun{IntOf(j, "run"), level->AsString(), FloatOf(j, "skill"),
                           static_cast<uint32_t>(j.Find("seed")->AsNumber())};
    r.outcome = outcome->AsString();
    if (const JsonValue* f = j.Find("failure")) r.failure = f->AsString();
    r.score = FloatOf(j, "score");
    r.gateMax = FloatOf(j, "gate_max");
    r.shots = IntOf(j, "shots");
    r.hits = IntOf(j, "hits");
    r.specialShots = IntOf(j, "special_shots");
    r.soulsShot = IntOf(j, "souls_shot");
    r.kills = IntOf(j, "kills");
    r.killsBow = OptRead(j, "kills_bow");
    r.killsSpecial = OptRead(j, "kills_special");
    r.killsTower = OptRead(j, "kills_tower");
    r.killsGun = OptRead(j, "kills_gun");
    r.killsUltimate = OptRead(j, "kills_ultimate");
    r.moneyEarned = FloatOf(j, "money_earned");
    r.moneySpent = FloatOf(j, "money_spent");
    r.gameTime = FloatOf(j, "game_time");
    if (const JsonValue* f = j.Find("frames")) r.frames = static_cast<int64_t>(f->AsNumber());
    // The values are matched by position, so their order must be that of the fields of WaveStats.
    for (const JsonValue& w : waves->items())
        r.waves.push_back(WaveStats{IntOf(w, "wave"), IntOf(w, "spawned"), IntOf(w, "killed"),
                                    IntOf(w, "reached"), FloatOf(w, "gate"), FloatOf(w, "score"),
                                    FloatOf(w, "earned"), FloatOf(w, "spent")});
    if (const JsonValue* kw = j.Find("kills_by_weapon"))
        for (const JsonValue& k : kw->items()) {
            const JsonValue* by = k.Find("by");
            const JsonValue* weapon = k.Find("weapon");
            r.killsByWeapon.push_back({by ? by->AsString() : std::string(),
                                       weapon ? weapon->AsString() : std::string(),
                                       IntOf(k, "kills")});
        }
    // Absent from a worker's line; the sweep sets both fields itself after reading.
    if (const JsonValue* v = j.Find("wall_s")) r.wallSeconds = v->AsNumber();
    if (const JsonValue* v = j.Find("error")) r.errorTail = v->AsString();
    return r;
}

// Built once on the first call and shared after that. The order is that of the cells in CsvRow, 32
// in each; a column added to one alone shifts the rest.
const std::vector<std::string>& RunStats::CsvColumns() {
    static const std::vector<std::string> columns = {
        "run",          "level",         "skill",
        "seed",         "outcome",       "failure",
        "waves",        "score",         "gate_max",
        "gate_end",     "shots",         "hits",
        "precision",    "special_shots", "souls_shot",
        "kills",        "kills_bow",     "kills_special",
        "kills_tower",  "kills_gun",     "kills_ultimate",
        "money_earned", "money_spent",   "game_time",
        "frames",       "wave_spawned",  "wave_killed",
        "wave_reached", "wave_gate",     "wave_score",
        "wave_earned",  "wave_spent"};
    return columns;
}

std::string RunStats::CsvRow() const {
    // A failed run keeps its plan, outcome and reason, while the figures wrapped by the two
    // helpers below turn into empty cells. A blank can be skipped when averaging, where a 0 would
    // pull the mean down.
    const bool ran = !failed();
    auto num = [&](float v) { return ran ? Num(v) : std::string(); };
    auto cnt = [&](int64_t v) { return ran ? std::to_string(v) : std::string(); };
    // Hits per shot, so 30 hits from 40 shots give 0.75. Blank without shots, which would divide
    // by 0.
    const std::string precision =
        ran && shots > 0 ? Num(static_cast<float>(hits) / static_cast<float>(shots)) : "";
    // The final gate strength is that of the last wave, or the full gate if no wave was recorded.
    // Level and failure are free text and go through Csv; the per-wave cells use semicolons and
    // need no quoting.
    const std::vector<std::string> cells = {
        std::to_string(planned.index),
        Csv(planned.level),
        Num(planned.skill),
        std::to_string(planned.seed),
        outcome,
        Csv(failure),
        cnt(static_cast<int64_t>(waves.size())),
        num(score),
        num(gateMax),
        ran ? Num(waves.empty() ? gateMax : waves.back().gate) : "",
        cnt(shots),
        cnt(hits),
        precision,
        cnt(specialShots),
        cnt(soulsShot),
        cnt(kills),
        Opt(killsBow),
        Opt(killsSpecial),
        Opt(killsTower),
        Opt(killsGun),
        Opt(killsUltimate),
        num(moneyEarned),
        num(moneySpent),
        num(gameTime),
        cnt(frames),
        Joined(waves, [](const WaveStats& w) { return std::to_string(w.spawned); }),
        Joined(waves, [](const WaveStats& w) { return std::to_string(w.killed); }),
        Joined(waves, [](const WaveStats& w) { return std::to_string(w.reached); }),
        Joined(waves, [](const WaveStats& w) { return Num(w.gate); }),
        Joined(waves, [](const WaveStats& w) { return Num(w.score); }),
        Joined(waves, [](const WaveStats& w) { return Num(w.earned); }),
        Joined(waves, [](const WaveStats& w) { return Num(w.spent); }),
    };
    // The row is returned without a line end.
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) row += ',';
        row += cells[i];
    }
    return row;
}

}  // namespace app::balance
