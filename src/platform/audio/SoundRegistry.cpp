/*
 * Parses the sound file into a temporary list, checks it, and swaps it in only when no error was
 * added. Sounds sit in a vector in authored order, and a map leads from each name to its position
 * there. Whatever changes the two must keep them in step and then call Touch, because holders
 * cache positions and compare stamps to learn when to look a name up again.
 */
#include "platform/audio/SoundRegistry.h"

#include <utility>

#include "platform/data/DataNode.h"
#include "platform/data/JsonDocument.h"
#include "platform/scene/Content.h"

namespace platform {

namespace {

// Shared by all registries, so no two changes get the same stamp. It starts at 1, which leaves 0
// to a registry that has never changed.
uint64_t g_NextStamp = 1;

constexpr const char* kMembers = "length, volume, loop, spatial, ignoresPause";

class Reader {
  public:
    Reader(const std::string& file, LoadErrors& errors) : m_File(file), m_Errors(errors) {}

    void Error(const DataNode& at, std::string message) {
        m_Errors.push_back({m_File, at.pointer(), std::move(message)});
    }
    void Expected(const DataNode& at, const std::string& what) {
        Error(at, "expected " + what + ", got " + at.Describe());
    }
    // Fills `out` member by member and keeps going after a bad one, so one load reports as many
    // errors as it can. `out` may be left half filled; LoadText then discards the whole list.
    void Sound(const std::string& name, const DataNode& node, SoundInfo& out) {
        out.name = name;
        if (name.empty()) Error(node, "a sound needs a name");
        if (!node.IsObject()) {
            Expected(node, "an object with the sound's \"length\"");
            return;
        }
        for (const std::string& key : node.Keys()) {
            const DataNode v = node.Member(key);
            if (key == "length") {
                if (!v.IsNumber() || !(v.AsDouble() > 0))
                    Expected(v, "a length in seconds above 0");
                else
                    out.length = static_cast<float>(v.AsDouble());
            } else if (key == "volume") {
                if (!v.IsNumber() || v.AsDouble() < 0 || v.AsDouble() > 1)
                    Expected(v, "a volume from 0 to 1");
                else
                    out.volume = static_cast<float>(v.AsDouble());
            } else if (key == "loop" || key == "spatial" || key == "ignoresPause") {
                if (!v.IsBool()) {
                    Expected(v, "true or false");
                    continue;
                }
                // A reference to the field the key names, so the three flags share one type check.
                bool& flag = key == "loop"      ? out.loop
                             : key == "spatial" ? out.spatial
                                                : out.ignoresPause;
                flag = v.AsBool();
            } else {
                Error(v, "unknown member \"" + key + "\" (" + kMembers + ")");
            }
        }
        if (!node.Has("length")) Error(node, "\"length\" is required (seconds at pitch 1)");
    }

  private:
    const std::string& m_File;
    LoadErrors& m_Errors;
};

}  // namespace

bool SoundRegistry::Load(const Content& content, LoadErrors& errors) {
    // A missing file leaves the registry exactly as it was, stamp included.
    if (!content.Exists(kFile)) return true;
    std::string text, why;
    if (!content.Read(kFile, text, why)) {
        errors.push_back({kFile, "", "cannot read: " + why});
        return false;
    }
    return LoadText(text, kFile, errors);
}

bool SoundRegistry::LoadText(std::string_view json, const std::string& file, LoadErrors& errors) {
    JsonDocument doc;
    // `errors` may already hold entries from other files, so success means that the count has not
    // grown, not that the list is empty.
    const size_t before = errors.size();
    if (!doc.Parse(json, file, errors)) return false;
    const DataNode root = doc.root();
    Reader reader(file, errors);
    std::vector<SoundInfo> sounds;
    if (!root.IsObject()) {
        reader.Expected(root, "an object mapping sound names to sounds");
    } else {
        const std::vector<std::string> names = root.Keys();
        sounds.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            reader.Sound(names[i], root.Member(names[i]), sounds[i]);
    }
    // Duplicate names are reported by the parser but leave the document readable.
    if (errors.size() != before) return false;

    // Nothing of the old contents is touched before this point. Names are unique here, so each
    // emplace succeeds and maps a name to its own position.
    m_Sounds = std::move(sounds);
    m_Index.clear();
    for (uint32_t i = 0; i < m_Sounds.size(); ++i)
        m_Index.emplace(m_Sounds[i].name, i);
    m_Loaded = true;
    Touch();
    return true;
}

// Leaves m_Loaded alone: sounds added from code do not make unknown names in data an error.
bool SoundRegistry::Add(SoundInfo info) {
    if (info.name.empty() || m_Index.count(info.name)) return false;
    // Must come before the push: the size is still the new sound's position, and `info.name` has
    // not been moved away yet.
    m_Index.emplace(info.name, static_cast<uint32_t>(m_Sounds.size()));
    m_Sounds.push_back(std::move(info));
    Touch();
    return true;
}

void SoundRegistry::Clear() {
    m_Sounds.clear();
    m_Index.clear();
    m_Loaded = false;
    Touch();
}

// The map's transparent comparator lets a string_view be looked up without building a string.
uint32_t SoundRegistry::IndexOf(std::string_view name) const {
    auto it = m_Index.find(name);
    return it == m_Index.end() ? kNone : it->second;
}

void SoundRegistry::Touch() {
    m_Stamp = g_NextStamp++;
}

}  // namespace platform
