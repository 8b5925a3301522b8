// The content loader: reads scene, template and record files into objects and structs through
// the registered field tables. Engine-layer use only (the scene manager and content checks);
// game code loads through SceneManager.
//
// Scene file:
//     { "objects": [ <object>, ... ] }
// Object:
//     { "name": "Gate", "tag": "Untagged", "layer": "Default" (or 0..31), "active": true,
//       "position": [0, 0, 0], "rotation": [0, 0, 0] (Euler degrees), "scale": [1, 1, 1],
//       "components": [ { "type": "LifeBar", "enabled": true, "<field>": <value>, ... } ],
//       "children": [ <object>, ... ] }
//   Every member is optional (name "GameObject", tag "Untagged", layer 0, active, identity pose).
// Template instance (an object made from a template, then changed):
//     { "prefab": "prefabs/enemy_small.json", "name": "Enemy 1", "position": [1, 0, 2],
//       "overrides": { "Body:EnemyDefault": { "health": 5 }, ":EnemyDefault": { ... },
//                      "Body/Head": { "active": false } },
//       "components": [ ... ], "children": [ ... ] }
//   Override keys are paths below the instance root ("" or "." for the root itself), with
//   ":Type" for a component's fields or without it for the object's own members. Members set
//   on the instance itself (name, tag, layer, active, pose) replace the template root's.
// Template file: one object, in the object format above (it may itself be an instance, which
//   makes it a variant). A template that includes itself, directly or through others, is an
//   error; a template *field* may name its own file (a spawner of copies of itself).
// Record file:
//     { "type": "WaveDefinition", "<field>": <value>, ... }
//   "type" may be left out when the file is only loaded through a field of a known record type;
//   when present it must match that type.
// References: in a scene, paths start at the scene's roots ("Gate/LifeBar"); in a template, at
//   the template's root ("Body/Head"; "." is the root). "/SCENE/path" reaches into a loaded
//   scene. ":Type" picks a component. Records cannot reference scene objects.
//
// Errors are "file: /json/pointer: message", every one of them. A load with any error leaves
// nothing behind: the scene's objects and any template or record first loaded for it are
// discarded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/data/RecordLibrary.h"
#include "platform/data/TypeInfo.h"

namespace platform {

class Content;
class GameObject;
class Scene;
class TemplateLibrary;

struct LoadEnvironment {
    const Content* content = nullptr;  // files and settings; nullptr: no files, default settings
    TemplateLibrary* templates = nullptr;
    RecordLibrary* records = nullptr;
    Scene* library = nullptr;  // where committed templates go (the engine's library scene)
    // Reachable by absolute paths besides the engine's loaded scenes (content checks keep the
    // base scene here without putting it into the world).
    std::vector<Scene*> extraScenes;
    // Tolerated faults (LoadContext::Tolerated) are logged as errors, and warnings as warnings,
    // when a load is committed; a content check, which lists them itself, has no need of the log
    // lines.
    bool logTolerated = true;
};

// One load: reads files, collects their errors and the templates and records they needed for
// the first time. Commit() keeps those; destroying the session without a commit drops them.
class LoadSession {
  public:
    explicit LoadSession(LoadEnvironment env);
    ~LoadSession();
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    // Reads a scene's objects into `staging` (a scene that is not loaded, so nothing runs).
    // `sceneName` lets absolute paths name the scene itself.
    void ReadScene(const std::string& file, std::string_view text, const std::string& sceneName,
                   Scene& staging);
    void ReadSceneFile(const std::string& file, const std::string& sceneName, Scene& staging);
    // A template file by content path (from the library when it is already loaded).
    GameObject* LoadTemplate(const std::string& path);
    // A record file by content path; `type` null: the type the file names.
    std::shared_ptr<void> LoadRecord(const std::string& path, const TypeInfo* type,
                                     const TypeInfo** loadedType = nullptr);

    // Every error, tolerated faults included, in the order found.
    const LoadErrors& errors() const;
    // Warnings (LoadContext::Warning), in the order found.
    const LoadErrors& warnings() const;
    // No errors beyond tolerated faults.
    bool ok() const;
    // Keeps the new templates and records (only when ok()); failures are kept either way.
    void Commit();

    struct State;

  private:
    std::unique_ptr<State> m_State;
};

}  // namespace platform
