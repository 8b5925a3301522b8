// Content fuzzing: seeded trees of broken content go through the content check and a short level
// run in this process. A tree is a copy of the shipped content with a few files broken in ways the
// check must see (cut short, a NUL byte, text after the document, nesting past the bound, a path
// out of the root, a name that names nothing, a value of the wrong kind, an unknown field, an
// index below its list) and a few values changed in ways it may or may not mind (numbers far out
// of range, members and list entries dropped or doubled). Neither the check nor the run may crash
// or open anything outside the root, each broken file is named by an error of the check, and
// nothing of the outside file is ever shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayCommand.h"
#include "platform/scene/ContentCheck.h"
#include "support/OpenWatch.h"
#include "support/Process.h"
#include "support/World.h"

namespace gatehold::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* kSecret = "FUZZ_SECRET_7341";

// A leaf or container of a file, by JSON pointer, with the member name it sits under.
struct Place {
    std::string pointer;
    std::string key;
    bool inData = false;  // under a component or a record, where every member is a field
};

void Walk(const Json& j, const std::string& at, const std::string& key, bool inData,
          const std::function<void(const Json&, const Place&)>& visit) {
    visit(j, Place{at, key, inData});
    if (j.is_object()) {
        const bool component = j.contains("type") && at.find("/components/") != std::string::npos;
        for (const auto& [k, v] : j.items())
            Walk(v, at + "/" + k, k, inData || component, visit);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            Walk(j[i], at + "/" + std::to_string(i), key, inData, visit);
    }
}

class Tree {
  public:
    Tree(const fs::path& root, const fs::path& outside, uint32_t seed)
        : m_Root(root), m_Outside(outside), m_Rng(seed) {
        fs::copy(GATEHOLD_CONTENT_DIR, root, fs::copy_options::recursive);
        // Ways out through links: a file and a folder.
        fs::create_symlink(outside / "secret.json", root / "records/escape.json");
        fs::create_directory_symlink(outside, root / "prefabs/out");
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && !entry.is_symlink() &&
                entry.path().extension() == ".json") {
                const std::string path = fs::relative(entry.path(), root).generic_string();
                m_Files[path] = Json::parse(ReadText(entry.path()));
                if (DataFile(path)) m_DataFiles.push_back(path);
            }
        for (auto& [path, json] : m_Files)
            Walk(json, "", "", IsRecord(json), [&](const Json& j, const Place& p) {
                if (p.key == "PoolIndex" && j.is_string()) m_Pools.insert(j.get<std::string>());
            });
        for (const auto& [name, file] : m_Files["project.json"]["scenes"].items())
            m_Scenes.insert(name);
    }

    // Breaks `count` files, each in one way the check must report, and changes `noise` values.
    void Break(int count, int noise) {
        for (int i = 0; i < noise; ++i)
            Noise();
        for (int tries = 0; static_cast<int>(m_Broken.size()) < count && tries < 100; ++tries)
            BreakOne();
    }
    void Write() {
        for (const auto& [path, json] : m_Files) {
            std::string text = json.dump(2);
            if (auto it = m_Text.find(path); it != m_Text.end()) text = it->second(text);
            std::ofstream(m_Root / path, std::ios::binary | std::ios::trunc) << text;
        }
    }
    const std::map<std::string, std::string>& broken() const { return m_Broken; }

  private:
    static bool IsRecord(const Json& j) { return j.is_object() && j.contains("type"); }
    bool DataFile(const std::string& path) const {
        return path.starts_with("scenes/") || path.starts_with("prefabs/") ||
               IsRecord(m_Files.at(path));
    }
    uint32_t Below(size_t n) { return n == 0 ? 0 : static_cast<uint32_t>(m_Rng() % n); }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[Below(v.size())];
    }

    // The places of a file that `want` accepts.
    std::vector<Place> Places(const std::string& path,
                              const std::function<bool(const Json&, const Place&)>& want) {
        std::vector<Place> found;
        const Json& json = m_Files[path];
        Walk(json, "", "", IsRecord(json), [&](const Json& j, const Place& p) {
            if (want(j, p)) found.push_back(p);
        });
        return found;
    }
    Json& At(const std::string& path, const std::string& pointer) {
        return m_Files[path][Json::json_pointer(pointer)];
    }

    void BreakOne() {
        const std::string path = Pick(m_DataFiles);
        if (m_Broken.count(path)) return;
        std::string what;
        switch (Below(9)) {
            case 0: {  // cut short before the closing brace
                const uint32_t cut = 1 + Below(m_Files[path].dump(2).size() - 2);
                m_Text[path] = [cut](const std::string& t) { return t.substr(0, cut); };
                what = "cut at byte " + std::to_string(cut);
                break;
            }
            case 1: {  // a NUL byte, then garbage
                const uint32_t at = Below(m_Files[path].dump(2).size());
                m_Text[path] = [at](std::string t) {
                    return t.insert(at, std::string("\0}}garbage", 10));
                };
                what = "NUL at byte " + std::to_string(at);
                break;
            }
            case 2:  // text after the document
                m_Text[path] = [](const std::string& t) { return t + "\n{\"more\": 1}"; };
                what = "text after the document";
                break;
            case 3: {  // nesting past the bound
                const auto places =
                    Places(path, [](const Json&, const Place& p) { return !p.pointer.empty(); });
                const Place& p = Pick(places);
                Json deep = 1;
                const int depth = 513 + static_cast<int>(Below(3000));
                for (int i = 0; i < depth; ++i) {
                    Json outer = i % 2 ? Json::array() : Json::object();
                    if (i % 2)
                        outer.push_back(std::move(deep));
                    else
                        outer["x"] = std::move(deep);
                    deep = std::move(outer);
                }
                At(path, p.pointer) = deep;
                what = "nested " + std::to_string(depth) + " deep at " + p.pointer;
                break;
            }
            case 4: {  // a template or record path that leaves the root
                const auto places = Places(path, [](const Json& j, const Place&) {
                    if (!j.is_string()) return false;
                    const std::string s = j.get<std::string>();
                    return s.ends_with(".json") &&
                           (s.starts_with("prefabs/") || s.starts_with("records/"));
                });
                if (places.empty()) return;
                const std::string ways[] = {
                    "../" + m_Outside.filename().string() + "/secret.json",
                    (m_Outside / "secret.json").string(),
                    "records/escape.json",
                    "prefabs/out/secret.json",
                    "prefabs/../../" + m_Outside.filename().string() + "/secret.json",
                };
                const Place& p = Pick(places);
                const std::string& way = ways[Below(std::size(ways))];
                At(path, p.pointer) = way;
                what = way + " at " + p.pointer;
                break;
            }
            case 5: {  // a pool or scene name that names nothing
                const auto places = Places(path, [&](const Json& j, const Place& p) {
                    // Layers and object names may read like pool IDs; they are none.
                    if (!j.is_string() || p.key == "PoolIndex" || p.key == "name" ||
                        p.key == "layer" || p.key == "m_LayerMask")
                        return false;
                    const std::string s = j.get<std::string>();
                    return m_Pools.count(s) || (p.key == "m_Scene" && m_Scenes.count(s));
                });
                if (places.empty()) return;
                const Place& p = Pick(places);
                At(path, p.pointer) = "Nothing_" + std::to_string(Below(1000));
                what = "a name that names nothing at " + p.pointer;
                break;
            }
            case 6: {  // a value of the wrong kind
                const auto places = Places(
                    path, [](const Json& j, const Place& p) { return p.inData && j.is_number(); });
                if (places.empty()) return;
                const Place& p = Pick(places);
                At(path, p.pointer) = Below(2) ? Json("12") : Json::object({{"v", 1}});
                what = "a number turned into something else at " + p.pointer;
                break;
            }
            case 7: {  // an unknown field
                const auto places = Places(path, [](const Json& j, const Place& p) {
                    return j.is_object() && j.contains("type") &&
                           (p.pointer.empty() ||
                            p.pointer.find("/components/") != std::string::npos);
                });
                if (places.empty()) return;
                const Place& p = Pick(places);
                At(path, p.pointer)["m_NoSuchField"] = 1;
                what = "an unknown field at " + p.pointer;
                break;
            }
            case 8: {  // an index below its list
                const auto places = Places(path, [](const Json& j, const Place& p) {
                    return p.key == "m_CurrentWaveID" && j.is_number();
                });
                if (places.empty()) return;
                const Place& p = Pick(places);
                At(path, p.pointer) = -1 - static_cast<int>(Below(100000));
                what = "a negative index at " + p.pointer;
                break;
            }
        }
        m_Broken[path] = what;
    }

    // A change the check may or may not mind.
    void Noise() {
        const std::string path = Pick(m_DataFiles);
        switch (Below(3)) {
            case 0: {  // a number far out of range
                const auto places =
                    Places(path, [](const Json& j, const Place&) { return j.is_number(); });
                if (places.empty()) return;
                const double values[] = {-1e300, 1e300, -1, 0, 1e-300, 2147483648.0, -2147483649.0};
                At(path, Pick(places).pointer) = values[Below(std::size(values))];
                break;
            }
            case 1: {  // a member or list entry dropped
                const auto places =
                    Places(path, [](const Json&, const Place& p) { return !p.pointer.empty(); });
                const std::string pointer = Pick(places).pointer;
                const Json::json_pointer at(pointer);
                Json& parent = m_Files[path][at.parent_pointer()];
                if (parent.is_object())
                    parent.erase(at.back());
                else
                    parent.erase(parent.begin() + std::stoi(at.back()));
                break;
            }
            case 2: {  // a list entry doubled
                const auto places = Places(
                    path, [](const Json& j, const Place&) { return j.is_array() && !j.empty(); });
                if (places.empty()) return;
                Json& list = At(path, Pick(places).pointer);
                list.push_back(list[Below(list.size())]);
                break;
            }
        }
    }

    fs::path m_Root, m_Outside;
    std::mt19937 m_Rng;
    std::map<std::string, Json> m_Files;
    std::vector<std::string> m_DataFiles;
    std::set<std::string> m_Pools, m_Scenes;
    std::map<std::string, std::function<std::string(const std::string&)>> m_Text;
    std::map<std::string, std::string> m_Broken;  // file: how it was broken
};

TEST(ContentFuzzTest, BrokenTreesNeverCrashNeverLeaveTheRootAndNameTheBrokenFile) {
    TempDir dir;
    const fs::path outside = dir.path() / "outside";
    fs::create_directory(outside);
    std::ofstream(outside / "secret.json")
        << R"({"type": "WaveDefinitionNXT", "m_Waves": [{"m_Spawners": {")" << kSecret
        << R"(": {}}}]})";
    OpenWatch watch(outside);
    ASSERT_TRUE(watch.ok());

    constexpr uint32_t kTrees = 16;
    for (uint32_t seed = 1; seed <= kTrees; ++seed) {
        SCOPED_TRACE("tree " + std::to_string(seed));
        const fs::path root = dir.path() / ("tree" + std::to_string(seed));
        Tree tree(root, outside, seed);
        // A quarter of the trees only have values changed, so the level gets to run.
        tree.Break(seed % 4 == 0 ? 0 : 1 + static_cast<int>(seed % 3), static_cast<int>(seed % 5));
        tree.Write();

        const platform::ContentCheckResult result = platform::CheckContent(root.string());
        std::string listed;
        for (const platform::LoadError& e : result.errors)
            listed += e.ToString() + "\n";
        for (const auto& [file, how] : tree.broken()) {
            const bool named =
                std::any_of(result.errors.begin(), result.errors.end(),
                            [&](const platform::LoadError& e) { return e.file == file; });
            EXPECT_TRUE(named) << file << " (" << how << ") is named by no error of:\n" << listed;
        }
        EXPECT_EQ(listed.find(kSecret), std::string::npos) << listed;

        PlayOptions options;
        options.level = "nova";
        options.pilot = "auto";
        options.content = root.string();
        options.seconds = tree.broken().empty() ? 30 : 6;
        options.seed = seed;
        options.freshStore = true;
        options.quiet = true;
        std::ostringstream out, err;
        const int code = RunPlay(options, {}, out, err);
        EXPECT_TRUE(code == 0 || code == 1) << code << "\n" << err.str();
        EXPECT_EQ(err.str().find(kSecret), std::string::npos) << err.str();
        EXPECT_EQ(out.str().find(kSecret), std::string::npos) << out.str();
        fs::remove_all(root);
    }
    EXPECT_EQ(watch.Opened(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gatehold::test
