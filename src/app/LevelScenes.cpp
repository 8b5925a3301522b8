#include "app/LevelScenes.h"

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

#include "hub/Selector.h"
#include "hub/VRSimpleButton.h"
#include "interaction/TargetPointLogic.h"
#include "platform/data/Json.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/TypeInfo.h"
#include "platform/scene/Content.h"

namespace app {

namespace {

bool ReadDocument(const platform::Content& content, const std::string& file,
                  platform::JsonDocument& doc, platform::LoadErrors* errors = nullptr) {
    std::string text, why;
    if (!content.Read(file, text, why)) {
        if (errors) errors->push_back({file, "", "cannot read: " + why});
        return false;
    }
    platform::LoadErrors parseErrors;
    const bool parsed = doc.Parse(text, file, parseErrors);
    if (errors) errors->insert(errors->end(), parseErrors.begin(), parseErrors.end());
    return parsed;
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
                level.director = id.IsMissing() ? component.pointer() : id.pointer();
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

// Calls `visit(component)`, or `visit(component, objectPath)` ("Path/Join"), for every component
// of `objects` and their children.
template <typename Visit>
void EachComponent(const platform::DataNode& objects, const Visit& visit,
                   const std::string& parent = "") {
    for (size_t i = 0; i < objects.Size(); ++i) {
        const std::string path = parent + objects[i].Member("name").AsString();
        const platform::DataNode components = objects[i].Member("components");
        for (size_t c = 0; c < components.Size(); ++c)
            if constexpr (std::is_invocable_v<Visit, const platform::DataNode&>)
                visit(components[c]);
            else
                visit(components[c], path);
        EachComponent(objects[i].Member("children"), visit, path + "/");
    }
}

// Calls `visit(file, object)` for every top-level object of the table's scenes and for the root
// of every template under prefabs/ (in path order).
template <typename Visit>
void EachSceneAndTemplate(const platform::Content& content, const Visit& visit) {
    for (const auto& [name, file] : content.settings().scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(content, file, doc)) continue;  // the content check reports it
        const platform::DataNode objects = doc.root().Member("objects");
        for (size_t i = 0; i < objects.Size(); ++i)
            visit(file, objects[i]);
    }
    for (const std::string& file : content.List("prefabs")) {
        platform::JsonDocument doc;
        if (ReadDocument(content, file, doc)) visit(file, doc.root());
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
void FindEmptySelectors(const platform::Content& content, const std::string& file,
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
            if (!found && prefab.IsString() && ReadDocument(content, prefab.AsString(), doc))
                found = Carries(doc.root().Member("components"), button);
        }
        if (!found)
            errors.push_back({file, components[c].pointer(),
                              "a Selector without a VRSimpleButton among its children: it has no "
                              "buttons to open"});
        break;
    }
    for (size_t i = 0; i < children.Size(); ++i)
        FindEmptySelectors(content, file, children[i], errors);
}

}  // namespace

std::vector<LevelScene> FindLevelScenes(const platform::Content& content,
                                        platform::LoadErrors* errors) {
    std::vector<LevelScene> levels;
    for (const auto& [name, file] : content.settings().scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(content, file, doc, errors)) continue;
        LevelScene level{name, file, "tuto", "", "", {}};
        bool hasDirector = false;
        Walk(doc.root().Member("objects"), level, hasDirector);
        if (hasDirector) levels.push_back(std::move(level));
    }
    return levels;
}

platform::LoadErrors CheckWaveSpawners(const platform::Content& content,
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
        if (!ReadDocument(content, record, doc)) continue;  // the content check reports it
        const platform::DataNode waves = doc.root().Member("m_Waves");
        for (size_t w = 0; w < waves.Size(); ++w) {
            const platform::DataNode spawners = waves[w].Member("m_Spawners");
            for (const std::string& key : spawners.Keys())
                for (const LevelScene& l : levels) {
                    if (l.levelDef != record) continue;
                    if (std::find(l.spawners.begin(), l.spawners.end(), key) != l.spawners.end())
                        continue;
                    errors.push_back({record, spawners.Member(key).pointer(),
                                      "wave " + std::to_string(w + 1) + " names spawner \"" + key +
                                          "\", which level scene " + l.scene + " (" + l.file +
                                          ") lacks; its rows never spawn there"});
                }
        }
    }
    return errors;
}

platform::LoadErrors CheckLevelTags(const std::vector<LevelScene>& levels) {
    platform::LoadErrors errors;
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (levels[j].levelID == levels[i].levelID) {
                errors.push_back({levels[i].file, levels[i].director,
                                  "level tag \"" + levels[i].levelID + "\" is the tag of scene " +
                                      levels[j].scene + " (" + levels[j].file +
                                      ") already; a level is found by its tag, so this scene "
                                      "is never played as that level"});
                break;
            }
    return errors;
}

platform::LoadErrors CheckPoolIds(const platform::Content& content) {
    const platform::ProjectSettings& settings = content.settings();
    struct PoolId {
        std::string id, file, pointer;
    };
    auto pools = [&](const std::string& file) {
        std::vector<PoolId> found;
        platform::JsonDocument doc;
        if (!ReadDocument(content, file, doc)) return found;
        EachComponent(doc.root().Member("objects"), [&](const platform::DataNode& c) {
            if (c.Member("type").AsString() != "ObjectPool") return;
            const platform::DataNode id = c.Member("PoolIndex");
            if (id.IsString() && !id.AsString().empty())
                found.push_back({id.AsString(), file, id.pointer()});
        });
        return found;
    };
    const std::string* baseFile = settings.scenes.Find(settings.baseScene);
    const std::vector<PoolId> base = baseFile ? pools(*baseFile) : std::vector<PoolId>{};
    platform::LoadErrors errors;
    // Each pool against the ones before it in its own scene, then against the base scene's.
    auto check = [&](const std::vector<PoolId>& scene, bool withBase) {
        for (size_t i = 0; i < scene.size(); ++i) {
            const PoolId* first = nullptr;
            for (size_t j = 0; j < i && !first; ++j)
                if (scene[j].id == scene[i].id) first = &scene[j];
            for (size_t j = 0; withBase && j < base.size() && !first; ++j)
                if (base[j].id == scene[i].id) first = &base[j];
            if (first)
                errors.push_back({scene[i].file, scene[i].pointer,
                                  "pool ID \"" + scene[i].id + "\" is declared already (" +
                                      first->file + ": " + first->pointer +
                                      "); the pool manager keeps the first and never hands out "
                                      "this pool's copies"});
        }
    };
    check(base, false);
    for (const auto& [name, file] : settings.scenes)
        if (name != settings.baseScene) check(pools(file), true);
    return errors;
}

platform::LoadErrors CheckTargetPoints(const platform::Content& content) {
    platform::LoadErrors errors;
    EachSceneAndTemplate(content, [&](const std::string& file, const platform::DataNode& o) {
        FindBarePoints(file, o, errors);
    });
    return errors;
}

platform::LoadErrors CheckSelectors(const platform::Content& content) {
    platform::LoadErrors errors;
    EachSceneAndTemplate(content, [&](const std::string& file, const platform::DataNode& o) {
        FindEmptySelectors(content, file, o, errors);
    });
    return errors;
}

platform::LoadErrors CheckLockKeys(const platform::Content& content) {
    std::vector<std::string> files;
    std::vector<platform::JsonDocument> scenes;
    for (const auto& [name, file] : content.settings().scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(content, file, doc)) continue;  // the content check reports it
        files.push_back(file);
        scenes.push_back(std::move(doc));
    }
    // The keys the first launch writes.
    std::vector<std::string> known;
    for (const platform::JsonDocument& doc : scenes)
        EachComponent(doc.root().Member("objects"), [&](const platform::DataNode& c) {
            if (c.Member("type").AsString() != "OnFirstGameLaunch") return;
            platform::JsonDocument setup;
            if (!ReadDocument(content, c.Member("InitialVariables").AsString(), setup)) return;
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

platform::LoadErrors CheckRootNames(const platform::Content& content) {
    const platform::ProjectSettings& settings = content.settings();
    // Every scene's root objects by name, with their pointers.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> roots;
    std::vector<std::pair<std::string, platform::JsonDocument>> scenes;
    for (const auto& [name, file] : settings.scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(content, file, doc)) continue;  // the content check reports it
        const platform::DataNode objects = doc.root().Member("objects");
        for (size_t i = 0; i < objects.Size(); ++i) {
            const platform::DataNode n = objects[i].Member("name");
            if (n.IsString()) roots[name][n.AsString()].push_back(objects[i].pointer());
        }
        scenes.emplace_back(name, std::move(doc));
    }
    platform::LoadErrors warnings;
    auto check = [&](const std::string& scene, const std::string& file,
                     const platform::DataNode& value) {
        if (!value.IsString()) return;
        std::string path = value.AsString();
        if (path.size() > 5 && path.ends_with(".json")) return;  // a template or record
        path = path.substr(0, path.find(':'));
        std::string target = scene;
        if (path.starts_with("/")) {
            const size_t slash = path.find('/', 1);
            if (slash == std::string::npos) return;
            target = path.substr(1, slash - 1);
            path = path.substr(slash + 1);
        }
        const std::string name = path.substr(0, path.find('/'));
        const auto s = roots.find(target);
        if (s == roots.end()) return;
        const auto same = s->second.find(name);
        if (same == s->second.end() || same->second.size() < 2) return;
        std::string where;
        for (const std::string& p : same->second)
            where += (where.empty() ? "" : ", ") + p;
        warnings.push_back({file, value.pointer(),
                            "reference \"" + value.AsString() + "\" names root object \"" + name +
                                "\", and " + std::to_string(same->second.size()) +
                                " root objects of scene " + target + " have that name (" + where +
                                "): it takes the first that has the path"});
    };
    for (const auto& [scene, doc] : scenes) {
        const std::string& file = *settings.scenes.Find(scene);
        EachComponent(doc.root().Member("objects"), [&](const platform::DataNode& c) {
            const platform::TypeInfo* type =
                platform::TypeRegistry::Find(c.Member("type").AsString());
            if (!type) return;
            for (const std::string& key : c.Keys()) {
                const platform::FieldBase* field = type->FindField(key);
                if (!field) continue;
                const platform::JsonValue schema = field->Schema();
                const platform::JsonValue* items = schema.Find("items");
                const platform::DataNode value = c.Member(key);
                if (schema.Find("x-gatehold-references")) {
                    check(scene, file, value);
                } else if (items && items->Find("x-gatehold-references")) {
                    for (size_t i = 0; i < value.Size(); ++i)
                        check(scene, file, value[i]);
                }
            }
        });
    }
    return warnings;
}

platform::LoadErrors CheckPathNetworks(const platform::Content& content,
                                       const std::vector<LevelScene>& levels) {
    platform::LoadErrors errors;
    for (const LevelScene& level : levels) {
        platform::JsonDocument doc;
        if (!ReadDocument(content, level.file, doc)) continue;  // the content check reports it
        // A reference within the scene, by object path: "Path/Join:Segment", "/NOVA_01/Path/Join".
        const std::string own = "/" + level.scene + "/";
        auto local = [&](const platform::DataNode& ref) {
            std::string path = ref.AsString();
            if (path.rfind(own, 0) == 0) path = path.substr(own.size());
            return path.substr(0, path.find(':'));
        };
        struct Node {
            std::string pointer;  // of its TargetSegments
            std::vector<std::string> next;
            bool ends = false;  // an end of the network can be reached from it
        };
        std::map<std::string, Node> segments;
        std::vector<std::pair<std::string, std::string>> starts;  // spawner, segment
        EachComponent(doc.root().Member("objects"), [&](const platform::DataNode& c,
                                                        const std::string& object) {
            const std::string type = c.Member("type").AsString();
            if (type == "Segment") {
                const platform::DataNode targets = c.Member("TargetSegments");
                Node& n = segments[object];
                n.pointer = targets.IsMissing() ? c.pointer() : targets.pointer();
                for (size_t i = 0; i < targets.Size(); ++i)
                    n.next.push_back(local(targets[i]));
            } else if (type == "EnemySpawner" && c.Member("_spawnSegment").IsString()) {
                starts.emplace_back(object, local(c.Member("_spawnSegment")));
            }
        });
        // Which segments lead to an end, walking back from the ends until nothing changes.
        for (bool changed = true; changed;) {
            changed = false;
            for (auto& [name, n] : segments) {
                if (n.ends) continue;
                n.ends = n.next.empty();
                for (const std::string& t : n.next) {
                    const auto it = segments.find(t);
                    n.ends = n.ends || it == segments.end() || it->second.ends;
                }
                changed = changed || n.ends;
            }
        }
        // From each spawner, the first segment of every way into a part with no end.
        std::set<std::string> told;
        auto tell = [&](const std::string& name, const std::string& spawner) {
            if (!told.insert(name).second) return;
            errors.push_back({level.file, segments[name].pointer,
                              "segment " + name + ", which the enemies of spawner " + spawner +
                                  " can walk into, leads to no end of the path network (every "
                                  "way from it comes back): enemies that take it never reach "
                                  "the gate"});
        };
        for (const auto& [spawner, start] : starts) {
            const auto first = segments.find(start);
            if (first == segments.end()) continue;  // the loader reports the reference
            if (!first->second.ends) {
                tell(start, spawner);
                continue;
            }
            std::set<std::string> seen{start};
            std::vector<std::string> open{start};
            while (!open.empty()) {
                const std::string at = open.back();
                open.pop_back();
                for (const std::string& t : segments[at].next) {
                    const auto it = segments.find(t);
                    if (it == segments.end() || !seen.insert(t).second) continue;
                    if (it->second.ends)
                        open.push_back(t);
                    else
                        tell(t, spawner);
                }
            }
        }
    }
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

platform::LoadErrors CheckTutorials(const platform::Content& content) {
    platform::LoadErrors errors;
    for (const auto& [name, file] : content.settings().scenes) {
        platform::JsonDocument doc;
        if (!ReadDocument(content, file, doc)) continue;  // the content check reports it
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
