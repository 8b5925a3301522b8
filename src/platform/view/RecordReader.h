// RecordReader: a run record read back for replays and checks, in either snapshot form.
//
// Format 1 (records without "format" in their "run" line) writes every snapshot in full: each
// object with id, name, scene, tag, active, and pos/rot as floats (metres, Euler degrees).
// Format 2 writes change sets (ViewCodec.h): a snapshot lists only what changed since the one
// before, and a key snapshot ("key": true) every few seconds lists everything, so a reader can
// start there. Both read into the same quantised ViewFrames; a format 1 object has no look (its
// shape is "none"), so a viewer draws it by its tag.
//
// Lines other than snapshots become timeline marks (logs, scene changes, waves, kills and the
// game's other events), except the many small ones a timeline would drown in (sounds,
// vibrations, hits, spawns, score and money changes). Unknown line types are kept as marks too,
// so newer records still load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/view/ViewState.h"

namespace platform::view {

struct RecordMark {
    float time = 0;
    int64_t frame = 0;
    std::string type;   // the line's "type"
    std::string label;  // a short human text (a log's text, a scene's name, an event's name)
    std::string level;  // logs: info, warning, error
};

class RecordReader {
  public:
    // Reads the whole file; nullopt with a message naming the line on any malformed line.
    static std::optional<RecordReader> Load(const std::string& path, std::string& error);
    // The same from text in memory (tests).
    static std::optional<RecordReader> Parse(const std::string& text, std::string& error);

    int format() const { return m_Format; }
    uint32_t seed() const { return m_Seed; }
    const std::string& version() const { return m_Version; }
    const std::vector<std::string>& args() const { return m_Args; }
    const std::string& outcome() const { return m_Outcome; }  // empty when the record has no end
    double score() const { return m_Score; }
    float duration() const { return m_Duration; }  // game time of the last line

    size_t snapshotCount() const { return m_Snapshots.size(); }
    float TimeOf(size_t index) const { return m_Snapshots[index].time; }
    int64_t FrameOf(size_t index) const { return m_Snapshots[index].frame; }
    // The last snapshot at or before `time` (0 when the first comes later).
    size_t IndexAt(float time) const;
    // The full state at snapshot `index` (< snapshotCount()).
    void StateAt(size_t index, ViewFrame& out) const;
    // From the state at snapshot `index - 1` in `state` to the one at `index`.
    void Advance(size_t index, ViewFrame& state) const;

    const std::vector<RecordMark>& marks() const { return m_Marks; }

  private:
    struct Snapshot {
        float time;
        int64_t frame;
        std::string line;
    };
    bool Apply(const Snapshot& s, ViewFrame& state, std::string& error) const;

    int m_Format = 1;
    uint32_t m_Seed = 0;
    std::string m_Version;
    std::vector<std::string> m_Args;
    std::string m_Outcome;
    double m_Score = 0;
    float m_Duration = 0;
    std::vector<Snapshot> m_Snapshots;
    // Full states every so many snapshots, so a seek applies a bounded number of change sets.
    std::vector<std::pair<size_t, ViewFrame>> m_Checkpoints;
    std::vector<RecordMark> m_Marks;
};

}  // namespace platform::view
