// The run record: JSON Lines in time order, one object per line with "type", "t" (game seconds)
// and "frame". It is the input of the viewer and of regression checks, so the same seed, content
// and input must give the same bytes: nothing here reads a clock or iterates unordered state.
//
// The recorder is a log sink (every log line becomes a "log" record) and is told about scene
// events, sounds and vibration by the services that own them.
//
// Snapshots are in format 2 (the "run" line says "format":2): each lists only what changed since
// the snapshot before it, quantised (view/ViewCodec.h), and a key snapshot every kKeySeconds of
// game time lists everything, so a replay can seek. The objects are those of view/ViewState.h:
// everything with a shown component (renderers, colliders) or a tag other than "Untagged".
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Log.h"
#include "platform/view/ViewState.h"

namespace platform {

class Engine;

class RunRecord final : public LogSink {
  public:
    static constexpr int kFormat = 2;
    static constexpr float kKeySeconds = 5.0f;

    // Opens `path` for writing; `ok()` tells whether it could.
    explicit RunRecord(const std::string& path);
    ~RunRecord() override;
    bool ok() const { return m_Out.good(); }

    void WriteRun(uint32_t seed, const std::string& version, const std::vector<std::string>& args);
    void WriteScene(const char* event, const std::string& scene);
    void WriteSound(const char* event, const std::string& name, const std::optional<Vector3>& pos);
    void WriteHaptic(const char* controller, float frequency, float amplitude);
    void WriteSnapshot(const Engine& engine);
    void WriteEnd(const char* outcome, int64_t score);
    void Write(const LogEntry& entry) override;

    // The recorder in use, if any (services report to it).
    static RunRecord* Current();
    static void SetCurrent(RunRecord* record);

  private:
    void Line(const std::string& json);
    std::ofstream m_Out;
    // The state the last snapshot left a reader with, and the one being written.
    view::ViewFrame m_Last;
    view::ViewFrame m_Now;
    view::Capturer m_Capture;
    bool m_HasLast = false;
    float m_NextKey = 0;
    std::string m_Snapshot;
};

}  // namespace platform
