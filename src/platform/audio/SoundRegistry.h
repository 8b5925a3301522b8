// SoundRegistry: the named sound effects a game may play, read from content/audio/sounds.json.
//
// The file is one JSON object mapping each sound's name to its description:
//
//     { "ArrowShot": { "length": 0.6, "volume": 0.9, "loop": false, "spatial": true,
//                      "ignoresPause": false }, ... }
//
// `length` (seconds of audio at pitch 1, > 0) is required; `volume` (0..1, default 1), `loop`,
// `spatial` (played at a point in the world) and `ignoresPause` (keeps playing under the
// listener's global pause) are optional and default to 1 / false. Names are case-sensitive and
// keep their authored order. Headless, a sound is only its clock: nothing is decoded or mixed.
//
// A file with any error changes nothing: the registry keeps what it held before, and every error
// is reported as `file: /json/pointer: message`.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LoadError.h"

namespace platform {

class Content;

struct SoundInfo {
    std::string name;
    float length = 1;  // seconds at pitch 1
    float volume = 1;  // 0..1, multiplies every play of the sound
    bool loop = false;
    bool spatial = false;
    bool ignoresPause = false;
};

class SoundRegistry {
  public:
    static constexpr const char* kFile = "audio/sounds.json";
    static constexpr uint32_t kNone = UINT32_MAX;

    // Reads `kFile` from the content. A content without the file has no sounds and is not an
    // error (the registry stays unloaded). False with the errors when the file is bad.
    bool Load(const Content& content, LoadErrors& errors);
    // The same from text; `file` names the source in errors.
    bool LoadText(std::string_view json, const std::string& file, LoadErrors& errors);
    // Adds one sound from code (tests, tools); false when the name is empty or taken.
    bool Add(SoundInfo info);
    void Clear();

    // True once a registry file was read: from then on data naming an unknown sound is an error.
    bool isLoaded() const { return m_Loaded; }
    size_t size() const { return m_Sounds.size(); }
    const SoundInfo& At(uint32_t index) const { return m_Sounds[index]; }
    const std::vector<SoundInfo>& sounds() const { return m_Sounds; }
    uint32_t IndexOf(std::string_view name) const;
    const SoundInfo* Find(std::string_view name) const {
        const uint32_t i = IndexOf(name);
        return i == kNone ? nullptr : &m_Sounds[i];
    }
    // Changes whenever any registry changes, process-wide, so cached indices of an older
    // registry (or engine) are never trusted.
    uint64_t stamp() const { return m_Stamp; }

  private:
    void Touch();

    std::vector<SoundInfo> m_Sounds;  // authored order
    std::map<std::string, uint32_t, std::less<>> m_Index;
    bool m_Loaded = false;
    uint64_t m_Stamp = 0;
};

}  // namespace platform
