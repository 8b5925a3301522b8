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

bool ReadDocument(const std::string& root, const std::string& file, platform::JsonDocument& doc) {
    std::ifstream in(std::filesystem::path(root) / file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    platform::LoadErrors ignored;
    return doc.Parse(text.str(), file, ignored);
}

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
    static const platform::TypeInfo& logic = platform::TypeOf<TargetPointLogic>();
    const platform::DataNode components = object.Member("components");
    std::string point;  // the first TargetPoint's pointer
    bool hasLogic = false;
    for (size_t c = 0; c < components.Size(); ++c) {
        const std::string type = components[c].Member("type").AsString();
        if (type == "TargetPoint" && point.empty()) point = components[c].pointer();
        const platform::TypeInfo* info = platform::TypeRegistry::Find(type);
        hasLogic = hasLogic || (info && info->IsA(logic));
    }
    if (!point.empty() && !hasLogic)
        errors.push_back({file, point,
                          "a TargetPoint without a TargetPointLogic on its object: it can never "
                          "be pointed at"});
    const platform::DataNode children = object.Member("children");
    for (size_t i = 0; i < children.Size(); ++i)
        FindBarePoints(file, children[i], errors);
}

// Calls `visit(component)` for every component of `objects` and their children.
template <typename Visit>
void EachComponent(const platform::DataNode& objects, const Visit& visit) {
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
    std::error_code ec;
    const std::filesystem::path prefabs = std::filesystem::path(root) / "prefabs";
    std::vector<std::string> templates;
    for (auto it = std::filesystem::recursive_directory_iterator(prefabs, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            templates.push_back(std::filesystem::relative(it->path(), root).generic_string());
    std::sort(templates.begin(), templates.end());
    for (const std::string& file : templates) {
        platform::JsonDocument doc;
        if (ReadDocument(root, file, doc)) visit(file, doc.root());
    }
}

// Whether one of `components` is of `base` or derives from it.
bool Carries(const platform::DataNode& components, const platform::TypeInfo& base) {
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
        for (size_t i = 0; i < children.Size() && !found; ++i) {
            found = Carries(children[i].Member("components"), button);
            const platform::DataNode prefab = children[i].Member("prefab");
            platform::JsonDocument doc;
            if (!found && prefab.IsString() && ReadDocument(root, prefab.AsString(), doc))
                found = Carries(doc.root().Member("components"), button);
        }
        if (!found)
            errors.push_back({file, components[c].pointer(),
                              "a Selector without a VRSimpleButton among its children: it has no "
                              "buttons to open"});
        break;
    }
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
        LevelScene level{name, file, "tuto", "", {}};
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
    std::vector<std::string> files;
    std::vector<platform::JsonDocument> scenes;
    for (const auto& [name, file] : settings.scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(root, file, doc)) continue;  // the content check reports it
        files.push_back(file);
        scenes.push_back(std::move(doc));
    }
    // The keys the first launch writes.
    std::vector<std::string> known;
    for (const platform::JsonDocument& doc : scenes)
        EachComponent(doc.root().Member("objects"), [&](const platform::DataNode& c) {
            if (c.Member("type").AsString() != "OnFirstGameLaunch") return;
            platform::JsonDocument setup;
            if (!ReadDocument(root, c.Member("InitialVariables").AsString(), setup)) return;
            for (std::string& key : setup.root().Member("BoolSetup").Keys())
                known.push_back(std::move(key));
        });
    platform::LoadErrors errors;
    for (size_t i = 0; i < scenes.size(); ++i)
        EachComponent(scenes[i].root().Member("objects"), [&](const platform::DataNode& c) {
            if (c.Member("type").AsString() != "SimpleSceneLoading") return;
            const platform::DataNode always = c.Member("m_AlwaysUnlocked");
            if (always.IsBool() && always.AsBool()) return;
            const platform::DataNode key = c.Member("m_LockKey");
            const std::string name = key.IsString() ? key.AsString() : "";
            if (std::find(known.begin(), known.end(), name) != known.end()) return;
            errors.push_back({files[i], key.IsMissing() ? c.pointer() : key.pointer(),
                              "lock key \"" + name +
                                  "\" is not set by the first launch (BoolSetup): the entry "
                                  "never loads"});
        });
    return errors;
}

namespace {

// The tutorial's rules within one scene file: flags with checks, checks that watch something,
// pictograms that have a combination, voice cues whose clip exists.
void CheckTutorialObjects(const std::string& file, const platform::DataNode& objects,
                          const std::vector<std::string>& clips,
                          const std::vector<std::string>& pictos, platform::LoadErrors& errors) {
    for (size_t i = 0; i < objects.Size(); ++i) {
        const platform::DataNode object = objects[i];
        const platform::DataNode components = object.Member("components");
        std::vector<std::string> here = clips;  // clip lists of this object and its parents
        for (size_t c = 0; c < components.Size(); ++c)
            if (components[c].Member("type").AsString() == "ClipsList") {
                const platform::DataNode list = components[c].Member("Clips");
                for (size_t k = 0; k < list.Size(); ++k)
                    here.push_back(list[k].AsString());
            }
        std::string flag;  // the FlagDefinition's pointer
        bool hasCheck = false;
        for (size_t c = 0; c < components.Size(); ++c) {
            const platform::DataNode component = components[c];
            const std::string type = component.Member("type").AsString();
            if (type == "FlagDefinition") flag = component.pointer();
            if (type.rfind("FlagCheck", 0) == 0) hasCheck = true;
            auto needs = [&](const char* field) {
                const platform::DataNode ref = component.Member(field);
                if (ref.IsString() && !ref.AsString().empty()) return;
                errors.push_back({file, component.pointer(),
                                  type + " names no " + field + ": it passes without watching"});
            };
            if (type == "FlagCheckObjectGrabbed" || type == "FlagCheckGunShootAndReload")
                needs("m_HandsManager");
            if (type == "FlagCheckWeaponBought") needs("m_SwapPoint");
            if (type == "TutoSoundCuePlayer") {
                const std::string clip = component.Member("SoundToPlay").AsString();
                if (std::find(here.begin(), here.end(), clip) == here.end())
                    errors.push_back({file, component.Member("SoundToPlay").pointer(),
                                      "voice cue \"" + clip +
                                          "\" is not a clip of a ClipsList on its object or its "
                                          "parents: the cue plays another line or none"});
            }
        }
        if (!flag.empty() && !hasCheck)
            errors.push_back(
                {file, flag, "a flag without checks: it only clears when an event clears it"});
        CheckTutorialObjects(file, object.Member("children"), here, pictos, errors);
    }
}

// Every event call of `node` and below it, with the pointer of its object.
template <class Visit>
void EachCall(const platform::DataNode& node, const Visit& visit) {
    if (node.IsObject()) {
        if (node.Member("call").IsString() && node.Has("target")) visit(node);
        for (const std::string& key : node.Keys())
            EachCall(node.Member(key), visit);
    } else if (node.IsArray()) {
        for (size_t i = 0; i < node.Size(); ++i)
            EachCall(node[i], visit);
    }
}

}  // namespace

platform::LoadErrors CheckTutorials(const std::string& root,
                                    const platform::ProjectSettings& settings) {
    platform::LoadErrors errors;
    for (const auto& [name, file] : settings.scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(root, file, doc)) continue;  // the content check reports it
        const platform::DataNode objects = doc.root().Member("objects");
        // The combinations of the scene's pictogram boards: a name counts when it has one.
        std::vector<std::string> pictos;
        EachComponent(objects, [&](const platform::DataNode& c) {
            if (c.Member("type").AsString() != "TutoPictos") return;
            const platform::DataNode names = c.Member("idNames");
            const size_t combos = c.Member("combos").Size();
            for (size_t k = 0; k < names.Size() && k < combos; ++k)
                pictos.push_back(names[k].AsString());
        });
        CheckTutorialObjects(file, objects, {}, pictos, errors);
        EachCall(objects, [&](const platform::DataNode& call) {
            if (call.Member("call").AsString() != "ShowPicto") return;
            const platform::DataNode args = call.Member("args");
            const std::string picto = args.Size() > 0 ? args[0].AsString() : "";
            if (std::find(pictos.begin(), pictos.end(), picto) == pictos.end())
                errors.push_back({file, call.pointer(),
                                  "pictogram \"" + picto +
                                      "\" has no combination on the scene's board: it shows "
                                      "nothing"});
        });
    }
    return errors;
}

}  // namespace app
