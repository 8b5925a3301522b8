// The run record: JSON Lines in time order, one object per line with "type", "t" (game seconds)
// and "frame". It is the input of the viewer and of regression checks, so the same seed, content
// and input must give the same bytes: nothing here reads a clock or iterates unordered state.
//
// The recorder is a log sink (every log line becomes a "log" record) and is told about scene
// events, sounds and vibration by the services that own them, and about the game's own events by
// the program (WriteEvent). Every float is written as its own shortest text (the float's, not
// that of the double it widens to).
//
// Snapshots are in format 2 (the "run" line says "format":2): each lists only what changed since
// the snapshot before it, quantised (view/ViewCodec.h), and a key snapshot every kKeySeconds of
// game time lists everything, so a replay can seek. The objects are those of view/ViewState.h:
// everything with a shown component (renderers, colliders) or a tag other than "Untagged".
//
// A write that fails (a full disk) is kept: ok() turns false and error() says why; later writes
// are dropped.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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
    bool ok() const { return m_Error.empty() && m_Out.good(); }
    // Why the record could not be written ("" while it can); the path is not part of it.
    const std::string& error() const { return m_Error; }

    // `args` are the options that make the run, `output` those that only decide what is written
    // where (the record's own path, --quiet, ...): two equal runs give equal records once the
    // run line's "output" member is set aside.
    void WriteRun(uint32_t seed, const std::string& version, const std::vector<std::string>& args,
                  const std::vector<std::string>& output = {});
    void WriteScene(const char* event, const std::string& scene);
    void WriteSound(const char* event, const std::string& name, const std::optional<Vector3>& pos);
    // `controller` is "left" or "right". Written when its vibration starts, stops, changes
    // frequency, jumps or turns, or rests after a ramp; the steps of a ramp that goes on the
    // same way frame after frame, and repeats of the last line's values, are left out.
    void WriteHaptic(const char* controller, float frequency, float amplitude);
    void WriteSnapshot(const Engine& engine);
    // The last line; flushes, so ok() then tells whether the whole record reached the file.
    void WriteEnd(const char* outcome, float score);
    void Write(const LogEntry& entry) override;

    // One member of an event line: a name and an integer, a float, a text, a flag or null.
    struct Field {
        const char* name;
        std::variant<std::monostate, int64_t, float, std::string_view, bool> value;
    };
    // A line of a type of the caller's: {"type":..., "t":..., "frame":..., <fields in order>}.
    void WriteEvent(const char* type, std::initializer_list<Field> fields);

    // The recorder in use, if any (services report to it).
    static RunRecord* Current();
    static void SetCurrent(RunRecord* record);

  private:
    void Line(const std::string& json);
    std::ofstream m_Out;
    std::string m_Error;
    // The state the last snapshot left a reader with, brought up to date by each capture.
    view::ViewFrame m_State;
    view::FrameChanges m_Changes;
    view::Capturer m_Capture;
    bool m_HasState = false;
    float m_NextKey = 0;
    std::string m_Snapshot;
    struct Haptic {
        float frequency = 0, amplitude = 0;  // last written
        float seen = 0;                      // last told, and when
        int64_t seenFrame = -1;
        int direction = 0;  // of the last change told: 1 up, -1 down, 0 none
    };
    Haptic m_Haptics[2];  // left, right
};

}  // namespace platform
