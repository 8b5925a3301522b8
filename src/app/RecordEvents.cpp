/*
 * Writes each game event to the run record as soon as its callback comes, keeping no state but
 * whether the object is registered. Attach starts the callbacks, and Detach or the destructor ends
 * them; the record is held by reference and must outlive that span. RecordCommands.cpp looks up
 * the same type and member names, so renaming one here means changing it there.
 */
#include "app/RecordEvents.h"

#include <variant>

#include "platform/runtime/RunRecord.h"

namespace app {

namespace {

using Field = platform::RunRecord::Field;

Field Weapon(const DamageSource& by) {
    // An empty weapon is written as null instead of being left out, so every hit and kill line has
    // the member.
    if (by.weapon.empty()) return {"weapon", std::monostate{}};
    return {"weapon", by.weapon};
}

Field Id(uint64_t object) {
    return {"id", static_cast<int64_t>(object)};
}

}  // namespace

RecordEvents::~RecordEvents() {
    Detach();
}

bool RecordEvents::Attach() {
    m_Attached = GameEvents::AddListener(this);
    return m_Attached;
}

void RecordEvents::Detach() {
    // Removes only what Attach registered, and clearing the flag makes a second call harmless: an
    // explicit Detach followed by the destructor removes the listener once.
    if (m_Attached) GameEvents::RemoveListener(this);
    m_Attached = false;
}

void RecordEvents::OnWaveBegin(int wave, bool endless) {
    // string_view says outright that the value is text; a bare literal would turn into a pointer,
    // which C++ also converts to bool.
    m_Record.WriteEvent(
        "wave",
        {{"event", std::string_view("begin")}, {"index", int64_t{wave}}, {"endless", endless}});
}

void RecordEvents::OnWaveEnd(int wave) {
    m_Record.WriteEvent("wave", {{"event", std::string_view("end")}, {"index", int64_t{wave}}});
}

void RecordEvents::OnEnemySpawned(const EnemySpawnedEvent& e) {
    m_Record.WriteEvent("spawn", {Id(e.object), {"kind", e.kind}, {"spawner", e.spawner}});
}

void RecordEvents::OnEnemyHit(const EnemyHitEvent& e) {
    m_Record.WriteEvent("hit", {Id(e.object),
                                {"kind", e.kind},
                                {"by", DamageSourceName(e.by.kind)},
                                Weapon(e.by),
                                {"damage", e.damage},
                                {"health", e.healthLeft}});
}

void RecordEvents::OnEnemyKilled(const EnemyKilledEvent& e) {
    m_Record.WriteEvent("kill", {Id(e.object),
                                 {"kind", e.kind},
                                 {"by", DamageSourceName(e.by.kind)},
                                 Weapon(e.by),
                                 {"rewarded", e.rewarded}});
}

void RecordEvents::OnGateDamaged(float strength, float maxStrength) {
    m_Record.WriteEvent("gate", {{"strength", strength}, {"max", maxStrength}});
}

void RecordEvents::OnDoorBroken() {
    m_Record.WriteEvent("door", {{"event", std::string_view("broken")}});
}

void RecordEvents::OnLevelEnded(bool won) {
    m_Record.WriteEvent("level", {{"event", std::string_view(won ? "won" : "lost")}});
}

void RecordEvents::OnScoreChanged(float score, float change) {
    // The total's member bears the type's name, which lets show read score and money lines in one
    // branch.
    m_Record.WriteEvent("score", {{"score", score}, {"change", change}});
}

void RecordEvents::OnMoneyChanged(float money, float change) {
    m_Record.WriteEvent("money", {{"money", money}, {"change", change}});
}

void RecordEvents::OnLevelSaved(const LevelSavedEvent& e) {
    // Shares its type with OnFlagSaved; readers tell the two apart by "event".
    m_Record.WriteEvent("save", {{"event", std::string_view("highscore")},
                                 {"key", e.table},
                                 {"score", e.score},
                                 {"rank", int64_t{e.rank}}});
}

void RecordEvents::OnFlagSaved(std::string_view key, bool value) {
    m_Record.WriteEvent("save",
                        {{"event", std::string_view("flag")}, {"key", key}, {"value", value}});
}

}  // namespace app
