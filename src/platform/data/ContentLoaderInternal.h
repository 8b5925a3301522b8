// The content loader's shared state: the session, one file being read, and the small helpers of
// its parts (ContentLoader.cpp: the codecs' view, references and the session; ContentObjects.cpp;
// ContentOverrides.cpp; ContentRecords.cpp: templates and records). Loader-internal.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/ContentLoader.h"
#include "platform/data/DataNode.h"
#include "platform/data/LoadContext.h"
#include "platform/data/OrderedMap.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"

namespace platform {

namespace loader {

inline const ProjectSettings& DefaultSettings() {
    static const ProjectSettings settings;
    return settings;
}

inline std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

template <class Names>
bool IsOneOf(const std::string& key, const Names& names) {
    return std::find(std::begin(names), std::end(names), key) != std::end(names);
}

template <class Names>
std::string NameList(const Names& names) {
    std::string out;
    for (auto n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

inline constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                                   "position", "rotation", "scale",    "components",
                                                   "children", "prefab",   "overrides"};
inline constexpr std::string_view kPropertyKeys[] = {"name",     "tag",      "layer", "active",
                                                     "position", "rotation", "scale"};
// Scenery marked static (projectiles do not stick into it); accepted on objects and in
// overrides, and left out of the member lists the errors show, which name the common members.
inline constexpr std::string_view kStaticKey = "static";

// Files a load may be inside at once (a template holding a template holding a record...): each
// costs the loader's recursion a few frames, and a chain of thousands would overflow its stack.
inline constexpr size_t kMaxFileNesting = 32;

}  // namespace loader

// ---------------------------------------------------------------------------------------------
// Session state

struct LoadSession::State {
    struct Frame {
        std::string path;
        bool isTemplate = false;
        GameObject* root = nullptr;  // a template's root as soon as it exists
        LoadErrors errors;           // everything reported while this file loads
    };

    LoadEnvironment env;
    LoadErrors errors;
    LoadErrors tolerated;  // also in `errors`, never in a frame's: they fail no file
    LoadErrors warnings;   // in no other list: they fail nothing
    size_t hardErrors = 0;
    std::vector<Frame> stack;
    // Templates first loaded by this session wait here until the commit.
    Scene staging{"<loading templates>", true};
    OrderedMap<std::string, GameObject*> newTemplates;
    OrderedMap<std::string, RecordLibrary::Entry> newRecords;
    std::vector<std::pair<std::string, LoadErrors>> templateFailures, recordFailures;

    explicit State(LoadEnvironment e) : env(std::move(e)) { staging.SetLoadedInternal(false); }

    const ProjectSettings& settings() const {
        return env.content ? env.content->settings() : loader::DefaultSettings();
    }

    static void AddOnce(LoadErrors& list, const LoadError& e) {
        if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
    }
    void Report(const LoadError& e) {
        ++hardErrors;
        AddOnce(errors, e);
        for (Frame& f : stack)
            AddOnce(f.errors, e);
    }
    // A file that already failed (in an earlier load, or earlier in this one) reports its errors
    // again instead of being read twice. True when it had failed.
    bool ReportKnownFailure(const LoadErrors* stored,
                            const std::vector<std::pair<std::string, LoadErrors>>& failures,
                            const std::string& path) {
        const LoadErrors* failed = stored;
        for (const auto& [p, errs] : failures)
            if (!failed && p == path) failed = &errs;
        if (!failed) return false;
        for (const LoadError& e : *failed)
            Report(e);
        return true;
    }
    void ReportTolerated(const LoadError& e) {
        AddOnce(errors, e);
        AddOnce(tolerated, e);
    }
    void ReportWarning(const LoadError& e) { AddOnce(warnings, e); }

    bool TooDeep() const { return stack.size() >= loader::kMaxFileNesting; }
    // Every file being read, outermost first, then `path`.
    std::string FileChain(const std::string& path) const {
        std::string chain;
        for (const Frame& f : stack)
            chain += f.path + " -> ";
        return chain + path;
    }

    std::string Chain(const std::string& path, bool templates) const {
        std::string chain;
        bool on = false;
        for (const Frame& f : stack) {
            if (f.isTemplate != templates) continue;
            if (f.path == path) on = true;
            if (on) chain += f.path + " -> ";
        }
        return chain + path;
    }

    GameObject* LoadTemplate(LoadContext::Impl& from, const DataNode& at, const std::string& path,
                             bool inclusion);
    std::shared_ptr<void> LoadRecord(LoadContext::Impl* from, const DataNode& at,
                                     const std::string& path, const TypeInfo* type,
                                     const TypeInfo** loadedType);
    GameObject* ReadTemplate(const std::string& path, const std::string& text);
    std::shared_ptr<void> ReadRecord(const std::string& path, const std::string& text,
                                     const TypeInfo* expected, const TypeInfo** loadedType);
};

// ---------------------------------------------------------------------------------------------
// One file being read

struct LoadContext::Impl {
    enum class Scope { Scene, Template, Record };
    struct Request {
        DataNode at;
        std::string path;
        LoadContext::ObjectAssign assign;
    };

    LoadSession::State& session;
    std::string file;
    Scope scope;
    Scene* scene = nullptr;  // Scene scope: the scene being read
    std::string sceneName;
    GameObject* root = nullptr;  // Template scope
    std::vector<Request> requests;
    LoadContext pub{*this};  // the view codecs get; stable until the file is done

    Impl(LoadSession::State& s, std::string f, Scope sc)
        : session(s), file(std::move(f)), scope(sc) {}

    void Error(const DataNode& at, std::string message) {
        session.Report({file, at.pointer(), std::move(message)});
    }
    void Tolerated(const DataNode& at, std::string message) {
        session.ReportTolerated({file, at.pointer(), std::move(message)});
    }
    void Warning(const DataNode& at, std::string message) {
        session.ReportWarning({file, at.pointer(), std::move(message)});
    }
    void Expected(const DataNode& at, std::string_view what) {
        Error(at, "expected " + std::string(what) + ", got " + at.Describe());
    }

    std::vector<const GameObject*> placeholders;  // stand-ins for instances whose template failed

    GameObject* FindPath(const std::string& path, std::string& why);
    GameObject* Lookup(const std::string& path);
    bool BehindPlaceholder(const std::string& path);
    void ResolveRequests();
    void LoadFields(const TypeInfo& type, void* object, const DataNode& node,
                    std::initializer_list<std::string_view> reserved);

    GameObject* ReadObject(const DataNode& node, Transform* parent, Scene& into);
    void ReadProperties(const DataNode& node, GameObject& go);
    void ReadComponents(const DataNode& node, GameObject& go);
    void ReadOverrides(const DataNode& node, GameObject& instance, const std::string& prefab);
};

}  // namespace platform
