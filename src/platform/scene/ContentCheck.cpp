/*
 * Runs the scenes of the table, the templates under prefabs/ and then the remaining .json files
 * through one engine's scene manager, and gathers what they report into one result. A fresh
 * LoadSession handles each scene, template or record, sharing one LoadEnvironment; it is committed
 * before its errors and warnings are collected. Scenes already checked stay alive and are listed
 * in that environment, so the order of the table matters. The report functions only print the
 * result and turn it into an exit code.
 */
#include "platform/scene/ContentCheck.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/data/ContentLoader.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/NameCheck.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace platform {

namespace {
// Keeps the first occurrence and its place in the list, so a fault met again by a later session is
// reported once.
void AddAll(LoadErrors& to, const LoadErrors& from) {
    for (const LoadError& e : from)
        if (std::find(to.begin(), to.end(), e) == to.end()) to.push_back(e);
}

// Tests for a match at index 0 only. The trailing slash in the callers' prefixes matters:
// "prefabs/" does not match "prefabs_old/a.json".
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

ContentCheckResult CheckContent(const std::string& root, const SceneRule& rule) {
    ContentCheckResult result;
    std::shared_ptr<const Content> content = Content::Open(root, result.errors);
    if (!content) return result;
    if (Engine::TryCurrent()) {
        result.errors.push_back({root, "", "the content check needs its own engine"});
        return result;
    }
    // Names that files declare for others to use (pool IDs) are checked once all is read.
    NameCheck names;
    // Must stay declared before env and checked: locals are destroyed in reverse order, so the
    // staged scenes go while their engine still exists.
    Engine engine(content->settings().ToEngineSettings());
    SceneManager& manager = engine.Service<SceneManager>();
    manager.UseContent(content);
    // Sounds first, so data naming a sound the registry lacks is reported.
    engine.Service<AudioSystem>().LoadRegistry(*content, result.errors);
    LoadEnvironment env;
    env.content = content.get();
    env.templates = &manager.templates();
    env.records = &manager.records();
    env.library = &engine.Library();
    env.logTolerated = false;  // check reports every fault itself, once

    const ProjectSettings& settings = content->settings();
    // Returns and counts the scene even when loading it gave errors, so one broken scene does not
    // keep the others from being checked.
    auto check = [&](const std::string& name, const std::string& file) {
        auto staging = std::make_unique<Scene>(name, false);
        staging->SetLoadedInternal(false);
        LoadSession session(env);
        session.ReadSceneFile(file, name, *staging);
        session.Commit();
        AddAll(result.errors, session.errors());
        AddAll(result.warnings, session.warnings());
        ++result.scenes;
        return staging;
    };
    // The base scene stays (outside the world) for the absolute paths of the others, and so does
    // each scene once checked: a scene loaded beside another one (a world scene's sub-scene) may
    // reach into it, and is listed after it in the table.
    std::vector<std::unique_ptr<Scene>> checked;
    if (const std::string* file = settings.scenes.Find(settings.baseScene)) {
        checked.push_back(check(settings.baseScene, *file));
        // The raw pointer stays valid as checked grows, since growth moves the unique_ptr and not
        // the Scene it owns.
        env.extraScenes.push_back(checked.back().get());
    }
    for (const auto& [name, file] : settings.scenes)
        if (name != settings.baseScene) {
            checked.push_back(check(name, file));
            // Runs after the commit, so the rule sees the loaded scene; the default rule is empty
            // and is skipped.
            if (rule) rule(file, *checked.back(), result.errors);
            env.extraScenes.push_back(checked.back().get());
        }

    for (const std::string& path : content->List("prefabs")) {
        LoadSession session(env);
        session.LoadTemplate(path);
        session.Commit();
        AddAll(result.errors, session.errors());
        AddAll(result.warnings, session.warnings());
    }

    std::vector<std::string> sceneFiles;
    for (const auto& [name, file] : settings.scenes)
        sceneFiles.push_back(file);
    for (const std::string& path : content->List()) {
        if (path == Content::kProjectFile || StartsWith(path, "prefabs/")) continue;
        if (std::find(sceneFiles.begin(), sceneFiles.end(), path) != sceneFiles.end()) continue;
        std::string text, why;
        if (!content->Read(path, text, why)) {
            result.errors.push_back({path, "", "cannot read: " + why});
            continue;
        }
        JsonDocument doc;
        LoadErrors parseErrors;
        const bool parsed = doc.Parse(text, path, parseErrors);
        AddAll(result.errors, parseErrors);
        // A file under scenes/ that the table does not name gets this far but is only parsed.
        // Elsewhere, a string "type" sends the file on to LoadRecord, while a file with no type,
        // or a number there, is done once it parses.
        if (!parsed || StartsWith(path, "scenes/") || !doc.root().Member("type").IsString())
            continue;
        LoadSession session(env);
        session.LoadRecord(path, nullptr);
        session.Commit();
        AddAll(result.errors, session.errors());
        AddAll(result.warnings, session.warnings());
    }
    AddAll(result.errors, names.Unresolved());
    // These totals are the sizes of the manager's stores after all passes, unlike scenes, which
    // counts calls of check.
    result.templates = static_cast<int>(manager.templates().size());
    result.records = static_cast<int>(manager.records().size());
    return result;
}

int RunContentCheck(const std::string& root, std::ostream& out) {
    return ReportContentCheck(CheckContent(root), out);
}

int ReportContentCheck(const ContentCheckResult& result, std::ostream& out, bool strict) {
    for (const LoadError& e : result.errors)
        out << e.ToString() << "\n";
    for (const LoadError& e : result.warnings)
        out << LoadError{e.file, e.pointer, "warning: " + e.message}.ToString() << "\n";
    const size_t w = result.warnings.size();
    // Carries its own leading comma so that it can end either summary line: nothing for 0, ", 1
    // warning" for 1, ", 2 warnings" for 2.
    const std::string warnings =
        w == 0 ? "" : ", " + std::to_string(w) + (w == 1 ? " warning" : " warnings");
    // With no errors and 2 warnings, a strict report prints "content check failed: 0 errors, 2
    // warnings (a strict check fails on warnings)" and returns 1; otherwise the same result
    // returns 0.
    if (!result.ok() || (strict && w > 0)) {
        out << "content check failed: " << result.errors.size()
            << (result.errors.size() == 1 ? " error" : " errors") << warnings
            << (result.ok() ? " (a strict check fails on warnings)" : "") << "\n";
        return 1;
    }
    out << "content ok: " << result.scenes << (result.scenes == 1 ? " scene, " : " scenes, ")
        << result.templates << (result.templates == 1 ? " template, " : " templates, ")
        << result.records << (result.records == 1 ? " record" : " records") << warnings << "\n";
    return 0;
}

}  // namespace platform
