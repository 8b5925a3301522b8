// The run record: JSON Lines in time order, one object per line with "type", "t" (game seconds)
// and "frame". It is the input of the viewer and of regression checks, so the same seed, content
// and input must give the same bytes: nothing here reads a clock or iterates unordered state.
//
// The recorder is a log sink (every log line becomes a "log" record) and is told about scene
// events, sounds and vibration by the services that own them. Snapshots list the objects that
// have a shown component (renderers, colliders) or a tag other than "Untagged".
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Log.h"

namespace platform {

class Engine;

class RunRecord final : public LogSink {
  public:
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
};

}  // namespace platform
