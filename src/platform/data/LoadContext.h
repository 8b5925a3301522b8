// LoadContext: what a codec may ask of the loader while it reads one file.
//
// Loading is two-phase. While a file is read, every object is created and every plain value is
// set at once; object references are only requested (RequestObject) and are resolved after the
// whole file exists, in request order. Templates and records named by content paths are loaded
// on first use and shared. Codecs report problems with Error() and carry on, so one load lists
// every error; a file with any error is discarded as a whole by the caller.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/DataNode.h"
#include "platform/data/LoadError.h"

namespace platform {

class GameObject;
class TypeInfo;
struct ProjectSettings;

class LoadContext {
  public:
    struct Impl;  // the loader's side
    explicit LoadContext(Impl& impl) : m_Impl(&impl) {}

    // The content path of the file being read.
    const std::string& file() const;
    void Error(const DataNode& at, std::string message);
    // "expected <what>, got <what the node is>".
    void ExpectedError(const DataNode& at, std::string_view expected);
    // A fault the game survives (a validator repaired the value, or the game guards against it at
    // run time). The content check lists it like an error and fails; a running game keeps the
    // file and logs the fault as an error, once, when the load is committed.
    void Tolerated(const DataNode& at, std::string message);
    // Something worth a designer's look that is no fault (a value the game takes as it stands
    // but that may not mean what it seems): the content check lists it without failing, a running
    // game logs it as a warning when the load is committed.
    void Warning(const DataNode& at, std::string message);
    // Errors other than tolerated faults, so far in this load.
    bool HasErrors() const;

    // The project settings of the content (layers, tags); defaults when there is no content.
    const ProjectSettings& settings() const;

    // Requests the object at `path` ("Gate/LifeBar", "Gate/LifeBar:MeshRenderer", "/BASE/Rig"):
    // `assign` runs once every object of the file exists, with the object and the component type
    // named after ':' (nullptr when none). It returns "" on success or what is wrong with the
    // target (reported after the path). A path that names nothing is reported here.
    using ObjectAssign = std::function<std::string(GameObject& target, const TypeInfo* component)>;
    void RequestObject(const DataNode& at, const std::string& path, ObjectAssign assign);

    // The root object of a template file, loaded once and kept in the template library;
    // nullptr after reporting an error.
    GameObject* LoadTemplate(const DataNode& at, const std::string& path);
    // A record of `type` (a registered struct) read from a file, loaded once and shared;
    // nullptr after reporting an error.
    std::shared_ptr<void> LoadRecord(const DataNode& at, const std::string& path,
                                     const TypeInfo& type);

    // Reads the members of an object node into the registered fields of `object`: the pointer a
    // field of `type` expects (the Component* for components, the struct itself otherwise).
    // Members named in `reserved` are skipped; any other unknown member is an error.
    void LoadFields(const TypeInfo& type, void* object, const DataNode& node,
                    std::initializer_list<std::string_view> reserved = {});

    Impl& impl() { return *m_Impl; }

  private:
    Impl* m_Impl;
};

}  // namespace platform
