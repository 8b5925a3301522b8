#include "platform/runtime/RunRecord.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/view/ViewCodec.h"

namespace platform {
namespace {
RunRecord* g_Current = nullptr;

using Json = nlohmann::ordered_json;

// A float as the double that prints as the float's shortest text ("0.0138889", not
// "0.013888888992369175"), so records stay short and readable.
double Num(float v) {
    return std::isfinite(v) ? std::stod(format::General(v)) : 0.0;
}

Json Header(const char* type) {
    Json j;
    j["type"] = type;
    Engine* e = Engine::TryCurrent();
    j["t"] = e ? Num(e->time().time) : 0.0;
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

RunRecord::RunRecord(const std::string& path) : m_Out(path, std::ios::out | std::ios::trunc) {}

RunRecord::~RunRecord() {
    if (g_Current == this) g_Current = nullptr;
}

void RunRecord::Line(const std::string& json) {
    m_Out << json << '\n';
}

void RunRecord::WriteRun(uint32_t seed, const std::string& version,
                         const std::vector<std::string>& args) {
    Json j = Header("run");
    j["seed"] = seed;
    j["version"] = version;
    j["format"] = kFormat;
    j["args"] = args;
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
    Json j = Header("haptic");
    j["controller"] = controller;
    j["frequency"] = Num(frequency);
    j["amplitude"] = Num(amplitude);
    Line(j.dump());
}

void RunRecord::WriteSnapshot(const Engine& engine) {
    m_Capture.Capture(engine, m_HasLast ? &m_Last : nullptr, m_Now);
    const bool key = !m_HasLast || m_Now.time >= m_NextKey;
    if (key) m_NextKey = m_Now.time + kKeySeconds;
    m_Snapshot = Header("snapshot").dump();
    m_Snapshot.pop_back();  // the header's closing brace
    if (key) m_Snapshot += ",\"key\":true";
    m_Snapshot += ',';
    view::AppendChanges(key ? nullptr : &m_Last, m_Now, m_Snapshot);
    m_Snapshot += '}';
    Line(m_Snapshot);
    std::swap(m_Last, m_Now);
    m_HasLast = true;
}

void RunRecord::WriteEnd(const char* outcome, int64_t score) {
    Json j = Header("end");
    j["outcome"] = outcome;
    j["score"] = score;
    Line(j.dump());
    m_Out.flush();
}

void RunRecord::Write(const LogEntry& entry) {
    Json j = Header("log");
    j["level"] = LogLevelName(entry.level);
    j["text"] = entry.text;
    Line(j.dump());
}

}  // namespace platform
