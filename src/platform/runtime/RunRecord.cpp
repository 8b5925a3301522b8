#include "platform/runtime/RunRecord.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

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

bool Shown(const GameObject& go) {
    if (go.tag != "Untagged") return true;
    for (const auto& c : go.components())
        if (c->GetType().ShownInSnapshots()) return true;
    return false;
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
    Json j = Header("snapshot");
    Json objects = Json::array();
    for (const Scene* s : engine.LoadedScenes())
        for (const auto& o : s->objects()) {
            if (!Shown(*o)) continue;
            Json e;
            e["id"] = o->GetInstanceID();
            e["name"] = o->name;
            e["scene"] = s->name();
            e["tag"] = o->tag;
            e["active"] = o->activeInHierarchy();
            e["pos"] = Vec(o->transform()->position());
            e["rot"] = Vec(o->transform()->eulerAngles());
            objects.push_back(std::move(e));
        }
    j["objects"] = std::move(objects);
    Line(j.dump());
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
