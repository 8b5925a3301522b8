/*
 * Turns a PlayResult into a two-line text header and a JSON report. RunReportJson builds the outer
 * object and calls Level for the game's statistics; Level calls Wave for each wave and Boss if
 * there was one, and small builders shape the parts they share. Facts that do not apply are set to
 * an empty JsonValue instead of being left out, so their members are still there for a reader.
 * Nested objects are filled first and then moved into their parent, so anything new must be added
 * before that move.
 */
#include "app/RunReport.h"

#include <cmath>

#include "app/PlayCommand.h"
#include "platform/math/Math.h"

namespace app {

namespace {

using platform::JsonValue;

// Game seconds to the millisecond: enough for a report, and short.
JsonValue Seconds(double t) {
    // For example, 12.34567 becomes 12345.67, is rounded to 12346 and comes out as 12.346.
    return JsonValue(std::round(t * 1000.0) / 1000.0);
}

JsonValue Tally(const EnemyTally& t) {
    // The counts are passed on as they stand; nothing is summed or checked against `spawned` here.
    JsonValue j = JsonValue::Object();
    j.Set("spawned", t.spawned);
    j.Set("killedByPlayer", t.killedByPlayer);
    j.Set("killedByTowers", t.killedByTowers);
    j.Set("killedByDoor", t.killedByDoor);
    j.Set("reachedGate", t.reachedGate);
    j.Set("killedOther", t.killedOther);
    j.Set("alive", t.alive);
    return j;
}

JsonValue Kills(const std::vector<WeaponKills>& kills) {
    JsonValue a = JsonValue::Array();
    // Rows keep the order of the list they come from.
    for (const WeaponKills& k : kills) {
        JsonValue j = JsonValue::Object();
        j.Set("by", DamageSourceName(k.by));
        // An empty weapon name becomes an empty value, as in the run record's lines. Both arms are
        // spelled as JsonValue because a conditional needs one common type.
        j.Set("weapon", k.weapon.empty() ? JsonValue() : JsonValue(k.weapon));
        j.Set("kills", k.kills);
        a.Append(std::move(j));
    }
    return a;
}

JsonValue Spawners(const std::vector<SpawnerTally>& spawners) {
    JsonValue a = JsonValue::Array();
    for (const SpawnerTally& s : spawners) {
        JsonValue j = JsonValue::Object();
        j.Set("spawner", s.spawner);
        j.Set("spawned", s.spawned);
        j.Set("reachedGate", s.reachedGate);
        a.Append(std::move(j));
    }
    return a;
}

JsonValue Gate(float strength, float max) {
    JsonValue j = JsonValue::Object();
    j.Set("strength", strength);
    j.Set("max", max);
    return j;
}

JsonValue Strings(const std::vector<std::string>& list) {
    JsonValue a = JsonValue::Array();
    for (const std::string& s : list)
        a.Append(s);
    return a;
}

JsonValue Wave(const WaveStats& w, double now) {
    JsonValue j = JsonValue::Object();
    // The index starts at 0 and the report counts from 1, as the timeline of `show` does.
    j.Set("number", w.index + 1);
    j.Set("endless", w.endless);
    j.Set("start", Seconds(w.startTime));
    // `now` is the run's own time, handed down by Level, so that a duration can be asked for even
    // of a wave that has not ended.
    j.Set("duration", Seconds(w.Duration(now)));
    j.Set("cleared", w.cleared);
    j.Set("enemies", Tally(w.enemies));
    j.Set("kills", Kills(w.kills));
    j.Set("spawners", Spawners(w.spawners));
    j.Set("gate", Gate(w.gateStrength, w.gateMax));
    j.Set("score", w.score);
    j.Set("moneyEarned", w.moneyEarned);
    j.Set("moneySpent", w.moneySpent);
    j.Set("scoreTotal", w.scoreTotal);
    j.Set("moneyTotal", w.moneyTotal);
    j.Set("shots", w.shots);
    j.Set("hits", w.hits);
    return j;
}

// Called only when a boss was present; otherwise Level sets the whole member to an empty value.
JsonValue Boss(const BossStats& b) {
    JsonValue j = JsonValue::Object();
    j.Set("maxHealth", b.maxHealth);
    j.Set("health", b.health);
    j.Set("killed", b.killed);
    // Left empty while the boss lives, so that a time of 0 is not read as a kill at the start.
    j.Set("killedTime", b.killed ? Seconds(b.killedTime) : JsonValue());
    j.Set("weakPointsBroken", b.weakPointsBroken);
    JsonValue broken = JsonValue::Array();
    // Each pair becomes an object with "kind" and "count", so kinds stay values and never become
    // member names.
    for (const auto& [kind, n] : b.broken) {
        JsonValue e = JsonValue::Object();
        e.Set("kind", kind);
        e.Set("count", n);
        broken.Append(std::move(e));
    }
    j.Set("broken", std::move(broken));
    j.Set("towersKnockedOut", b.towersKnockedOut);
    JsonValue damage = JsonValue::Array();
    // A row belongs to one part, source and weapon together, so a part can appear in several rows.
    for (const BossDamage& d : b.damage) {
        JsonValue e = JsonValue::Object();
        e.Set("part", d.part);
        e.Set("by", DamageSourceName(d.by));
        e.Set("weapon", d.weapon.empty() ? JsonValue() : JsonValue(d.weapon));
        e.Set("damage", d.damage);
        e.Set("hits", d.hits);
        damage.Append(std::move(e));
    }
    j.Set("damage", std::move(damage));
    return j;
}

JsonValue Level(const RunStatistics& s) {
    JsonValue j = JsonValue::Object();
    // Any state but Won and Lost gives an empty value, as for a run that stopped before the level
    // was decided.
    j.Set("end", s.end == RunStatistics::End::Won    ? JsonValue("won")
                 : s.end == RunStatistics::End::Lost ? JsonValue("lost")
                                                     : JsonValue());
    // Follows the same rule as "end": without a result there is no time to tell.
    j.Set("endTime", s.end == RunStatistics::End::None ? JsonValue() : Seconds(s.endTime));
    j.Set("doorBroken", s.doorBroken);
    j.Set("doorBrokenTime", s.doorBroken ? Seconds(s.doorBrokenTime) : JsonValue());
    j.Set("gate", Gate(s.gateStrength, s.gateMax));
    j.Set("score", s.score);
    j.Set("money", s.money);
    j.Set("moneyEarned", s.moneyEarned);
    j.Set("moneySpent", s.moneySpent);
    j.Set("enemies", Tally(s.enemies));
    j.Set("kills", Kills(s.kills));
    JsonValue kinds = JsonValue::Array();
    for (const KindTally& k : s.kinds) {
        JsonValue e = JsonValue::Object();
        e.Set("kind", k.kind);
        e.Set("spawned", k.spawned);
        e.Set("killedByPlayer", k.killedByPlayer);
        e.Set("reachedGate", k.reachedGate);
        kinds.Append(std::move(e));
    }
    j.Set("kinds", std::move(kinds));
    j.Set("spawners", Spawners(s.spawners));
    JsonValue shots = JsonValue::Object();
    shots.Set("projectilesLaunched", s.projectilesLaunched);
    shots.Set("specialArrowsShot", s.specialArrowsShot);
    shots.Set("enemyHits", s.enemyHits);
    // Precision may have no value. That case stays empty, which keeps it apart from a real
    // precision of 0.
    const auto precision = s.Precision();
    shots.Set("precision", precision ? JsonValue(*precision) : JsonValue());
    shots.Set("soulsShot", s.soulsShot);
    shots.Set("killStatistics", s.killStatistics);
    j.Set("shots", std::move(shots));
    JsonValue towers = JsonValue::Object();
    towers.Set("points", s.towerPoints);
    towers.Set("built", s.towersBuilt);
    towers.Set("evolved", s.towersEvolved);
    towers.Set("upgraded", s.towerUpgrades);
    j.Set("towers", std::move(towers));
    JsonValue ultimates = JsonValue::Object();
    ultimates.Set("used", s.ultimatesUsed);
    ultimates.Set("seconds", s.ultimateSeconds);
    j.Set("ultimates", std::move(ultimates));
    // `present` decides whether the boss's numbers are looked at; readers must expect an empty
    // value here.
    j.Set("boss", s.boss.present ? Boss(s.boss) : JsonValue());
    JsonValue saved = JsonValue::Object();
    // An empty table name means no table to report, so the member is left empty. The rank and
    // score beside it are written in either case.
    saved.Set("highScoreTable",
              s.highScoreTable.empty() ? JsonValue() : JsonValue(s.highScoreTable));
    saved.Set("highScoreRank", s.highScoreRank);
    saved.Set("score", s.savedScore);
    // The report's names differ from the fields: flagsReset comes out as "unlocked" and flagsSet
    // as "set".
    saved.Set("unlocked", Strings(s.flagsReset));
    saved.Set("set", Strings(s.flagsSet));
    j.Set("saved", std::move(saved));
    JsonValue waves = JsonValue::Array();
    // Every wave gets the same `s.time`, so all durations are measured against one moment.
    for (const WaveStats& w : s.waves)
        waves.Append(Wave(w, s.time));
    j.Set("waves", std::move(waves));
    return j;
}

}  // namespace

void PrintRunHeader(std::ostream& out, const PlayResult& run) {
    // A run can be started on a bare scene; with no level name, only the scene is printed.
    if (!run.level.empty())
        out << "level " << run.level << " (scene " << run.scene << ")";
    else
        out << "scene " << run.scene;
    out << ", pilot " << run.pilot;
    // The skill is told only for the "auto" pilot, the same rule RunReportJson keeps for its
    // "skill" member.
    if (run.pilot == "auto") out << ", skill " << platform::format::General(run.skill);
    out << ", seed " << run.seed << ", mode " << run.mode << '\n';
    out << "  content " << run.content << ", store " << run.store << '\n';
}

JsonValue RunReportJson(const PlayResult& run) {
    JsonValue j = JsonValue::Object();
    j.Set("version", 1);
    JsonValue settings = JsonValue::Object();
    // This "level" is the name the run was given, empty for a bare scene. The "level" set further
    // down on the outer object holds the statistics.
    settings.Set("level", run.level.empty() ? JsonValue() : JsonValue(run.level));
    settings.Set("scene", run.scene);
    settings.Set("pilot", run.pilot);
    settings.Set("skill", run.pilot == "auto" ? JsonValue(run.skill) : JsonValue());
    // The seed is cast to a signed 64-bit integer, the type in which `show` prints a record's seed
    // as well.
    settings.Set("seed", static_cast<int64_t>(run.seed));
    settings.Set("mode", run.mode);
    settings.Set("content", run.content);
    settings.Set("store", run.store);
    settings.Set("seconds", run.secondsBound);
    j.Set("settings", std::move(settings));
    j.Set("outcome", run.outcome);
    j.Set("frames", run.frames);
    j.Set("gameTime", Seconds(run.gameTime));
    j.Set("errors", Strings(run.errors));
    // `stats.level` tells whether there are level statistics at all; without them the whole
    // section is one empty value, not a set of zeros.
    j.Set("level", run.stats.level ? Level(run.stats) : JsonValue());
    // Only a run that carries autopilot figures gets this object; the other branch still sets the
    // member, so it can be looked up in either case.
    if (run.autopilot) {
        JsonValue p = JsonValue::Object();
        // The autopilot's `shots` are reported under the name "releases", apart from the "shots"
        // object that Level builds from the game's own counts.
        p.Set("releases", run.autopilot->shots);
        p.Set("starterShots", run.autopilot->starterShots);
        p.Set("soulShots", run.autopilot->soulShots);
        p.Set("purchases", run.autopilot->purchases);
        p.Set("gunsBought", run.autopilot->gunsBought);
        p.Set("gunShots", run.autopilot->gunShots);
        p.Set("bowKills", run.autopilot->bowKills);
        p.Set("gunKills", run.autopilot->gunKills);
        p.Set("explosivesSetOff", run.autopilot->explosivesSetOff);
        j.Set("autopilot", std::move(p));
    } else {
        j.Set("autopilot", JsonValue());
    }
    return j;
}

}  // namespace app
