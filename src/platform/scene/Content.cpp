/*
 * Opens a folder of game content and gives access to the files below it by relative path.
 * Content::Open reads the project file through the same Read as other content and has
 * SettingsReader turn its JSON into ProjectSettings; one problem found there means no Content is
 * returned. Paths pass two tests: CheckPath looks at the text alone, then Resolve follows links on
 * disk and compares the result with the root. Read and Exists go through Resolve, while List walks
 * the folders itself.
 */
#include "platform/scene/Content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/data/JsonDocument.h"
#include "platform/data/Suggest.h"
#include "platform/math/Math.h"

namespace fs = std::filesystem;

namespace platform {

// Returns the lowest slot with this name, or -1. Unnamed slots hold an empty string, so without
// the first test an empty name would match one of them.
int ProjectSettings::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// The result is a reference, so an index outside the table needs a string that outlives the call:
// the static one.
const std::string& ProjectSettings::LayerToName(int layer) const {
    static const std::string kNone;
    if (layer < 0 || layer >= kLayerCount) return kNone;
    return layers[static_cast<size_t>(layer)];
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

EngineSettings ProjectSettings::ToEngineSettings() const {
    EngineSettings s;
    s.fixedDeltaTime = fixedDeltaTime;
    s.frameTime = frameTime;
    s.maxFixedSteps = maxFixedSteps;
    s.version = version;
    return s;
}

namespace {

// Reads project.json, reporting every problem against the file.
class SettingsReader {
  public:
    SettingsReader(const Content& content, LoadErrors& errors)
        : m_Content(content), m_Errors(errors) {}

    // Each part reports its own problems and the reading goes on, so one run can list many. The
    // order matters: ReadBase looks names up in the scene table and ReadPhysics in the layers, so
    // those come first. An absent optional part leaves the values s came with.
    void Read(const DataNode& root, ProjectSettings& s) {
        if (!root.IsObject()) {
            Error(root, "expected an object of project settings, got " + root.Describe());
            return;
        }
        // A misspelt key would otherwise pass unnoticed and leave its setting at the default. A
        // new setting must be added to this test as well as to the calls below.
        for (const std::string& key : root.Keys())
            if (key != "version" && key != "scenes" && key != "baseScene" && key != "layers" &&
                key != "tags" && key != "time" && key != "physics" && key != "navigation")
                Error(root.Member(key), "unknown setting \"" + key +
                                            "\" (version, scenes, baseScene, layers, tags, time, "
                                            "physics, navigation)");
        ReadVersion(root.Member("version"), s);
        ReadScenes(root.Member("scenes"), s);
        ReadBase(root, s);
        ReadLayers(root.Member("layers"), s);
        ReadTags(root.Member("tags"), s);
        ReadTime(root.Member("time"), s);
        ReadPhysics(root.Member("physics"), s);
        ReadNavigation(root.Member("navigation"), s);
    }

  private:
    void Error(const DataNode& at, std::string message) {
        m_Errors.push_back({Content::kProjectFile, at.pointer(), std::move(message)});
    }
    void Expected(const DataNode& at, const std::string& what) {
        Error(at, "expected " + what + ", got " + at.Describe());
    }

    void ReadVersion(const DataNode& n, ProjectSettings& s) {
        if (n.IsMissing()) {
            Error(DataNode(), "\"version\" is required (the application's version string)");
        } else if (!n.IsString() || n.AsString().empty()) {
            Expected(n, "a version string");
        } else {
            s.version = n.AsString();
        }
    }

    void ReadScenes(const DataNode& n, ProjectSettings& s) {
        if (n.IsMissing()) {
            Error(DataNode(), "\"scenes\" is required (scene name -> scene file)");
            return;
        }
        if (!n.IsObject()) {
            Expected(n, "an object of scene name -> scene file");
            return;
        }
        for (const std::string& name : n.Keys()) {
            const DataNode file = n.Member(name);
            if (name.empty()) {
                Error(file, "a scene needs a name");
                continue;
            }
            if (!file.IsString()) {
                Expected(file, "a scene file path");
                continue;
            }
            const std::string path = file.AsString();
            if (std::string why = Content::CheckPath(path); !why.empty()) {
                Error(file, why);
                continue;
            }
            // Reported, but the name still goes into the table, so a baseScene that names it does
            // not cause a second error.
            if (!m_Content.Exists(path)) Error(file, "no such file \"" + path + "\"");
            s.scenes.Add(name, path);
        }
    }

    void ReadBase(const DataNode& root, ProjectSettings& s) {
        const DataNode n = root.Member("baseScene");
        if (n.IsMissing()) {
            Error(DataNode(), "\"baseScene\" is required (the scene loaded first)");
        } else if (!n.IsString()) {
            Expected(n, "a scene name");
        } else if (!s.scenes.ContainsKey(n.AsString()) && root.Member("scenes").IsObject()) {
            // Reached only when "scenes" is an object; if it is missing or of another type,
            // ReadScenes has already reported that.
            Error(n, "\"" + n.AsString() + "\" is not in the scene table");
        } else {
            s.baseScene = n.AsString();
        }
    }

    // Handles one slot for both forms of the layer table. seen holds the names used so far:
    // NameToLayer returns the first match, so a second slot of the same name could not be found by
    // it.
    void SetLayer(const DataNode& at, int index, const DataNode& name, ProjectSettings& s,
                  std::set<std::string>& seen) {
        if (!name.IsString()) {
            Expected(name, "a layer name");
            return;
        }
        const std::string text = name.AsString();
        if (text.empty()) return;  // an unnamed slot
        if (index < 0 || index >= ProjectSettings::kLayerCount) {
            Error(at, "layer index out of range (0 to 31)");
            return;
        }
        if (!seen.insert(text).second) {
            Error(name, "layer name \"" + text + "\" used twice");
            return;
        }
        s.layers[static_cast<size_t>(index)] = text;
    }

    void ReadLayers(const DataNode& n, ProjectSettings& s) {
        if (n.IsMissing()) return;
        // The project's table replaces the one s came with as a whole; it is not merged slot by
        // slot.
        s.layers.fill(std::string());
        std::set<std::string> seen;
        if (n.IsArray()) {
            if (n.Size() > ProjectSettings::kLayerCount)
                Error(n, "at most 32 layers");
            else
                for (size_t i = 0; i < n.Size(); ++i)
                    SetLayer(n[i], static_cast<int>(i), n[i], s, seen);
        } else if (n.IsObject()) {
            for (const std::string& key : n.Keys()) {
                const DataNode name = n.Member(key);
                int index = -1;
                // Digits only and at most two of them, so std::stoi can neither throw nor
                // overflow. "7" gives 7 and "32" gives 32, which the range test below refuses;
                // "-1", "100" and an empty key leave index at -1 and fail the same test.
                if (!key.empty() && key.size() <= 2 &&
                    std::all_of(key.begin(), key.end(),
                                [](char c) { return c >= '0' && c <= '9'; }))
                    index = std::stoi(key);
                if (index < 0 || index >= ProjectSettings::kLayerCount) {
                    Error(name, "layer index \"" + key + "\" is not a number from 0 to 31");
                    continue;
                }
                SetLayer(name, index, name, s, seen);
            }
        } else {
            Expected(n, "layers as an object of index -> name or an array of names");
            return;
        }
        if (s.layers[0].empty()) s.layers[0] = "Default";
    }

    void ReadTags(const DataNode& n, ProjectSettings& s) {
        if (n.IsMissing()) return;
        if (!n.IsArray()) {
            Expected(n, "an array of tag names");
            return;
        }
        // Emptied first, so the HasTag test below finds only repeats within this file, not the
        // tags s came with.
        s.tags.clear();
        for (size_t i = 0; i < n.Size(); ++i) {
            const DataNode t = n[i];
            if (!t.IsString() || t.AsString().empty()) {
                Expected(t, "a tag name");
                continue;
            }
            if (s.HasTag(t.AsString())) {
                Error(t, "tag \"" + t.AsString() + "\" declared twice");
                continue;
            }
            s.tags.push_back(t.AsString());
        }
        // Every object has a tag, so the default one always exists.
        if (!s.HasTag("Untagged")) s.tags.insert(s.tags.begin(), "Untagged");
    }

    // A number from `lo` to `hi` (above `lo` when `loOpen`).
    bool ReadNumber(const DataNode& n, double lo, bool loOpen, double hi, float& out) {
        // The comparisons are negated as a whole, so a NaN, for which they are false, is refused.
        // out is written only on success and otherwise keeps its old value. With lo 0, hi 10 and
        // loOpen set, 0 is refused and 10 accepted.
        const double v = n.AsDouble();
        if (!n.IsNumber() || !(loOpen ? v > lo : v >= lo) || !(v <= hi)) {
            Expected(n, std::string("a number ") + (loOpen ? "above " : "from ") +
                            format::General(lo) + (loOpen ? " and up to " : " to ") +
                            format::General(hi));
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }

    void ReadTime(const DataNode& n, ProjectSettings& s) {
        if (n.IsMissing()) return;
        if (!n.IsObject()) {
            Expected(n, "an object of time settings");
            return;
        }
        for (const std::string& key : n.Keys()) {
            const DataNode v = n.Member(key);
            // Steps from a tenth of a millisecond to a second: a step of 1e-30 s or a frame of
            // 1e9 s would freeze or skip the whole game.
            if (key == "fixedDeltaTime") {
                ReadNumber(v, 1e-4, false, 1, s.fixedDeltaTime);
            } else if (key == "frameTime") {
                ReadNumber(v, 1e-4, false, 1, s.frameTime);
            } else if (key == "maxFixedSteps") {
                // Range-checked in 64 bits before the cast, so a large number cannot wrap into an
                // accepted one: 4294967297 would become 1.
                int64_t steps = 0;
                if (!v.GetInt64(steps) || steps < 1 || steps > 1000)
                    Expected(v, "a whole number from 1 to 1000");
                else
                    s.maxFixedSteps = static_cast<int>(steps);
            } else {
                Error(v, "unknown time setting \"" + key +
                             "\" (fixedDeltaTime, frameTime, maxFixedSteps)");
            }
        }
    }

    // "physics": {"ignoreLayerCollisions": [["Enemy", "Enemy"], ...]}, by layer name.
    void ReadPhysics(const DataNode& n, ProjectSettings& s) {
        if (n.IsMissing()) return;
        if (!n.IsObject()) {
            Expected(n, "an object of physics settings");
            return;
        }
        for (const std::string& key : n.Keys())
            if (key != "ignoreLayerCollisions")
                Error(n.Member(key),
                      "unknown physics setting \"" + key + "\" (ignoreLayerCollisions)");
        const DataNode pairs = n.Member("ignoreLayerCollisions");
        if (pairs.IsMissing()) return;
        if (!pairs.IsArray()) {
            Expected(pairs, "an array of layer-name pairs");
            return;
        }
        for (size_t i = 0; i < pairs.Size(); ++i) {
            const DataNode p = pairs[i];
            if (!p.IsArray() || p.Size() != 2) {
                Expected(p, "a pair of layer names");
                continue;
            }
            // -1 marks a name that was not resolved. Both names are looked up before the pair is
            // judged, so two wrong names give two errors, and the pair is stored only when both
            // are known.
            int layer[2] = {-1, -1};
            for (size_t k = 0; k < 2; ++k) {
                const DataNode name = p[k];
                if (name.IsString()) layer[k] = s.NameToLayer(name.AsString());
                if (layer[k] < 0) Expected(name, "the name of a declared layer");
            }
            if (layer[0] >= 0 && layer[1] >= 0)
                s.ignoredLayerCollisions.emplace_back(layer[0], layer[1]);
        }
    }

    void ReadNavigation(const DataNode& n, ProjectSettings& s) {
        if (n.IsMissing()) return;
        if (!n.IsObject()) {
            Expected(n, "an object of navigation settings");
            return;
        }
        NavigationSettings& nav = s.navigation;
        for (const std::string& key : n.Keys()) {
            const DataNode v = n.Member(key);
            // Metres of a walker's size and step, degrees of a walkable slope.
            if (key == "agentRadius") {
                // The lower limit is open for radius and height, so 0 is refused; climb and slope
                // accept it.
                ReadNumber(v, 0, true, 10, nav.agentRadius);
            } else if (key == "agentHeight") {
                ReadNumber(v, 0, true, 20, nav.agentHeight);
            } else if (key == "agentClimb") {
                ReadNumber(v, 0, false, 10, nav.agentClimb);
            } else if (key == "agentSlope") {
                ReadNumber(v, 0, false, 90, nav.agentSlope);
            } else {
                Error(v, "unknown navigation setting \"" + key +
                             "\" (agentRadius, agentHeight, agentClimb, agentSlope)");
            }
        }
    }

    const Content& m_Content;
    LoadErrors& m_Errors;
};

}  // namespace

Content::Content(std::string root, ProjectSettings settings)
    : m_Root(std::move(root)), m_Settings(std::move(settings)) {}

std::shared_ptr<const Content> Content::Open(const std::string& root, LoadErrors& errors) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        errors.push_back({root, "", "not a content directory"});
        return nullptr;
    }
    // Made before the settings are known, because Read and the reader's scene file checks need a
    // Content with a root. It is not const yet, so the reader can write into m_Settings.
    auto content = std::make_shared<Content>(root, ProjectSettings());
    std::string text, why;
    if (!content->Read(kProjectFile, text, why)) {
        errors.push_back({kProjectFile, "", "cannot read the project settings: " + why});
        return nullptr;
    }
    // The caller's list may already hold errors, so failure is judged by its growth, not by
    // whether it is empty. This relies on Parse adding an entry when it fails.
    const size_t before = errors.size();
    JsonDocument doc;
    if (doc.Parse(text, kProjectFile, errors)) {
        SettingsReader reader(*content, errors);
        reader.Read(doc.root(), content->m_Settings);
    }
    if (errors.size() != before) return nullptr;
    return content;
}

// Returns an empty string for an acceptable path, else the reason. It never touches the disk, so
// it says nothing of whether the file exists.
std::string Content::CheckPath(std::string_view path) {
    const std::string quoted = "\"" + std::string(path) + "\"";
    if (path.empty()) return "empty content path";
    if (path.front() == '/' || path.front() == '\\' ||
        (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))))
        return "absolute paths are not allowed (paths are relative to the content root): " + quoted;
    // A NUL would end the name early in C calls such as open, which would then see a different
    // path from the one checked.
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return "content paths use forward slashes only: " + quoted;
    size_t start = 0;
    // start may equal the size, so a trailing slash is caught: for "a/" the second round starts at
    // 2, gets an empty segment and refuses the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") return "paths must not contain \"..\": " + quoted;
        if (segment.empty() || segment == ".")
            return "not a clean content path (empty or \".\" part): " + quoted;
        start = end + 1;
    }
    return {};
}

// Gives the real location of a content file, or an empty path with the reason in why.
fs::path Content::Resolve(const std::string& path, std::string& why) const {
    if (std::string bad = CheckPath(path); !bad.empty()) {
        why = bad;
        return {};
    }
    std::error_code ec;
    // The root may itself be relative or reached through a link, so it too is made canonical
    // before the comparison below.
    const fs::path base = fs::canonical(fs::path(m_Root), ec);
    if (ec) {
        why = "the content root cannot be read";
        return {};
    }
    // Canonical: every link on the way is followed, so a link that leads out is seen here.
    const fs::path full = fs::weakly_canonical(base / path, ec);
    if (ec) {
        why = "the path cannot be resolved";
        return {};
    }
    // Compared part by part, not as text: with a root of /data/game, the path /data/game2/x begins
    // with the same characters but differs in its third part, and is refused.
    auto b = base.begin(), f = full.begin();
    for (; b != base.end(); ++b, ++f)
        if (f == full.end() || *b != *f) {
            why = "the path leads outside the content root";
            return {};
        }
    const fs::file_status status = fs::status(full, ec);
    if (!fs::exists(status)) {
        // A mistyped name is most likely one of its folder's files.
        const size_t slash = path.rfind('/');
        // For "scenes/a.json" the candidates come from "scenes"; without a slash they come from
        // the whole root. A folder that does not exist yields none.
        why = "no such file" +
              DidYouMean(path, List(slash == std::string::npos ? "" : path.substr(0, slash)));
        return {};
    }
    if (!fs::is_regular_file(status)) {
        why = "not a file";
        return {};
    }
    return full;
}

// Reads the whole file as bytes. When the file cannot be opened text is left alone, but after a
// failed read it holds the part that arrived, so use it only on true.
bool Content::Read(const std::string& path, std::string& text, std::string& why) const {
    const fs::path full = Resolve(path, why);
    if (full.empty()) return false;
    // The resolved path has no links left: one swapped in since is refused, and a file that
    // turned into a pipe or device is not waited on.
    const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    // The type is asked of the open descriptor, not of the path, so it describes the very file
    // that is read below.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        why = "cannot open the file";
        return false;
    }
    text.clear();
    // The size only guides the allocation; the loop reads to the actual end, even if the file has
    // grown since.
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    // n still holds the result of the last read: 0 at the end of the file, negative on an error.
    if (n < 0) {
        why = "cannot read the file";
        return false;
    }
    return true;
}

// True only for a regular file inside the root; a folder or a path that CheckPath refuses gives
// false.
bool Content::Exists(const std::string& path) const {
    std::string why;
    return !Resolve(path, why).empty();
}

// Finds the .json files below folder at any depth. The results are relative to the root, not to
// folder, so they can be passed to Read as they are. A missing folder gives an empty list.
std::vector<std::string> Content::List(const std::string& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path base = fs::path(m_Root);
    const fs::path start = folder.empty() ? base : base / folder;
    if (!fs::is_directory(start, ec)) return out;
    // increment(ec) reports an error instead of throwing, and the loop then ends with what it has
    // found. On success it resets ec, so an error the body met on one entry does not stop the
    // walk.
    for (auto it = fs::recursive_directory_iterator(start, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // fs::relative follows links, so a link to a file outside the root gives a path that
        // starts with ".." and CheckPath drops it on the next line.
        const std::string rel = fs::relative(it->path(), base, ec).generic_string();
        if (!ec && CheckPath(rel).empty()) out.push_back(rel);
    }
    // Directory iteration has no specified order; sorting makes the list the same for the same
    // files.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace platform
