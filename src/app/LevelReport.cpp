/*
 * Writes a finished or running level's statistics as indented text: a line per wave, the outcome,
 * then totals for the run. The helpers build text fragments, and an empty fragment or a zero count
 * mostly means that its part is left out, so the report stays short for levels without towers,
 * ultimates or a boss. Nothing here changes the statistics.
 */
#include "app/LevelReport.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/AutoPilot.h"
#include "app/RunStatistics.h"
#include "platform/math/Math.h"

namespace app {

namespace {

using platform::format::F2;
using platform::format::General;

// The sign is written apart from the magnitude so that gains and zero show a plus: -5 gives "-5"
// and 0 gives "+0".
std::string Signed(float v) {
    return (v < 0 ? "-" : "+") + General(v < 0 ? -v : v);
}

// "6 (player 4, door 2)": the kills and, when there are any, their non-zero parts.
std::string Killed(const EnemyTally& t) {
    // The total is the sum of the four parts, so the parts in brackets always add up to it.
    const int killed = t.killedByPlayer + t.killedByTowers + t.killedByDoor + t.killedOther;
    std::string s = std::to_string(killed);
    if (killed == 0) return s;
    std::string parts;
    auto part = [&](const char* name, int n) {
        if (n == 0) return;
        parts += (parts.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(n);
    };
    part("player", t.killedByPlayer);
    part("towers", t.killedByTowers);
    part("door", t.killedByDoor);
    part("other", t.killedOther);
    return s + " (" + parts + ")";
}

// Lists the spawners whose enemies reached the gate, with their counts. It serves a single wave as
// well as the whole run, and the callers drop their line when the result is empty.
std::string Leaks(const std::vector<SpawnerTally>& spawners) {
    std::string s;
    for (const SpawnerTally& sp : spawners)
        if (sp.reachedGate > 0)
            s += (s.empty() ? "" : ", ") + sp.spawner + " " + std::to_string(sp.reachedGate);
    return s;
}

// Names the source of a kill or of boss damage. A player's weapon stands alone, a tower's gets the
// prefix "tower ", and door and gate ignore the weapon field.
std::string WeaponName(const WeaponKills& k) {
    switch (k.by) {
        case DamageSourceKind::Player:
            return k.weapon.empty() ? "player" : k.weapon;
        case DamageSourceKind::Tower:
            return "tower " + k.weapon;
        case DamageSourceKind::Door:
            return "door";
        case DamageSourceKind::Gate:
            return "gate";
        case DamageSourceKind::Unknown:
            break;
    }
    // Reached by the Unknown kind; a weapon name is kept if there is one, so the entry can still
    // be traced.
    return k.weapon.empty() ? "unknown" : "unknown " + k.weapon;
}

// "HandLeft 2, Head 1".
std::string Broken(const BossStats& b) {
    std::string s;
    for (const auto& [kind, n] : b.broken)
        s += (s.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    return s;
}

// "body 40 (Projectile 40), weakpoint 120 (Projectile 100, Ultimate 20), break 90": each part's
// damage and its weapons.
std::string BossDamageText(const BossStats& b) {
    // Collects the distinct parts in order of first appearance, which fixes the order of the
    // output. The search is linear and the damage list is walked again for each part, which suits
    // short lists.
    std::vector<std::string> parts;
    for (const BossDamage& d : b.damage)
        if (std::find(parts.begin(), parts.end(), d.part) == parts.end()) parts.push_back(d.part);
    std::string s;
    for (const std::string& part : parts) {
        float total = 0;
        std::string weapons;
        for (const BossDamage& d : b.damage) {
            if (d.part != part) continue;
            total += d.damage;
            // WeaponName reads only the source and the weapon, so the kill count passed here is a
            // plain 0.
            weapons += (weapons.empty() ? "" : ", ") + WeaponName({d.by, d.weapon, 0}) + " " +
                       General(d.damage);
        }
        s += (s.empty() ? "" : ", ") + part + " " + General(total) + " (" + weapons + ")";
    }
    return s;
}

// Prints either the time of the kill or the health left, then the weak points and towers. The
// damage line is left out when no damage was recorded.
void PrintBoss(std::ostream& out, const BossStats& b) {
    out << "  boss: ";
    if (b.killed)
        out << "killed at " << F2(static_cast<float>(b.killedTime)) << " s";
    else
        out << "alive, health " << General(b.health) << '/' << General(b.maxHealth);
    out << "; weak points broken " << b.weakPointsBroken;
    if (b.weakPointsBroken > 0) out << " (" << Broken(b) << ')';
    out << "; towers knocked out " << b.towersKnockedOut << '\n';
    if (!b.damage.empty()) out << "    damage: " << BossDamageText(b) << '\n';
}

void PrintWave(std::ostream& out, const WaveStats& w, double now) {
    // The index counts from 0 and is shown from 1. The duration is asked for with the current
    // time, which the caller takes from the statistics.
    out << "  wave " << (w.index + 1) << " at " << F2(static_cast<float>(w.startTime)) << " s for "
        << F2(static_cast<float>(w.Duration(now))) << " s: spawned " << w.enemies.spawned
        << ", killed " << Killed(w.enemies) << ", reached the gate " << w.enemies.reachedGate;
    if (w.enemies.alive > 0) out << ", alive " << w.enemies.alive;
    // Gate strength is clamped for display, so -3 of 100 reads "0/100". Money shows earned, spent
    // and the recorded total, as in "+50 -20 = 130"; the total is not worked out from the other
    // two, since it carries over earlier money.
    out << ", gate " << General(std::max(w.gateStrength, 0.0f)) << '/' << General(w.gateMax)
        << ", score " << Signed(w.score) << " = " << General(w.scoreTotal) << ", money "
        << Signed(w.moneyEarned) << " -" << General(w.moneySpent) << " = " << General(w.moneyTotal)
        << (w.cleared ? "" : " (not cleared)") << '\n';
    const std::string leaks = Leaks(w.spawners);
    if (!leaks.empty()) out << "    leaks: " << leaks << '\n';
}

bool StartsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}

// The size check must come first: with a longer tail the unsigned subtraction would wrap and
// substr would throw. StartsWith needs no such check because substr shortens a count that is too
// long.
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// Turns a saved flag's change into readable words. Clearing "Locked_Bow" gives "unlocked Bow", and
// setting a key that ends in "_EndlessUnlocked" gives "endless unlocked". The opposite changes,
// and the bare key "Locked_", fall through to the key followed by "set" or "cleared".
std::string DescribeSavedFlag(const std::string& key, bool value) {
    constexpr std::string_view kLock = "Locked_";
    constexpr std::string_view kEndless = "_EndlessUnlocked";
    if (!value && StartsWith(key, kLock) && key.size() > kLock.size())
        return "unlocked " + key.substr(kLock.size());
    if (value && EndsWith(key, kEndless)) return "endless unlocked";
    return key + " " + (value ? "set" : "cleared");
}

void PrintLevelReport(std::ostream& out, const RunStatistics& s, const char* outcome,
                      const AutoPilotReport* pilot) {
    for (const WaveStats& w : s.waves)
        PrintWave(out, w, s.time);
    out << "outcome " << outcome;
    // With no end recorded, the outcome is printed without a time.
    if (s.end != RunStatistics::End::None)
        out << " at " << F2(static_cast<float>(s.endTime)) << " s";
    out << ", score " << General(s.score) << '\n';

    out << "  projectiles launched " << s.projectilesLaunched << ", hits on enemies " << s.enemyHits
        << ", precision ";
    // Precision is optional, and "n/a" keeps a missing value apart from a real 0%.
    if (const auto p = s.Precision())
        out << F2(*p) << '%';
    else
        out << "n/a";
    out << ", souls shot " << s.soulsShot << '\n';

    if (!s.kills.empty()) {
        out << "  kills:";
        const char* sep = " ";
        for (const WeaponKills& k : s.kills) {
            out << sep << WeaponName(k) << ' ' << k.kills;
            sep = ", ";
        }
        out << '\n';
    }
    const std::string leaks = Leaks(s.spawners);
    if (!leaks.empty()) out << "  leaks: " << leaks << '\n';
    // Either condition is enough, so a level with tower points reports "built 0" when the player
    // built none.
    if (s.towerPoints > 0 || s.towersBuilt > 0)
        out << "  towers: built " << s.towersBuilt << ", evolved " << s.towersEvolved
            << ", upgraded " << s.towerUpgrades << ", money spent " << General(s.moneySpent)
            << ", kills " << s.enemies.killedByTowers << '\n';
    if (s.ultimatesUsed > 0)
        out << "  ultimates: used " << s.ultimatesUsed << ", " << F2(s.ultimateSeconds) << " s\n";
    if (s.boss.present) PrintBoss(out, s.boss);

    // Gathers the lines first so that the "saved:" heading appears only when there is something
    // under it. The order is the high score, then cleared flags, then set flags. An empty high
    // score table adds no entry at all, while a rank of 0 with a filled table reads "no high
    // score".
    std::vector<std::string> saved;
    if (!s.highScoreTable.empty())
        saved.push_back(s.highScoreRank > 0
                            ? "new high score, rank " + std::to_string(s.highScoreRank)
                            : "no high score");
    for (const std::string& key : s.flagsReset)
        saved.push_back(DescribeSavedFlag(key, false));
    for (const std::string& key : s.flagsSet)
        saved.push_back(DescribeSavedFlag(key, true));
    if (!saved.empty()) {
        out << "  saved:";
        const char* sep = " ";
        for (const std::string& line : saved) {
            out << sep << line;
            sep = "; ";
        }
        out << '\n';
    }
    // The pilot report may be null, and the run then ends without the autopilot lines.
    if (pilot) {
        out << "  autopilot: " << pilot->shots << " bow releases, " << pilot->starterShots
            << " at the wave starter, " << pilot->soulShots << " at souls, " << pilot->purchases
            << " purchases\n";
        out << "  autopilot armoury: guns bought " << pilot->gunsBought << ", bow "
            << pilot->bowKills << " kills, gun " << pilot->gunShots << " rounds " << pilot->gunKills
            << " kills, explosives set off " << pilot->explosivesSetOff << '\n';
    }
}

}  // namespace app
