#include "platform/runtime/RunRecord.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/view/ViewCodec.h"

namespace platform {
namespace {
RunRecord* g_Current = nullptr;

// Numbers are floats, so a value prints as the float's shortest text ("-7.979047"); widened to
// a double it would print as "-7.9790469999999996".
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

// JSON has no NaN or infinity.
float Num(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

Json Header(const char* type) {
    Json j;
    j["type"] = type;
    Engine* e = Engine::TryCurrent();
    // Written as a float, like every number of the record.
    j["t"] = e ? Num(static_cast<float>(e->time().time)) : 0.0f;
    j["frame"] = e ? e->time().frameCount : 0;
    return j;
}

Json Vec(const Vector3& v) {
    return Json::array({Num(v.x), Num(v.y), Num(v.z)});
}
}  // namespace

RunRecord* RunRecord::Current() {
    return g_Current;
}
void RunRecord::SetCurrent(RunRecord* record) {
    g_Current = record;
}

RunRecord::RunRecord(const std::string& path) {
    errno = 0;
    m_Out.open(path, std::ios::out | std::ios::trunc);
    if (!m_Out) m_Error = errno != 0 ? std::strerror(errno) : "cannot open the file";
}

RunRecord::~RunRecord() {
    SettleHaptics(true);
    if (g_Current == this) g_Current = nullptr;
}

void RunRecord::Line(const std::string& json) {
    if (!m_Error.empty()) return;
    // A vibration of an earlier frame goes before the lines of this one.
    if (m_Haptics[0].pending || m_Haptics[1].pending) SettleHaptics(false);
    m_Out << json << '\n';
    if (!m_Out) m_Error = errno != 0 ? std::strerror(errno) : "write failed";
}

void RunRecord::WriteRun(uint32_t seed, const std::string& version,
                         const std::vector<std::string>& args,
                         const std::vector<std::string>& output) {
    Json j = Header("run");
    j["seed"] = seed;
    j["version"] = version;
    j["format"] = kFormat;
    j["args"] = args;
    j["output"] = output;
    Line(j.dump());
}

void RunRecord::WriteEvent(const char* type, std::initializer_list<Field> fields) {
    Json j = Header(type);
    for (const Field& f : fields) {
        Json& v = j[f.name];
        if (const auto* i = std::get_if<int64_t>(&f.value))
            v = *i;
        else if (const auto* x = std::get_if<float>(&f.value))
            v = Num(*x);
        else if (const auto* text = std::get_if<std::string_view>(&f.value))
            v = std::string(*text);
        else if (const auto* b = std::get_if<bool>(&f.value))
            v = *b;
        else
            v = nullptr;
    }
    Line(j.dump());
}

void RunRecord::WriteScene(const char* event, const std::string& scene) {
    Json j = Header("scene");
    j["event"] = event;
    j["scene"] = scene;
    Line(j.dump());
}

void RunRecord::WriteSound(const char* event, const std::string& name,
                           const std::optional<Vector3>& pos) {
    Json j = Header("sound");
    j["event"] = event;
    j["name"] = name;
    j["pos"] = pos ? Vec(*pos) : Json(nullptr);
    Line(j.dump());
}

void RunRecord::WriteHaptic(const char* controller, float frequency, float amplitude) {
    // Only the value a controller holds at the end of a frame counts (a pulse and a rumble may
    // both set it within one); it is weighed once a later frame begins.
    const int hand = std::strcmp(controller, "left") == 0 ? 0 : 1;
    Haptic& h = m_Haptics[hand];
    Engine* e = Engine::TryCurrent();
    const int64_t frame = e ? static_cast<int64_t>(e->time().frameCount) : 0;
    SettleHaptics(false);
    h.pending = true;
    h.pendingFrequency = frequency;
    h.pendingAmplitude = amplitude;
    h.pendingFrame = frame;
    h.pendingTime = e ? Num(e->time().time) : 0.0f;
}

void RunRecord::Settle(int hand) {
    // A curve-shaped rumble sets a new amplitude every frame and a steady one is refreshed now
    // and then: a line is worth it when a vibration starts, stops, changes frequency, jumps or
    // turns, and when a ramp has come to rest, not for every step of a ramp that goes on the
    // same way from frame to frame.
    Haptic& h = m_Haptics[hand];
    h.pending = false;
    const float a = h.pendingAmplitude, f = h.pendingFrequency;
    const int direction = a > h.last ? 1 : (a < h.last ? -1 : 0);
    const bool same = f == h.frequency && a == h.amplitude;
    const bool ramping = direction != 0 && direction == h.direction &&
                         h.pendingFrame - h.lastFrame == 1 && a != 0 && h.last != 0 &&
                         f == h.frequency;
    h.last = a;
    h.lastFrame = h.pendingFrame;
    if (same || ramping) return;
    // A line starts a new stretch: a rest (direction 0) ends the ramp before it.
    h.direction = direction;
    h.frequency = f;
    h.amplitude = a;
    Json j;
    j["type"] = "haptic";
    j["t"] = h.pendingTime;
    j["frame"] = h.pendingFrame;
    j["controller"] = hand == 0 ? "left" : "right";
    j["frequency"] = Num(f);
    j["amplitude"] = Num(a);
    Line(j.dump());
}

void RunRecord::SettleHaptics(bool all) {
    if (m_Settling) return;  // the lines it writes come back through Line
    m_Settling = true;
    Engine* e = Engine::TryCurrent();
    const int64_t frame = e ? static_cast<int64_t>(e->time().frameCount) : 0;
    // The earlier frame first, so lines stay in time order.
    const bool leftFirst =
        !m_Haptics[1].pending ||
        (m_Haptics[0].pending && m_Haptics[0].pendingFrame <= m_Haptics[1].pendingFrame);
    for (const int hand : {leftFirst ? 0 : 1, leftFirst ? 1 : 0})
        if (m_Haptics[hand].pending && (all || m_Haptics[hand].pendingFrame != frame)) Settle(hand);
    m_Settling = false;
}

void RunRecord::WriteSnapshot(const Engine& engine) {
    m_Capture.Capture(engine, m_State, &m_Changes);
    const bool key = !m_HasState || m_State.time >= m_NextKey;
    if (key) m_NextKey = m_State.time + kKeySeconds;
    m_Snapshot = Header("snapshot").dump();
    m_Snapshot.pop_back();  // the header's closing brace
    if (key) m_Snapshot += ",\"key\":true";
    m_Snapshot += ',';
    if (key)
        view::AppendChanges(nullptr, m_State, m_Snapshot);
    else
        view::AppendMarked(m_State, m_Changes, m_Snapshot);
    m_Snapshot += '}';
    Line(m_Snapshot);
    m_HasState = true;
}

void RunRecord::WriteEnd(const char* outcome, float score) {
    SettleHaptics(true);
    Json j = Header("end");
    j["outcome"] = outcome;
    j["score"] = Num(score);
    Line(j.dump());
    if (!m_Error.empty()) return;
    m_Out.flush();
    if (!m_Out) m_Error = errno != 0 ? std::strerror(errno) : "write failed";
}

void RunRecord::Write(const LogEntry& entry) {
    Json j = Header("log");
    j["level"] = LogLevelName(entry.level);
    j["text"] = entry.text;
    Line(j.dump());
}

}  // namespace platform
