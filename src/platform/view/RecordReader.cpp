/*
 * Reads a run record, one JSON object per line, into snapshots, checkpoints and timeline marks in
 * a single pass, then rebuilds the view state at a chosen snapshot on request. Parse applies each
 * snapshot to a running state, which checks the line and supplies the full states kept as
 * checkpoints, but it stores the snapshot itself only as text. StateAt and Advance parse that text
 * again. In format 2 a change set makes sense only on top of the state before it, so snapshots
 * must be applied in order from a checkpoint.
 */
#include "platform/view/RecordReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/view/ViewCodecJson.h"

namespace platform::view {
namespace {

// A seek re-applies at most this many change sets after the nearest full state.
constexpr size_t kCheckpointEvery = 32;

// Returns false unless the member is an array of exactly three numbers. `out` may be partly
// written by then, so use it only on success.
bool ReadVec3(const Json& j, const char* key, Vector3& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[static_cast<int>(i)] = (*it)[i].get<float>();
    }
    return true;
}

// A format 1 snapshot: every object in full, with float poses.
bool ApplyFull(const Json& j, ViewFrame& state, std::string& error) {
    auto objects = j.find("objects");
    if (objects == j.end() || !objects->is_array()) {
        error = "a snapshot without an \"objects\" array";
        return false;
    }
    // Objects are collected in a separate frame and moved into `state` only after the whole list
    // has passed, so a bad object leaves the previous objects in place.
    ViewFrame next;
    for (const Json& e : *objects) {
        Vector3 pos{0}, rot{0};
        auto id = e.is_object() ? e.find("id") : e.end();
        // Only a non-negative integer counts as an id; text, -1 or 5.0 is refused. The order of
        // the tests matters, because `id` may be dereferenced only once it is known to exist.
        if (id == e.end() || !id->is_number_unsigned() || !ReadVec3(e, "pos", pos) ||
            !ReadVec3(e, "rot", rot)) {
            error = "a snapshot object without an id, pos or rot";
            return false;
        }
        ViewObject& v = next.Upsert(id->get<uint64_t>());
        try {
            v.name = e.value("name", std::string());
            v.scene = e.value("scene", std::string());
            v.tag = e.value("tag", std::string());
            v.active = e.value("active", false);
        } catch (const Json::exception&) {
            error = "a snapshot object with a field of the wrong type";
            return false;
        }
        // Format 1 has no separate visibility, so it follows the active flag, which itself is
        // false when the line leaves it out.
        v.visible = v.active;
        v.pos = Millimetres(pos);
        v.rot = Centidegrees(rot);
    }
    state.objects = std::move(next.objects);
    // Parse has already read both members with these same types, so a wrong type has been reported
    // before this point.
    state.frame = j.value("frame", int64_t{0});
    state.time = j.value("t", 0.0f);
    return true;
}

// A member as text, whatever its type ("" when it is missing).
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string Label(const Json& j, const std::string& type) {
    // Wave indexes count from zero in the record and from one in the label: index 0 with event
    // "start" reads "wave 1 start".
    if (type == "wave" && j.contains("index") && j["index"].is_number_integer())
        return "wave " + std::to_string(j["index"].get<int64_t>() + 1) + " " + Text(j, "event");
    if (type == "kill") return Text(j, "kind") + " killed by " + Text(j, "by");
    // The order of this list is the priority: the first member that exists and is a string becomes
    // the label, and members of other types are passed over.
    for (const char* key : {"text", "event", "name", "scene", "outcome"}) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string()) {
            std::string s = it->get<std::string>();
            // For scene lines the event alone would not say which scene is meant, so an event
            // "load" with scene "Arena" gives "load Arena". Wrapping the literal in a std::string
            // makes this compare characters and not pointers.
            if (type == "scene" && key == std::string("event")) {
                auto scene = j.find("scene");
                if (scene != j.end() && scene->is_string()) s += " " + scene->get<std::string>();
            }
            return s;
        }
    }
    return type;
}

}  // namespace

std::optional<RecordReader> RecordReader::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto r = Parse(text.str(), error);
    if (!r) error = path + ": " + error;
    return r;
}

std::optional<RecordReader> RecordReader::Parse(const std::string& text, std::string& error) {
    RecordReader r;
    ViewFrame state;
    size_t lineNo = 0;
    size_t pos = 0;
    bool sawRun = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so the number in a message matches what a text
        // editor shows.
        ++lineNo;
        if (line.empty()) continue;
        // Sets the message and yields nullopt, so `return fail(...)` reports and stops in one
        // step, and the partly filled reader is dropped.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        // With exceptions turned off, malformed text gives a discarded value, which the next check
        // turns into an error.
        const Json j = Json::parse(line.begin(), line.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) return fail("no \"type\"");
        const std::string type = typeIt->get<std::string>();
        float t = 0;
        int64_t frame = 0;
        try {
            t = j.value("t", 0.0f);
            frame = j.value("frame", int64_t{0});
        } catch (const Json::exception&) {
            return fail("\"t\" or \"frame\" is not a number");
        }
        // Taken before lines are sorted by type, so even those left out of the timeline, such as
        // sounds, extend the duration.
        r.m_Duration = std::max(r.m_Duration, t);
        // The first non-blank line must be the run line, because its format decides how the
        // snapshots after it are read.
        if (!sawRun) {
            if (type != "run") return fail("the first line is not the \"run\" line");
            sawRun = true;
            try {
                r.m_Format = j.value("format", 1);
                r.m_Seed = j.value("seed", 0u);
                r.m_Version = j.value("version", std::string());
                r.m_Args = j.value("args", std::vector<std::string>{});
            } catch (const Json::exception&) {
                return fail("the \"run\" line has a field of the wrong type");
            }
            if (r.m_Format != 1 && r.m_Format != 2)
                return fail("snapshot format " + std::to_string(r.m_Format) +
                            " is newer than this program reads");
            continue;
        }
        if (type == "snapshot") {
            Snapshot s{t, frame, std::string(line)};
            std::string why;
            const bool key = r.m_Format == 1 || j.value("key", false);
            // Applied to the running state even though only the text is stored: this exposes a bad
            // line now, and the state must be current for the next change set and for checkpoints.
            if (!(r.m_Format == 1 ? ApplyFull(j, state, why) : ApplyChangesJson(j, state, why)))
                return fail(why);
            if (r.m_Format == 2 && r.m_Snapshots.empty() && !key)
                return fail("the first snapshot is not a key snapshot");
            // Format 1 snapshots are their own checkpoints (each is complete).
            if (r.m_Format == 2 && (key || r.m_Snapshots.size() % kCheckpointEvery == 0))
                r.m_Checkpoints.emplace_back(r.m_Snapshots.size(), state);
            r.m_Snapshots.push_back(std::move(s));
            continue;
        }
        // Lines a timeline would drown in.
        if (type == "sound" || type == "haptic" || type == "hit" || type == "spawn" ||
            type == "score" || type == "money")
            continue;
        // Does not continue afterwards, so the end of the run also appears as a mark. A score that
        // is not a number leaves the value at 0.
        if (type == "end") {
            r.m_Outcome = j.value("outcome", std::string());
            if (auto score = j.find("score"); score != j.end() && score->is_number())
                r.m_Score = score->get<double>();
        }
        RecordMark m{t, frame, type, Label(j, type), {}};
        if (type == "log") m.level = j.value("level", std::string());
        r.m_Marks.push_back(std::move(m));
    }
    if (!sawRun) {
        error = "no \"run\" line";
        return std::nullopt;
    }
    return r;
}

size_t RecordReader::IndexAt(float time) const {
    // Finds the first snapshot later than `time` and steps back one. With times 0, 0.5 and 1,
    // asking for 0.7 or for exactly 0.5 gives index 1. Times must not decrease along the record.
    // The result is also 0 when there are no snapshots, so check snapshotCount() before using it.
    auto it = std::upper_bound(m_Snapshots.begin(), m_Snapshots.end(), time,
                               [](float t, const Snapshot& s) { return t < s.time; });
    return it == m_Snapshots.begin() ? 0 : static_cast<size_t>(it - m_Snapshots.begin()) - 1;
}

bool RecordReader::Apply(const Snapshot& s, ViewFrame& state, std::string& error) const {
    const Json j = Json::parse(s.line, nullptr, false);
    return m_Format == 1 ? ApplyFull(j, state, error) : ApplyChangesJson(j, state, error);
}

void RecordReader::StateAt(size_t index, ViewFrame& out) const {
    std::string error;  // lines were checked when the record was read
    if (m_Format == 1) {
        Apply(m_Snapshots[index], out, error);
        return;
    }
    auto it = std::upper_bound(
        m_Checkpoints.begin(), m_Checkpoints.end(), index,
        [](size_t i, const std::pair<size_t, ViewFrame>& c) { return i < c.first; });
    // The first snapshot is a key, so there is always a checkpoint at or before `index`.
    --it;
    // Copied, since the checkpoint must stay unchanged for later seeks.
    out = it->second;
    // With checkpoints at 0 and 32, index 40 starts from 32 and applies 33 to 40. An index that is
    // itself a checkpoint applies nothing.
    for (size_t i = it->first + 1; i <= index; ++i)
        Apply(m_Snapshots[i], out, error);
}

// Cheaper than StateAt for playing forward, as it applies a single line. In format 2 `state` must
// be exactly the one at the previous index, or the changes land on the wrong base; a format 1 line
// replaces the objects whatever was there.
void RecordReader::Advance(size_t index, ViewFrame& state) const {
    std::string error;
    Apply(m_Snapshots[index], state, error);
}

}  // namespace platform::view
