/*
 * Reads the scene, template and wave record files of a content root as plain JSON and answers
 * questions about them without building a single game object. FindLevelScenes yields the list that
 * CheckWaveSpawners takes as input; the other checks open the files themselves through
 * ReadDocument. The walkers descend an object tree by its `components` and `children` members, and
 * the checks gather findings as load errors that hold a file and a JSON pointer. A file that
 * cannot be read or parsed is skipped without an error, so an empty result does not prove that the
 * content is whole.
 */
#include "app/LevelScenes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "hub/Selector.h"
#include "hub/VRSimpleButton.h"
#include "interaction/TargetPointLogic.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/TypeInfo.h"
#include "platform/scene/ProjectSettings.h"

namespace app {

namespace {

// False stands for both a file that does not open and one that does not parse. The parse errors
// are dropped, so a caller can only skip the file, not say why.
bool ReadDocument(const std::string& root, const std::string& file, platform::JsonDocument& doc) {
    std::ifstream in(std::filesystem::path(root) / file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    platform::LoadErrors ignored;
    return doc.Parse(text.str(), file, ignored);
}

// Goes depth first, an object's own components before its children, which keeps the spawner names
// in authored order. `level` and `hasDirector` are shared by the whole recursion: if a scene held
// two directors, the one visited last would decide the record.
void Walk(const platform::DataNode& objects, LevelScene& level, bool& hasDirector) {
    for (size_t i = 0; i < objects.Size(); ++i) {
        const platform::DataNode object = objects[i];
        const platform::DataNode components = object.Member("components");
        for (size_t c = 0; c < components.Size(); ++c) {
            const platform::DataNode component = components[c];
            const std::string type = component.Member("type").AsString();
            if (type == "EnemySpawner") {
                level.spawners.push_back(component.Member("SpawnerIdentifier").AsString());
            } else if (type == "WavesManagerTwo") {
                hasDirector = true;
                const platform::DataNode id = component.Member("m_LevelID");
                // Without a string here the tag that FindLevelScenes put in beforehand stays.
                if (id.IsString()) level.levelID = id.AsString();
                level.levelDef = component.Member("m_LevelDef").AsString();
            }
        }
        Walk(object.Member("children"), level, hasDirector);
    }
}

// Objects (a scene's list, or a template's root as a list of one) with a TargetPoint and no
// logic next to it.
void FindBarePoints(const std::string& file, const platform::DataNode& object,
                    platform::LoadErrors& errors) {
    // A static local, so the type is looked up on the first call and not again at each level of
    // the recursion.
    static const platform::TypeInfo& logic = platform::TypeOf<TargetPointLogic>();
    const platform::DataNode components = object.Member("components");
    std::string point;  // the first TargetPoint's pointer
    bool hasLogic = false;
    for (size_t c = 0; c < components.Size(); ++c) {
        const std::string type = components[c].Member("type").AsString();
        if (type == "TargetPoint" && point.empty()) point = components[c].pointer();
        // A type name the registry does not know gives null and counts as no logic. IsA also
        // accepts derived classes, so a subclass of TargetPointLogic is enough.
        const platform::TypeInfo* info = platform::TypeRegistry::Find(type);
        hasLogic = hasLogic || (info && info->IsA(logic));
    }
    // Judged only after the whole component list, because the logic may stand before or after the
    // point. An object with several points gives one error, at the first of them.
    if (!point.empty() && !hasLogic)
        errors.push_back({file, point,
                          "a TargetPoint without a TargetPointLogic on its object: it can never "
                          "be pointed at"});
    // Each child is judged by its own components: logic on the parent does not serve a point on
    // the child.
    const platform::DataNode children = object.Member("children");
    for (size_t i = 0; i < children.Size(); ++i)
        FindBarePoints(file, children[i], errors);
}

// Calls `visit(component)` for every component of `objects` and their children.
template <typename Visit>
void EachComponent(const platform::DataNode& objects, const Visit& visit) {
    // An object's components are visited before those of its children, and siblings in file order,
    // so errors raised from `visit` follow the layout of the file.
    for (size_t i = 0; i < objects.Size(); ++i) {
        const platform::DataNode components = objects[i].Member("components");
        for (size_t c = 0; c < components.Size(); ++c)
            visit(components[c]);
        EachComponent(objects[i].Member("children"), visit);
    }
}

// Calls `visit(file, object)` for every top-level object of the table's scenes and for the root
// of every template under prefabs/ (in path order).
template <typename Visit>
void EachSceneAndTemplate(const std::string& root, const platform::ProjectSettings& settings,
                          const Visit& visit) {
    for (const auto& [name, file] : settings.scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(root, file, doc)) continue;  // the content check reports it
        const platform::DataNode objects = doc.root().Member("objects");
        for (size_t i = 0; i < objects.Size(); ++i)
            visit(file, objects[i]);
    }
    // With an error code the iterator does not throw when prefabs/ is missing: `ec` is set, the
    // loop body is not entered and only the scenes are visited.
    std::error_code ec;
    const std::filesystem::path prefabs = std::filesystem::path(root) / "prefabs";
    std::vector<std::string> templates;
    for (auto it = std::filesystem::recursive_directory_iterator(prefabs, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            templates.push_back(std::filesystem::relative(it->path(), root).generic_string());
    // Directory iteration has no defined order; sorting makes the errors come out in the same
    // order on every machine.
    std::sort(templates.begin(), templates.end());
    for (const std::string& file : templates) {
        platform::JsonDocument doc;
        if (ReadDocument(root, file, doc)) visit(file, doc.root());
    }
}

// Whether one of `components` is of `base` or derives from it.
bool Carries(const platform::DataNode& components, const platform::TypeInfo& base) {
    // Looks at this one component list and no deeper; unknown type names are passed over.
    for (size_t c = 0; c < components.Size(); ++c) {
        const platform::TypeInfo* info =
            platform::TypeRegistry::Find(components[c].Member("type").AsString());
        if (info && info->IsA(base)) return true;
    }
    return false;
}

// Objects with a Selector none of whose children is a holographic button (its own components or,
// for a template instance, its template's root).
void FindEmptySelectors(const std::string& root, const std::string& file,
                        const platform::DataNode& object, platform::LoadErrors& errors) {
    static const platform::TypeInfo& selector = platform::TypeOf<Selector>();
    static const platform::TypeInfo& button = platform::TypeOf<VRSimpleButton>();
    const platform::DataNode components = object.Member("components");
    const platform::DataNode children = object.Member("children");
    for (size_t c = 0; c < components.Size(); ++c) {
        const platform::TypeInfo* info =
            platform::TypeRegistry::Find(components[c].Member("type").AsString());
        if (!info || !info->IsA(selector)) continue;
        bool found = false;
        // Only direct children count. A child may hold the button itself or be an instance of a
        // template, and the template file is opened only when the child's own components have no
        // button.
        for (size_t i = 0; i < children.Size() && !found; ++i) {
            found = Carries(children[i].Member("components"), button);
            const platform::DataNode prefab = children[i].Member("prefab");
            platform::JsonDocument doc;
            // Just the template's root is examined, so a button deeper inside the template does
            // not satisfy the check.
            if (!found && prefab.IsString() && ReadDocument(root, prefab.AsString(), doc))
                found = Carries(doc.root().Member("components"), button);
        }
        if (!found)
            errors.push_back({file, components[c].pointer(),
                              "a Selector without a VRSimpleButton among its children: it has no "
                              "buttons to open"});
        // A second Selector on the same object would have the same children and so the same
        // answer; one error per object is enough.
        break;
    }
    // The children may carry Selectors of their own, so the descent goes on whatever was found
    // here.
    for (size_t i = 0; i < children.Size(); ++i)
        FindEmptySelectors(root, file, children[i], errors);
}

}  // namespace

std::vector<LevelScene> FindLevelScenes(const std::string& root,
                                        const platform::ProjectSettings& settings) {
    std::vector<LevelScene> levels;
    for (const auto& [name, file] : settings.scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(root, file, doc)) continue;
        // The tag and the empty record path are starting values that Walk replaces from the
        // director's data.
        LevelScene level{name, file, "tuto", "", {}};
        // Kept apart from `levelDef`, since a director with no record still makes the scene a
        // level.
        bool hasDirector = false;
        Walk(doc.root().Member("objects"), level, hasDirector);
        if (hasDirector) levels.push_back(std::move(level));
    }
    return levels;
}

platform::LoadErrors CheckWaveSpawners(const std::string& root,
                                       const std::vector<LevelScene>& levels) {
    platform::LoadErrors errors;
    // Each record once, against every level that plays it, in scene-table order.
    std::vector<std::string> records;
    // Several levels may play one record; listing it once saves reading it again and repeating its
    // errors. Levels without a record have nothing to match.
    for (const LevelScene& l : levels)
        if (!l.levelDef.empty() &&
            std::find(records.begin(), records.end(), l.levelDef) == records.end())
            records.push_back(l.levelDef);
    for (const std::string& record : records) {
        platform::JsonDocument doc;
        if (!ReadDocument(root, record, doc)) continue;  // the content check reports it
        const platform::DataNode waves = doc.root().Member("m_Waves");
        for (size_t w = 0; w < waves.Size(); ++w) {
            const platform::DataNode spawners = waves[w].Member("m_Spawners");
            // One error per key and level. If levels A and B play the same record and its first
            // wave names a spawner that only A has, B alone is reported, as "wave 0", since the
            // number is the zero-based array index.
            for (const std::string& key : spawners.Keys())
                for (const LevelScene& l : levels) {
                    if (l.levelDef != record) continue;
                    if (std::find(l.spawners.begin(), l.spawners.end(), key) != l.spawners.end())
                        continue;
                    errors.push_back({record, spawners.Member(key).pointer(),
                                      "wave " + std::to_string(w) + " names spawner \"" + key +
                                          "\", which level scene " + l.scene + " (" + l.file +
                                          ") lacks; its rows never spawn there"});
                }
        }
    }
    return errors;
}

platform::LoadErrors CheckTargetPoints(const std::string& root,
                                       const platform::ProjectSettings& settings) {
    platform::LoadErrors errors;
    EachSceneAndTemplate(root, settings, [&](const std::string& file, const platform::DataNode& o) {
        FindBarePoints(file, o, errors);
    });
    return errors;
}

platform::LoadErrors CheckSelectors(const std::string& root,
                                    const platform::ProjectSettings& settings) {
    platform::LoadErrors errors;
    EachSceneAndTemplate(root, settings, [&](const std::string& file, const platform::DataNode& o) {
        FindEmptySelectors(root, file, o, errors);
    });
    return errors;
}

platform::LoadErrors CheckLockKeys(const std::string& root,
                                   const platform::ProjectSettings& settings) {
    // Two passes over the same scenes: the keys of all of them must be known before the first
    // entry is judged, since the first-launch component may sit in a later scene than the entry.
    // The parsed documents are therefore kept.
    std::vector<std::string> files;
    std::vector<platform::JsonDocument> scenes;
    for (const auto& [name, file] : settings.scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(root, file, doc)) continue;  // the content check reports it
        files.push_back(file);
        // Pushed in step with `files`, so scenes[i] was read from files[i]; a scene that was
        // skipped has a slot in neither.
        scenes.push_back(std::move(doc));
    }
    // The keys the first launch writes.
    std::vector<std::string> known;
    for (const platform::JsonDocument& doc : scenes)
        EachComponent(doc.root().Member("objects"), [&](const platform::DataNode& c) {
            if (c.Member("type").AsString() != "OnFirstGameLaunch") return;
            platform::JsonDocument setup;
            // A setup record that cannot be read adds no keys, so entries relying on it are
            // reported below.
            if (!ReadDocument(root, c.Member("InitialVariables").AsString(), setup)) return;
            for (std::string& key : setup.root().Member("BoolSetup").Keys())
                known.push_back(std::move(key));
        });
    platform::LoadErrors errors;
    for (size_t i = 0; i < scenes.size(); ++i)
        EachComponent(scenes[i].root().Member("objects"), [&](const platform::DataNode& c) {
            if (c.Member("type").AsString() != "SimpleSceneLoading") return;
            const platform::DataNode always = c.Member("m_AlwaysUnlocked");
            // Only a real boolean true exempts an entry; a missing or differently typed value goes
            // on to the key test.
            if (always.IsBool() && always.AsBool()) return;
            const platform::DataNode key = c.Member("m_LockKey");
            const std::string name = key.IsString() ? key.AsString() : "";
            if (std::find(known.begin(), known.end(), name) != known.end()) return;
            // With no m_LockKey there is no key node to point at, so the error falls back to the
            // component.
            errors.push_back({files[i], key.IsMissing() ? c.pointer() : key.pointer(),
                              "lock key \"" + name +
                                  "\" is not set by the first launch (BoolSetup): the entry "
                                  "never loads"});
        });
    return errors;
}

}  // namespace app
