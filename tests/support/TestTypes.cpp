/*
 * Implements types used only by tests and describes their fields and methods to the reflection
 * layer. The lifecycle methods of Probe append to one shared journal, so a test can compare the
 * order of calls across several objects. RegisterEngineTestTypes then registers the types by name.
 */
#include "support/TestTypes.h"

#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"

namespace gatehold::test {

std::vector<std::string>& Journal() {
    // Created on first use and kept until the program ends. Nothing here empties it, so a test
    // that compares the whole journal should clear it through the returned reference first.
    static std::vector<std::string> journal;
    return journal;
}

void Probe::Awake() {
    // The partner is added only when it is already set at this point, as in "Awake A partner=B",
    // which shows whether references were filled in before Awake ran.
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

void gatehold::test::Stats::Reflect(platform::Registrar<gatehold::test::Stats>& r) {
    GATEHOLD_FIELDS(r, hp, speed, marker);
}

void gatehold::test::WaveData::Reflect(platform::Registrar<gatehold::test::WaveData>& r) {
    GATEHOLD_FIELDS(r, title, count, enemy, delays);
}

void gatehold::test::LoopRecord::Reflect(platform::Registrar<gatehold::test::LoopRecord>& r) {
    GATEHOLD_FIELDS(r, next);
}

void gatehold::test::Probe::Reflect(platform::Registrar<gatehold::test::Probe>& r) {
    GATEHOLD_FIELDS(r, label, count, speed, target, anchor, partner, marked, list, spawn, wave,
                    onFire, stats);
    // Methods are registered one by one under a string, so renaming one in C++ leaves the
    // registered name as it is.
    r.Method("Ping", &Probe::Ping);
    r.Method("SetCount", &Probe::SetCount);
    r.Method("SetLabel", &Probe::SetLabel);
    r.Method("Scale", &Probe::Scale);
    r.Method("Aim", &Probe::Aim);
    r.Method("AimAt", &Probe::AimAt);
}

void gatehold::test::SpecialProbe::Reflect(platform::Registrar<gatehold::test::SpecialProbe>& r) {
    // Names Probe as the base, so only the added field is listed here.
    r.Base<Probe>();
    GATEHOLD_FIELDS(r, extra);
}

void gatehold::test::Marker::Reflect(platform::Registrar<gatehold::test::Marker>& r) {
    GATEHOLD_FIELDS(r, mark);
}

void gatehold::test::Values::Reflect(platform::Registrar<gatehold::test::Values>& r) {
    GATEHOLD_FIELDS(r, flag, count, bits, big, speed, precise, text, element, v2, v3, v4, turn,
                    tint, curve, mask, bools, names, table, resist, byNumber, stats);
}

namespace gatehold::test {

// The registered names differ from the C++ ones: WaveData is "TestWave" and LoopRecord is
// "TestLoop". The two calls at the end bring in the audio and anim test types, so a single call
// covers them as well.
void RegisterEngineTestTypes() {
    GATEHOLD_ENUM(Element, Fire, Ice, Storm);
    platform::RegisterType<Stats>("TestStats");
    platform::RegisterType<WaveData>("TestWave");
    platform::RegisterType<LoopRecord>("TestLoop");
    platform::RegisterType<Probe>("TestProbe");
    platform::RegisterType<SpecialProbe>("TestSpecialProbe");
    platform::RegisterType<Marker>("TestMarker");
    platform::RegisterType<Values>("TestValues");
    RegisterAudioTestTypes();
    RegisterAnimTestTypes();
}

}  // namespace gatehold::test
