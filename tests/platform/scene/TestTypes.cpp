/*
 * Implements the lifecycle callbacks of a recording component and registers the test types for
 * reflection under names of their own, such as TestProbe for Probe. The callbacks append to one
 * shared journal, so its order is the order of calls across objects. The registrations stand
 * outside the namespace and therefore spell out the full type names.
 */
#include "TestTypes.h"

#include "platform/data/Reflect.h"

namespace gatehold::test {

// The list is built on the first call and handed out by reference, so callers can both read and
// clear it. Entries stay for the rest of the process unless a caller removes them.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Records the partner as it is at this moment, which shows whether the reference was set before
// Awake ran. Object A with a partner on B writes "Awake A partner=B"; without one it writes "Awake
// A".
void Probe::Awake() {
    Journal().push_back("Awake " + gameObject()->name +
                        (partner ? " partner=" + partner->gameObject()->name : ""));
}
void Probe::OnEnable() {
    Journal().push_back("OnEnable " + gameObject()->name);
}
void Probe::Start() {
    Journal().push_back("Start " + gameObject()->name);
}
void Probe::OnDisable() {
    Journal().push_back("OnDisable " + gameObject()->name);
}
void Probe::OnDestroy() {
    Journal().push_back("OnDestroy " + gameObject()->name);
}

}  // namespace gatehold::test

using namespace gatehold::test;

GATEHOLD_ENUM(gatehold::test::Element, Fire, Ice, Storm);

GATEHOLD_REFLECT_NAMED(gatehold::test::Stats, TestStats) {
    r.Field("hp", &Stats::hp);
    r.Field("speed", &Stats::speed);
    r.Field("marker", &Stats::marker);
}

GATEHOLD_REFLECT_NAMED(gatehold::test::WaveData, TestWave) {
    r.Field("title", &WaveData::title);
    r.Field("count", &WaveData::count);
    r.Field("enemy", &WaveData::enemy);
    r.Field("delays", &WaveData::delays);
}

GATEHOLD_REFLECT_NAMED(gatehold::test::LoopRecord, TestLoop) {
    r.Field("next", &LoopRecord::next);
}

// Each string is independent of the member beside it, so renaming a member in C++ leaves the
// registered name as it was.
GATEHOLD_REFLECT_NAMED(gatehold::test::Probe, TestProbe) {
    r.Field("label", &Probe::label);
    r.Field("count", &Probe::count);
    r.Field("speed", &Probe::speed);
    r.Field("target", &Probe::target);
    r.Field("anchor", &Probe::anchor);
    r.Field("partner", &Probe::partner);
    r.Field("marked", &Probe::marked);
    r.Field("list", &Probe::list);
    r.Field("spawn", &Probe::spawn);
    r.Field("wave", &Probe::wave);
    r.Field("onFire", &Probe::onFire);
    r.Field("stats", &Probe::stats);
    r.Method("Ping", &Probe::Ping);
    r.Method("SetCount", &Probe::SetCount);
    r.Method("SetLabel", &Probe::SetLabel);
    r.Method("Scale", &Probe::Scale);
    r.Method("Aim", &Probe::Aim);
    r.Method("AimAt", &Probe::AimAt);
}

GATEHOLD_REFLECT_NAMED(gatehold::test::SpecialProbe, TestSpecialProbe) {
    // Names Probe as the base instead of repeating its entries; only the added field is listed.
    r.Base<Probe>();
    r.Field("extra", &SpecialProbe::extra);
}

GATEHOLD_REFLECT_NAMED(gatehold::test::Marker, TestMarker) {
    r.Field("mark", &Marker::mark);
}

GATEHOLD_REFLECT_NAMED(gatehold::test::Values, TestValues) {
    r.Field("flag", &Values::flag);
    r.Field("count", &Values::count);
    r.Field("bits", &Values::bits);
    r.Field("big", &Values::big);
    r.Field("speed", &Values::speed);
    r.Field("precise", &Values::precise);
    r.Field("text", &Values::text);
    r.Field("element", &Values::element);
    r.Field("v2", &Values::v2);
    r.Field("v3", &Values::v3);
    r.Field("v4", &Values::v4);
    r.Field("turn", &Values::turn);
    r.Field("tint", &Values::tint);
    r.Field("curve", &Values::curve);
    r.Field("mask", &Values::mask);
    r.Field("bools", &Values::bools);
    r.Field("names", &Values::names);
    r.Field("table", &Values::table);
    r.Field("resist", &Values::resist);
    r.Field("byNumber", &Values::byNumber);
    r.Field("stats", &Values::stats);
}
