/*
 * Writes the difference between two view frames as JSON text and applies such text to a frame held
 * elsewhere. On the writing side, one path finds changed fields by walking two object lists in
 * step, the other trusts bits a capture already set, and both end in the same entry writer. On the
 * reading side, text is parsed, checked member by member into a copy, and moved into the caller's
 * frame once nothing can fail any more. Both frames must hold their objects in ascending id order,
 * since the walks never step back.
 */
#include "platform/view/ViewCodec.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/view/ViewCodecJson.h"

namespace platform::view {
namespace {

// Stands in for the previous state of an id the base lacks. It must equal the ViewObject{} that
// Upsert inserts, because a field left out for a new id is taken from there by the reader.
const ViewObject kDefault{};

// The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of room
// here and its error code is not looked at. It writes no terminator, hence the append up to r.ptr.
void AppendInt(int64_t v, std::string& out) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendUInt(uint64_t v, std::string& out) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The leading comma is valid because AppendEntry has already written "id". The key is not escaped,
// so it must be a plain literal.
void Key(const char* key, std::string& out) {
    out += ",\"";
    out += key;
    out += "\":";
}

void AppendInt3(const Int3& v, std::string& out) {
    out += '[';
    AppendInt(v[0], out);
    out += ',';
    AppendInt(v[1], out);
    out += ',';
    AppendInt(v[2], out);
    out += ']';
}

// Zero doubles as "no colour", so it is written as an empty string, which ReadEntry turns back
// into 0.
void AppendColor(uint32_t c, std::string& out) {
    if (!c) {
        out += "\"\"";
        return;
    }
    // Two quotes, eight digits and the terminator need 11 bytes. The zero padding matters:
    // 0x00ff00ff becomes "00ff00ff", and ReadEntry rejects anything but eight digits.
    char buf[12];
    std::snprintf(buf, sizeof buf, "\"%08x\"", c);
    out += buf;
}

// The fields in which two objects differ, as ViewField bits.
uint32_t Differences(const ViewObject& a, const ViewObject& b) {
    // The id is left out on purpose, as callers have matched it already. A field added here also
    // needs a write in AppendEntry and a read in ReadEntry, or its change is announced without its
    // value.
    uint32_t f = 0;
    if (a.name != b.name) f |= kFieldName;
    if (a.scene != b.scene) f |= kFieldScene;
    if (a.tag != b.tag) f |= kFieldTag;
    if (a.active != b.active) f |= kFieldActive;
    if (a.visible != b.visible) f |= kFieldVisible;
    if (a.pos != b.pos) f |= kFieldPos;
    if (a.rot != b.rot) f |= kFieldRot;
    if (a.shape != b.shape) f |= kFieldShape;
    if (a.size != b.size) f |= kFieldSize;
    if (a.center != b.center) f |= kFieldCenter;
    if (a.trigger != b.trigger) f |= kFieldTrigger;
    if (a.parent != b.parent) f |= kFieldParent;
    if (a.color != b.color) f |= kFieldColor;
    if (a.fill != b.fill) f |= kFieldFill;
    if (a.text != b.text) f |= kFieldText;
    if (a.points != b.points) f |= kFieldPoints;
    if (a.count != b.count) f |= kFieldCount;
    return f;
}

// One entry: "id" and the `fields` of `now`.
void AppendEntry(const ViewObject& now, uint32_t fields, std::string& out) {
    // With no bits set the result is just {"id":7}, which still tells the reader that the object
    // exists.
    out += "{\"id\":";
    AppendUInt(now.id, out);
    // The comma operator keeps the key and its value under one if; splitting such a line without
    // braces would write the value unconditionally.
    if (fields & kFieldName) Key("name", out), AppendJsonString(now.name, out);
    if (fields & kFieldScene) Key("scene", out), AppendJsonString(now.scene, out);
    if (fields & kFieldTag) Key("tag", out), AppendJsonString(now.tag, out);
    if (fields & kFieldActive) Key("active", out), out += now.active ? "true" : "false";
    if (fields & kFieldVisible) Key("visible", out), out += now.visible ? "true" : "false";
    if (fields & kFieldPos) Key("p", out), AppendInt3(now.pos, out);
    if (fields & kFieldRot) Key("r", out), AppendInt3(now.rot, out);
    if (fields & kFieldShape)
        Key("shape", out), out += '"', out += ShapeName(now.shape), out += '"';
    if (fields & kFieldSize) Key("size", out), AppendInt3(now.size, out);
    if (fields & kFieldCenter) Key("center", out), AppendInt3(now.center, out);
    if (fields & kFieldTrigger) Key("trigger", out), out += now.trigger ? "true" : "false";
    if (fields & kFieldParent) Key("parent", out), AppendUInt(now.parent, out);
    if (fields & kFieldColor) Key("color", out), AppendColor(now.color, out);
    if (fields & kFieldFill) Key("fill", out), AppendInt(now.fill, out);
    if (fields & kFieldText) Key("text", out), AppendJsonString(now.text, out);
    if (fields & kFieldPoints) {
        Key("pts", out);
        out += '[';
        for (size_t i = 0; i < now.points.size(); ++i) {
            if (i) out += ',';
            AppendInt(now.points[i], out);
        }
        out += ']';
    }
    if (fields & kFieldCount) Key("n", out), AppendInt(now.count, out);
    out += '}';
}

// A missing key counts as success and leaves `value` alone. That is how an omitted field keeps
// what the reader already holds.
template <class T>
bool Read(const Json& j, const char* key, T& value, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    try {
        value = it->template get<T>();
        return true;
    } catch (const Json::exception&) {
        error = std::string("\"") + key + "\" has the wrong type";
        return false;
    }
}

bool ReadInt3(const Json& j, const char* key, Int3& value, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        error = std::string("\"") + key + "\" is not an array of three integers";
        return false;
    }
    // A bad third element is found after the first two were stored. The caller's frame does not
    // see this, because ApplyChangesJson decodes into a copy.
    for (size_t i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number_integer()) {
            error = std::string("\"") + key + "\" is not an array of three integers";
            return false;
        }
        value[i] = (*it)[i].get<int32_t>();
    }
    return true;
}

// `v` arrives holding the reader's present state for the id, or defaults for a new one, and the
// entry is laid over it.
bool ReadEntry(const Json& e, ViewObject& v, std::string& error) {
    if (!e.is_object()) {
        error = "an object entry is not an object";
        return false;
    }
    std::string shape, color;
    // Read leaves these strings empty both for an absent key and for an explicit "". Without the
    // two flags, an entry that carries just a position would reset shape and colour.
    const bool hadShape = e.contains("shape"), hadColor = e.contains("color");
    if (!Read(e, "name", v.name, error) || !Read(e, "scene", v.scene, error) ||
        !Read(e, "tag", v.tag, error) || !Read(e, "active", v.active, error) ||
        !Read(e, "visible", v.visible, error) || !ReadInt3(e, "p", v.pos, error) ||
        !ReadInt3(e, "r", v.rot, error) || !Read(e, "shape", shape, error) ||
        !ReadInt3(e, "size", v.size, error) || !ReadInt3(e, "center", v.center, error) ||
        !Read(e, "trigger", v.trigger, error) || !Read(e, "parent", v.parent, error) ||
        !Read(e, "color", color, error) || !Read(e, "fill", v.fill, error) ||
        !Read(e, "text", v.text, error) || !Read(e, "pts", v.points, error) ||
        !Read(e, "n", v.count, error))
        return false;
    // A name that ParseShape does not know becomes Shape::None rather than an error.
    if (hadShape) v.shape = ParseShape(shape);
    if (hadColor) {
        // Cleared first because an empty string means no colour and skips the parse below.
        v.color = 0;
        if (!color.empty()) {
            const auto r = std::from_chars(color.data(), color.data() + color.size(), v.color, 16);
            // Both tests are needed: "ff00" parses to its end but is too short, while "ff0000fg"
            // has the right length but stops at the seventh digit.
            if (color.size() != 8 || r.ptr != color.data() + color.size()) {
                error = "\"color\" is not eight hex digits";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void AppendJsonString(std::string_view s, std::string& out) {
    out += '"';
    for (const char ch : s) {
        // As a plain char, a UTF-8 byte from 0x80 up may be negative and would pass the c < 0x20
        // test below. Unsigned, such bytes are copied through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

size_t AppendChanges(const ViewFrame* base, const ViewFrame& current, std::string& out) {
    static const ViewFrame kEmpty;
    const ViewFrame& was = base ? *base : kEmpty;
    // With base ids 1, 2, 4 and current ids 2, 3, 4, the first loop writes 3 as new, plus 2 and 4
    // if they differ. The second loop then writes 1 as gone.
    size_t written = 0;
    out += "\"objects\":[";
    size_t i = 0;
    for (const ViewObject& now : current.objects) {
        while (i < was.objects.size() && was.objects[i].id < now.id)
            ++i;
        const bool known = i < was.objects.size() && was.objects[i].id == now.id;
        const uint32_t fields = Differences(known ? was.objects[i] : kDefault, now);
        // A new object that equals the defaults has no differing field but must still be written,
        // or the reader would never learn its id.
        if (!fields && known) continue;
        // The count is tested before it is raised, so the comma goes in front of each entry but
        // the first.
        if (written++) out += ',';
        AppendEntry(now, fields, out);
    }
    out += "],\"gone\":[";
    size_t gone = 0;
    size_t j = 0;
    // The same walk with the roles swapped finds base ids that the current frame no longer has.
    for (const ViewObject& old : was.objects) {
        while (j < current.objects.size() && current.objects[j].id < old.id)
            ++j;
        if (j < current.objects.size() && current.objects[j].id == old.id) continue;
        if (gone++) out += ',';
        AppendUInt(old.id, out);
    }
    out += ']';
    return written + gone;
}

size_t AppendMarked(const ViewFrame& current, const FrameChanges& changes, std::string& out) {
    size_t written = 0;
    out += "\"objects\":[";
    // fields[i] belongs to objects[i], so `changes` must come from the capture that filled
    // `current`, with no insertion or removal in between.
    for (size_t i = 0; i < current.objects.size() && i < changes.fields.size(); ++i) {
        const uint32_t fields = changes.fields[i];
        if (!fields) continue;
        if (written++) out += ',';
        // kObjectNew makes the word non-zero even when a new object equals the defaults, so it
        // gets past the test above. It names no member, so it is taken off here.
        AppendEntry(current.objects[i], fields & ~kObjectNew, out);
    }
    out += "],\"gone\":[";
    for (size_t i = 0; i < changes.gone.size(); ++i) {
        if (i) out += ',';
        AppendUInt(changes.gone[i], out);
    }
    out += ']';
    return written + changes.gone.size();
}

bool ApplyChangesJson(const Json& j, ViewFrame& frame, std::string& error) {
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto objects = j.find("objects");
    auto gone = j.find("gone");
    if (objects != j.end() && !objects->is_array()) {
        error = "\"objects\" is not an array";
        return false;
    }
    if (gone != j.end() && !gone->is_array()) {
        error = "\"gone\" is not an array";
        return false;
    }
    // Starting from the frame's own number and time lets a message leave either out and keep the
    // old value.
    bool key = false;
    int64_t number = frame.frame;
    double time = frame.time;
    if (!Read(j, "key", key, error) || !Read(j, "frame", number, error) ||
        !Read(j, "t", time, error))
        return false;

    // Work on a copy so that a bad entry leaves the frame as it was.
    ViewFrame next;
    // A key set starts from the empty list, so ids it does not mention disappear without being in
    // "gone".
    if (!key) next.objects = frame.objects;
    if (objects != j.end())
        for (const Json& e : *objects) {
            auto id = e.is_object() ? e.find("id") : e.end();
            // The parser stores non-negative integers as unsigned, so -1 and 1.0 are both refused.
            // The is_object test comes first because `id` means nothing for other values.
            if (!e.is_object() || id == e.end() || !id->is_number_unsigned()) {
                error = "an object entry has no unsigned \"id\"";
                return false;
            }
            // The reference from Upsert holds until the next insertion, so the entry is read into
            // it at once. If an id occurs twice, the later entry is laid over the earlier one.
            if (!ReadEntry(e, next.Upsert(id->get<uint64_t>()), error)) return false;
        }
    // Runs after the entries, so an id named in both lists ends up removed. An id the reader does
    // not hold is ignored by Erase.
    if (gone != j.end())
        for (const Json& id : *gone) {
            if (!id.is_number_unsigned()) {
                error = "\"gone\" holds something other than an unsigned id";
                return false;
            }
            next.Erase(id.get<uint64_t>());
        }
    // The commit point: each failure has returned by now, which is what keeps the frame unchanged
    // on an error.
    frame.objects = std::move(next.objects);
    frame.frame = number;
    frame.time = static_cast<float>(time);
    return true;
}

bool ApplyChanges(std::string_view json, ViewFrame& frame, std::string& error) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value instead
    // of a throw.
    const Json j = Json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    return ApplyChangesJson(j, frame, error);
}

}  // namespace platform::view
