/*
 * Prints what the content and the registered data types hold, and writes JSON Schemas of them for
 * editors. Each command's callback passes the shared arguments to List, Describe or Schema, and
 * stores what that returns as the exit code. All three open the content first and return 1 if that
 * fails. Where default instances of types are made, an Engine built from the content's settings
 * has to be alive first. Results go to one stream and errors to the other, so listings can be
 * piped.
 */
#include "app/ContentCommands.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CliSupport.h"
#include "app/ContentSchema.h"
#include "app/LevelScenes.h"
#include "platform/audio/SoundRegistry.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Content.h"

namespace {

using platform::JsonValue;
using platform::TypeInfo;

// One set of arguments serves all three commands; each reads only the members its own options
// fill.
struct ContentArgs {
    // Empty means the built-in content; OpenContent puts in the default.
    std::string content;
    std::string kind;  // list
    std::string type;  // describe
    std::string dir = "schemas";
};

// Gives null after printing every load error under the command's name, so a caller only has to
// test the pointer and return 1.
std::shared_ptr<const platform::Content> OpenContent(const ContentArgs& a, const char* command,
                                                     std::ostream& err) {
    platform::LoadErrors errors;
    auto content =
        platform::Content::Open(a.content.empty() ? GATEHOLD_CONTENT_DIR : a.content, errors);
    if (!content)
        for (const auto& e : errors)
            err << command << ": " << e.ToString() << '\n';
    return content;
}

// The result of Load is not looked at: the names are whatever the registry holds afterwards. If
// that is nothing, ContentSchemas leaves sound fields without a list of names rather than refusing
// every name.
std::vector<std::string> SoundNames(const platform::Content& content) {
    platform::SoundRegistry registry;
    platform::LoadErrors ignored;  // `check` reports a bad registry
    registry.Load(content, ignored);
    std::vector<std::string> names;
    for (const platform::SoundInfo& s : registry.sounds())
        names.push_back(s.name);
    return names;
}

// The record files of a content tree and the type each names: JSON objects with a "type",
// outside scenes/ and prefabs/.
std::vector<std::pair<std::string, std::string>> RecordFiles(const platform::Content& content) {
    std::vector<std::pair<std::string, std::string>> records;
    for (const std::string& path : content.List()) {
        if (path == platform::Content::kProjectFile || path.rfind("prefabs/", 0) == 0 ||
            path.rfind("scenes/", 0) == 0)
            continue;
        std::string text, why;
        // A file that cannot be read or parsed is passed over without a message, here and below,
        // so one bad file does not stop the listing of the others.
        if (!content.Read(path, text, why)) continue;
        platform::JsonDocument doc;
        platform::LoadErrors ignored;
        if (!doc.Parse(text, path, ignored)) continue;
        const platform::DataNode type = doc.root().Member("type");
        if (type.IsString()) records.emplace_back(path, type.AsString());
    }
    return records;
}

// Writes one entry a line with its columns split by tabs. The words allowed for `kind` are checked
// when the command line is parsed, which is why the last branch can take "types" for granted.
int List(const ContentArgs& a, std::ostream& out, std::ostream& err) {
    auto content = OpenContent(a, "list", err);
    if (!content) return 1;
    const platform::ProjectSettings& settings = content->settings();
    const auto levels = app::FindLevelScenes(*content);
    if (a.kind == "scenes") {
        for (const auto& [name, file] : settings.scenes) {
            // A level note replaces "base scene" when a scene is both, and the last matching level
            // wins. With no note the third column is left out together with its tab.
            std::string note = name == settings.baseScene ? "base scene" : "";
            for (const app::LevelScene& l : levels)
                if (l.scene == name) note = "level " + l.levelID;
            out << name << '\t' << file << (note.empty() ? "" : "\t" + note) << '\n';
        }
    } else if (a.kind == "levels") {
        for (const app::LevelScene& l : levels)
            out << l.levelID << '\t' << l.scene << '\t' << l.levelDef << '\n';
    } else if (a.kind == "templates") {
        for (const std::string& path : content->List("prefabs"))
            out << path << '\n';
    } else if (a.kind == "records") {
        for (const auto& [path, type] : RecordFiles(*content))
            out << path << '\t' << type << '\n';
    } else if (a.kind == "sounds") {
        platform::SoundRegistry registry;
        platform::LoadErrors errors;
        // Here the sounds are the answer itself, so unlike in SoundNames a failed load prints its
        // errors and ends with 1.
        if (!registry.Load(*content, errors)) {
            for (const auto& e : errors)
                err << "list: " << e.ToString() << '\n';
            return 1;
        }
        for (const platform::SoundInfo& s : registry.sounds()) {
            out << s.name << '\t' << platform::format::General(s.length) << " s";
            if (s.loop) out << ", loop";
            if (s.spatial) out << ", spatial";
            if (s.ignoresPause) out << ", ignores pause";
            out << '\n';
        }
    } else {  // types: telling which can be made makes one of each, so an engine must exist
        // Must stay in scope for the whole loop, since DataTypes creates and destroys instances on
        // both passes.
        platform::Engine engine(settings.ToEngineSettings());
        for (const bool components : {true, false})
            for (const TypeInfo* t : app::DataTypes(components))
                out << t->Name() << '\t' << (components ? "component" : "record or value") << '\n';
    }
    return 0;
}

// Keeps a default on one short line. With the limit of 60, a dump of 75 characters is cut to 57
// plus "...", which is 60 again. The limit must be at least 3, because the subtraction is
// unsigned.
std::string Compact(const JsonValue& v, size_t limit = 60) {
    std::string text = v.Dump();
    return text.size() <= limit ? text : text.substr(0, limit - 3) + "...";
}

// "a path to a Renderer", "DamageType (Basic, Explosive, Laser, Ulti)".
std::string Kind(const platform::FieldBase& f, const JsonValue& schema) {
    std::string kind = f.TypeName();
    if (const JsonValue* names = schema.Find("enum")) {
        std::string list;
        for (const JsonValue& n : names->items())
            if (n.isString()) list += (list.empty() ? "" : ", ") + n.AsString();
        // A list of 70 characters or more is dropped whole, leaving just the type name, so that no
        // field line grows too long.
        if (!list.empty() && list.size() < 70) kind += " (" + list + ")";
    }
    return kind;
}

int Describe(const ContentArgs& a, std::ostream& out, std::ostream& err) {
    auto content = OpenContent(a, "describe", err);
    if (!content) return 1;
    // Made before FieldsOf below, which creates a default instance of the type to read its default
    // values.
    platform::Engine engine(content->settings().ToEngineSettings());
    const TypeInfo* type = platform::TypeRegistry::Find(a.type);
    if (!type) {
        // All registered types are candidates for the suggestion, including abstract ones that
        // `list types` leaves out.
        std::vector<std::string> names;
        for (const TypeInfo* t : platform::TypeRegistry::All())
            names.push_back(t->Name());
        err << "describe: no type '" << a.type << "'" << app::DidYouMean(a.type, names)
            << " (gatehold list types)\n";
        return 2;
    }
    out << type->Name() << ": " << (type->IsComponent() ? "component" : "record or value");
    if (const TypeInfo* base = type->Base()) out << ", based on " << base->Name();
    out << '\n';
    const std::vector<app::FieldFacts> fields = app::FieldsOf(*type);
    // The longest name sets the column. With a longest name of 8, a name of 5 gets 8 + 2 - 5 = 5
    // spaces, so every kind starts two past the longest name.
    size_t width = 0;
    for (const app::FieldFacts& f : fields)
        width = std::max(width, f.field->Name().size());
    if (fields.empty()) out << "  no fields\n";
    for (const app::FieldFacts& f : fields) {
        out << "  " << f.field->Name() << std::string(width + 2 - f.field->Name().size(), ' ')
            << Kind(*f.field, f.schema);
        // Null means either that the default is null or that no instance could be made, so nothing
        // is printed for it.
        if (!f.defaultValue.isNull()) out << "; default " << Compact(f.defaultValue);
        out << '\n';
    }
    std::string methods;
    // Walks from the type up through its bases, so its own methods come first and inherited ones
    // follow.
    for (const TypeInfo* t = type; t; t = t->Base())
        for (const auto& m : t->OwnMethods())
            methods += (methods.empty() ? "" : ", ") + m->Name() + "(" + m->ArgTypeName() + ")";
    if (!methods.empty()) out << "  event lists may call: " << methods << '\n';

    // What it references, field by field; and who references it.
    std::string references;
    // A type reached through two fields is listed twice, once with each field's name.
    for (const app::FieldFacts& f : fields)
        for (const std::string& r : app::ReferencedTypes(f.schema))
            references += (references.empty() ? "" : ", ") + r + " (" + f.field->Name() + ")";
    out << "  references: " << (references.empty() ? "nothing" : references) << '\n';
    std::string referencedBy;
    for (const TypeInfo* other : platform::TypeRegistry::All()) {
        // A type that refers to itself shows up under "references" only.
        if (other == type) continue;
        other->ForEachField([&](const platform::FieldBase& f) {
            // The schema comes from the field alone, so no instance of the other type is made and
            // abstract types are searched too.
            for (const std::string& r : app::ReferencedTypes(f.Schema()))
                if (r == type->Name())
                    referencedBy +=
                        (referencedBy.empty() ? "" : ", ") + other->Name() + "." + f.Name();
        });
    }
    out << "  referenced by: " << (referencedBy.empty() ? "nothing" : referencedBy) << '\n';
    return 0;
}

int Schema(const ContentArgs& a, std::ostream& out, std::ostream& err) {
    auto content = OpenContent(a, "schema", err);
    if (!content) return 1;
    platform::Engine engine(content->settings().ToEngineSettings());
    // Everything is built in memory before the first folder or file is touched.
    const auto files = app::ContentSchemas(*content, SoundNames(*content));
    namespace fs = std::filesystem;
    const fs::path dir = a.dir;
    std::error_code ec;
    // Makes the output folder and its records/ folder in one call. Both must exist before writing,
    // because some of the names from ContentSchemas start with "records/" and ofstream makes no
    // folders. Folders that exist already are no error.
    fs::create_directories(dir / "records", ec);
    if (ec) {
        err << "schema: cannot make " << (dir / "records").string() << ": " << ec.message() << '\n';
        return 1;
    }
    auto write = [&](const fs::path& file, const std::string& text) {
        std::ofstream f(file, std::ios::out | std::ios::trunc);
        f << text << '\n';
        // Flushed before the test so that a failed write, such as on a full disk, shows in the
        // stream's state. A failed open shows there too, so one test covers both.
        f.flush();
        if (f) return true;
        err << "schema: cannot write " << file.string() << '\n';
        return false;
    };
    // Stops at the first failure; the files written before it stay.
    for (const auto& [name, schema] : files)
        if (!write(dir / name, schema.Dump())) return 1;
    // An editor maps the content's folders to the schemas with these settings.
    const fs::path root = fs::absolute(content->root());
    JsonValue map = JsonValue::Array();
    // A "*" matches within one folder and "**" at any depth. The schema names must match the keys
    // ContentSchemas uses. Records of every type share record.schema.json, which picks the
    // definition by the record's "type".
    for (const auto& [folder, schema] : {std::pair{"scenes/*.json", "scene.schema.json"},
                                         std::pair{"prefabs/**/*.json", "template.schema.json"},
                                         std::pair{"records/**/*.json", "record.schema.json"}}) {
        JsonValue entry = JsonValue::Object();
        JsonValue match = JsonValue::Array();
        match.Append((root / folder).string());
        entry.Set("fileMatch", std::move(match));
        // Like the pattern above, an absolute path, so the mapping does not depend on the folder
        // the editor was started in.
        entry.Set("url", (fs::absolute(dir) / schema).string());
        map.Append(std::move(entry));
    }
    JsonValue settings = JsonValue::Object();
    settings.Set("json.schemas", std::move(map));
    if (!write(dir / "vscode-settings.json", settings.Dump())) return 1;
    // Counts the schemas only, not the settings file.
    out << "schema: " << files.size() << " schemas in " << dir.string()
        << " (vscode-settings.json maps the content's folders to them)\n";
    return 0;
}

}  // namespace

void AddContentCommands(CLI::App& root, int& exitCode, std::ostream& out, std::ostream& err) {
    // The callbacks hold copies of this pointer, which keeps the struct alive after this function
    // returns; the options write into it while parsing. `exitCode`, `out` and `err` are captured
    // by reference, so they must outlive the parse.
    auto args = std::make_shared<ContentArgs>();
    const std::string contentHelp = "Content root (default: the built-in content)";

    CLI::App* list = root.add_subcommand("list", "List what the content holds, one a line");
    list->add_option("WHAT", args->kind, "scenes, levels, templates, records, sounds or types")
        ->required()
        ->check(app::OneOf({"scenes", "levels", "templates", "records", "sounds", "types"}));
    list->add_option("--content", args->content, contentHelp);
    list->callback([args, &exitCode, &out, &err] { exitCode = List(*args, out, err); });

    CLI::App* describe = root.add_subcommand(
        "describe", "Describe a data type: its fields, their kinds and defaults, its references");
    // Not checked against the known types while parsing: Describe looks the name up once the
    // content is open, and returns 2 with a suggestion if there is none.
    describe->add_option("TYPE", args->type, "A component or record type (gatehold list types)")
        ->required();
    describe->add_option("--content", args->content, contentHelp);
    describe->callback([args, &exitCode, &out, &err] { exitCode = Describe(*args, out, err); });

    CLI::App* schema = root.add_subcommand(
        "schema", "Write JSON Schemas of scenes, templates and records, for editors");
    // Left out, it keeps the struct's initial value.
    schema->add_option("DIR", args->dir, "Folder to write them to (default: schemas)");
    schema->add_option("--content", args->content, contentHelp);
    schema->callback([args, &exitCode, &out, &err] { exitCode = Schema(*args, out, err); });
}
