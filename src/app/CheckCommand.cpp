#include "app/CheckCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/CliSupport.h"
#include "app/LevelScenes.h"
#include "app/SceneChecks.h"
#include "platform/data/Json.h"
#include "platform/data/JsonDocument.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentCheck.h"

#ifndef GATEHOLD_CONTENT_DIR
#define GATEHOLD_CONTENT_DIR "content"
#endif

namespace {

namespace fs = std::filesystem;

struct CheckArgs {
    std::string dir = GATEHOLD_CONTENT_DIR;
    std::string format = "text";
    bool strict = false;  // warnings fail the check too
};

// Where an error is, in the words of the content: the object's path from its scene root (or
// template root) and the component, from the pointer into the file.
struct Whereabouts {
    std::string object;     // "Gate/Door"; "" when the pointer is in no object
    std::string component;  // "DoorManager"; "" when it is in no component
    std::string Text() const { return component.empty() ? object : object + ":" + component; }
};

std::vector<std::string> PointerTokens(const std::string& pointer) {
    std::vector<std::string> tokens;
    if (pointer.empty()) return tokens;
    std::string token;
    for (size_t i = 1; i <= pointer.size(); ++i) {
        if (i == pointer.size() || pointer[i] == '/') {
            tokens.push_back(token);
            token.clear();
        } else if (pointer[i] == '~' && i + 1 < pointer.size()) {
            token += pointer[++i] == '1' ? '/' : '~';
        } else {
            token += pointer[i];
        }
    }
    return tokens;
}

// An array element by its pointer token, or a missing node.
platform::DataNode Element(const platform::DataNode& array, const std::string& token) {
    if (token.empty() || token.find_first_not_of("0123456789") != std::string::npos) return {};
    return array[static_cast<size_t>(std::stoul(token))];
}

Whereabouts Locate(const platform::DataNode& root, bool scene, const std::string& pointer) {
    const std::vector<std::string> t = PointerTokens(pointer);
    size_t i = 0;
    platform::DataNode object = root;
    if (scene) {
        if (t.size() < 2 || t[0] != "objects") return {};
        object = Element(root.Member("objects"), t[1]);
        i = 2;
    }
    if (!object.IsObject()) return {};
    auto name = [](const platform::DataNode& o) {
        const platform::DataNode n = o.Member("name");
        return n.IsString() ? n.AsString() : std::string("?");
    };
    Whereabouts at{name(object), {}};
    while (i + 1 < t.size()) {
        if (t[i] == "children") {
            const platform::DataNode child = Element(object.Member("children"), t[i + 1]);
            if (!child.IsObject()) break;
            object = child;
            at.object += "/" + name(object);
            i += 2;
        } else {
            if (t[i] == "components") {
                const platform::DataNode type =
                    Element(object.Member("components"), t[i + 1]).Member("type");
                if (type.IsString()) at.component = type.AsString();
            }
            break;
        }
    }
    return at;
}

// The files errors name, each parsed once, to tell where in them an error is.
class Locator {
  public:
    // Files are read through the content (never from outside its root); without one, errors are
    // left unlocated.
    Locator(fs::path root, const platform::Content* content)
        : m_Root(std::move(root)), m_Content(content) {}

    Whereabouts Find(const platform::LoadError& e) {
        const bool scene = IsScene(e.file);
        if (!scene && e.file.rfind("prefabs/", 0) != 0) return {};
        auto [it, added] = m_Docs.try_emplace(e.file);
        if (added) {
            std::string text, why;
            platform::LoadErrors ignored;
            if (!m_Content || !m_Content->Read(e.file, text, why) ||
                !it->second.Parse(text, e.file, ignored))
                it->second = {};
        }
        return Locate(it->second.root(), scene, e.pointer);
    }

    // The file as the user would name it from where the command runs: relative to the working
    // directory when below it, else absolute. Labels that are no file stay as they are.
    std::string Shown(const std::string& file) const {
        std::error_code ec;
        const fs::path full = fs::absolute(m_Root / file, ec).lexically_normal();
        if (ec || file.empty() || fs::path(file).is_absolute() || !fs::exists(full, ec))
            return file;
        const fs::path rel = full.lexically_proximate(fs::current_path(ec));
        if (ec || rel.empty() || *rel.begin() == "..") return full.string();
        return rel.generic_string();
    }

  private:
    bool IsScene(const std::string& file) const {
        if (file.rfind("scenes/", 0) == 0) return true;
        if (!m_Content) return false;
        for (const auto& [name, path] : m_Content->settings().scenes)
            if (path == file) return true;
        return false;
    }

    fs::path m_Root;
    const platform::Content* m_Content;
    std::map<std::string, platform::JsonDocument> m_Docs;
};

int Text(const platform::ContentCheckResult& result, Locator& locator, bool strict,
         std::ostream& out) {
    platform::ContentCheckResult shown = result;
    for (platform::LoadErrors* list : {&shown.errors, &shown.warnings})
        for (platform::LoadError& e : *list) {
            const std::string at = locator.Find(e).Text();
            if (!at.empty()) e.message += " (in " + at + ")";
            e.file = locator.Shown(e.file);
        }
    return platform::ReportContentCheck(shown, out, strict);
}

int Json(const platform::ContentCheckResult& result, Locator& locator, bool strict,
         std::ostream& out) {
    using platform::JsonValue;
    auto list = [&](const platform::LoadErrors& errors) {
        JsonValue a = JsonValue::Array();
        for (const platform::LoadError& e : errors) {
            const Whereabouts at = locator.Find(e);
            JsonValue o = JsonValue::Object();
            o.Set("file", locator.Shown(e.file));
            o.Set("pointer", e.pointer.empty() ? std::string("/") : e.pointer);
            o.Set("object", at.object.empty() ? JsonValue() : JsonValue(at.object));
            o.Set("component", at.component.empty() ? JsonValue() : JsonValue(at.component));
            o.Set("message", e.message);
            a.Append(std::move(o));
        }
        return a;
    };
    const bool ok = result.ok() && !(strict && !result.warnings.empty());
    JsonValue report = JsonValue::Object();
    report.Set("ok", ok);
    report.Set("scenes", result.scenes);
    report.Set("templates", result.templates);
    report.Set("records", result.records);
    report.Set("errors", list(result.errors));
    report.Set("warnings", list(result.warnings));
    out << report.Dump() << '\n';
    return ok ? 0 : 1;
}

// The loaders check each file on its own; a wave record's spawner names can only be checked
// against the level scenes that play it, an interaction point's logic against the other
// components of its object, level tags and pool IDs across the scenes that load together, the
// path network from each spawner, and references against the root names of the scene they reach
// (warnings), and a teleport point's place against its scene's walkable ground.
int Check(const CheckArgs& a, std::ostream& out) {
    platform::ContentCheckResult result = platform::CheckContent(a.dir, &app::CheckSceneObjects);
    platform::LoadErrors ignored;
    auto content = platform::Content::Open(a.dir, ignored);
    if (content) {
        const auto levels = app::FindLevelScenes(*content);
        auto add = [&](platform::LoadErrors found) {
            for (platform::LoadError& e : found)
                if (std::find(result.errors.begin(), result.errors.end(), e) == result.errors.end())
                    result.errors.push_back(std::move(e));
        };
        add(app::CheckWaveSpawners(*content, levels));
        add(app::CheckTargetPoints(*content));
        add(app::CheckSelectors(*content));
        add(app::CheckLockKeys(*content));
        add(app::CheckLevelTags(levels));
        add(app::CheckPoolIds(*content));
        add(app::CheckPathNetworks(*content, levels));
        add(app::CheckTutorials(*content));
        for (platform::LoadError& w : app::CheckRootNames(*content))
            result.warnings.push_back(std::move(w));
    }
    Locator locator(a.dir, content.get());
    return a.format == "json" ? Json(result, locator, a.strict, out)
                              : Text(result, locator, a.strict, out);
}

}  // namespace

void AddCheckCommand(CLI::App& root, int& exitCode, std::ostream& out, std::ostream& err) {
    auto args = std::make_shared<CheckArgs>();
    CLI::App* cmd = root.add_subcommand(
        "check",
        "Validate all content: every scene, template and record; exit 1 on any error "
        "(warnings fail only with --strict)");
    cmd->add_option("DIR", args->dir, "Content directory (default: the built-in content)");
    cmd->add_option("--format", args->format, "text (one error a line) or json (one object)")
        ->check(app::OneOf({"text", "json"}));
    cmd->add_flag("--strict", args->strict, "Fail (exit 1) on warnings as well as on errors");
    cmd->callback([args, &exitCode, &out, &err] {
        std::error_code ec;
        if (!fs::is_directory(args->dir, ec)) {
            err << "check: not a directory: " << args->dir << "\n";
            exitCode = 2;
            return;
        }
        exitCode = Check(*args, out);
    });
}
