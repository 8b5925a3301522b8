// Templates and records, each read once per library.
#include <algorithm>
#include <set>

#include "platform/data/Codec.h"
#include "platform/data/ContentLoaderInternal.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Suggest.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateLibrary.h"

namespace platform {

using namespace loader;

// ---------------------------------------------------------------------------------------------
// Templates and records

GameObject* LoadSession::State::LoadTemplate(LoadContext::Impl& from, const DataNode& at,
                                             const std::string& path, bool inclusion) {
    // The order of the checks matters: files being read, this session's templates, the library,
    // known failures, then the depth limit, and only then the file. A template that is already
    // loaded is thus found at any depth, and a file that loaded or failed is not read again.
    if (std::string why = Content::CheckPath(path); !why.empty()) {
        from.Error(at, why);
        return nullptr;
    }
    for (const Frame& f : stack) {
        // A template's root is null while its own "prefab" is still loading. If the root of A
        // includes B and a field in B names A, there is no object to hand out yet, so this too is
        // reported as a cycle.
        if (!f.isTemplate || f.path != path) continue;
        // Naming a template that is being loaded is fine for a template field; including it
        // would copy it into itself for ever.
        if (inclusion || !f.root) {
            // The chain starts at the repeated file: with X, A and B open and A asked for again,
            // the message shows "A -> B -> A".
            from.Error(at, "template includes itself: " + Chain(path, true));
            return nullptr;
        }
        // This root is still being filled in. The caller may keep the pointer but must not copy
        // the object yet.
        return f.root;
    }
    // Templates read by this session live in its staging scene and are not in the library before
    // the commit, so they are looked up separately.
    if (GameObject* const* pending = newTemplates.Find(path)) return *pending;
    if (env.templates)
        if (GameObject* root = env.templates->Find(path).get()) return root;
    // Repeating the stored errors also puts them in the frames now open, so a file that uses a
    // failed template fails as well.
    if (ReportKnownFailure(env.templates ? env.templates->FindFailure(path) : nullptr,
                           templateFailures, path))
        return nullptr;
    // With kMaxFileNesting at 32, the 33rd open file is refused. Neither this error nor an
    // unreadable file is stored as a failure of `path`; each later reference checks again and
    // reports at its own place.
    if (TooDeep()) {
        from.Error(at, "templates and records nested deeper than " +
                           std::to_string(loader::kMaxFileNesting) + " files: " + FileChain(path));
        return nullptr;
    }
    std::string text, why;
    if (!env.content) {
        from.Error(at, "cannot read template " + Quote(path) + ": no content root");
        return nullptr;
    }
    if (!env.content->Read(path, text, why)) {
        from.Error(at, "cannot read template " + Quote(path) + ": " + why);
        return nullptr;
    }
    return ReadTemplate(path, text);
}

GameObject* LoadSession::State::ReadTemplate(const std::string& path, const std::string& text) {
    // The frame must be open before anything is reported, as Report copies each error into all
    // open frames; that is how a nested failure also fails the files around it. Nested loads push
    // onto the same vector and may move its elements, so use stack.back() afresh instead of
    // keeping a reference across a load.
    stack.emplace_back();
    stack.back().path = path;
    stack.back().isTemplate = true;
    LoadContext::Impl ctx(*this, path, LoadContext::Impl::Scope::Template);
    JsonDocument doc;
    LoadErrors parseErrors;
    const bool parsed = doc.Parse(text, path, parseErrors);
    for (const LoadError& e : parseErrors)
        Report(e);
    GameObject* root = parsed ? ctx.ReadObject(doc.root(), nullptr, staging) : nullptr;
    // Waits until the whole tree has been read, and comes before the pop so that errors found here
    // still count against this file.
    ctx.ResolveRequests();
    Frame frame = std::move(stack.back());
    stack.pop_back();
    // Any error fails the whole template: its errors are kept for later references, and its root
    // never gets into `newTemplates`, although the objects stay in the staging scene.
    if (!frame.errors.empty() || !root) {
        templateFailures.emplace_back(path, std::move(frame.errors));
        return nullptr;
    }
    newTemplates.Add(path, root);
    return root;
}

// `from` may be null when no file asked for the record; errors then name the record's own path. A
// null `type` accepts any record type, and `loadedType` is optional and written only on success.
std::shared_ptr<void> LoadSession::State::LoadRecord(LoadContext::Impl* from, const DataNode& at,
                                                     const std::string& path, const TypeInfo* type,
                                                     const TypeInfo** loadedType) {
    auto error = [&](std::string message) {
        if (from)
            from->Error(at, std::move(message));
        else
            Report({path, "", std::move(message)});
    };
    if (std::string why = Content::CheckPath(path); !why.empty()) {
        error(why);
        return nullptr;
    }
    // Stricter than for templates: a record still being read has no finished object to share, so
    // any mention of it from inside is an error.
    for (const Frame& f : stack)
        if (!f.isTemplate && f.path == path) {
            error("record includes itself: " + Chain(path, false));
            return nullptr;
        }
    const RecordLibrary::Entry* entry = newRecords.Find(path);
    if (!entry && env.records) entry = env.records->Find(path);
    if (entry) {
        // The types must be identical; a derived record type is not accepted. The mismatch is
        // reported to this caller only, and the cached record stays usable for others.
        if (type && entry->type != type) {
            error(Quote(path) + " is a " + entry->type->Name() + " record, not a " + type->Name());
            return nullptr;
        }
        if (loadedType) *loadedType = entry->type;
        return entry->record;
    }
    if (ReportKnownFailure(env.records ? env.records->FindFailure(path) : nullptr, recordFailures,
                           path))
        return nullptr;
    if (TooDeep()) {
        error("templates and records nested deeper than " +
              std::to_string(loader::kMaxFileNesting) + " files: " + FileChain(path));
        return nullptr;
    }
    std::string text, why;
    if (!env.content) {
        error("cannot read record " + Quote(path) + ": no content root");
        return nullptr;
    }
    if (!env.content->Read(path, text, why)) {
        error("cannot read record " + Quote(path) + ": " + why);
        return nullptr;
    }
    return ReadRecord(path, text, type, loadedType);
}

// The type comes from the file's "type" member, from `expected`, or from both if they agree. With
// neither there is nothing to create, and the file is an error.
std::shared_ptr<void> LoadSession::State::ReadRecord(const std::string& path,
                                                     const std::string& text,
                                                     const TypeInfo* expected,
                                                     const TypeInfo** loadedType) {
    stack.emplace_back();
    stack.back().path = path;
    LoadContext::Impl ctx(*this, path, LoadContext::Impl::Scope::Record);
    JsonDocument doc;
    LoadErrors parseErrors;
    const bool parsed = doc.Parse(text, path, parseErrors);
    for (const LoadError& e : parseErrors)
        Report(e);
    const TypeInfo* type = expected;
    void* object = nullptr;
    if (parsed) {
        const DataNode root = doc.root();
        const DataNode typeNode = root.Member("type");
        if (!root.IsObject()) {
            ctx.Expected(root, "an object of record fields");
        } else if (!typeNode.IsMissing() && !typeNode.IsString()) {
            ctx.Expected(typeNode, "a record type name");
        } else if (typeNode.IsString()) {
            const std::string name = typeNode.AsString();
            const TypeInfo* named = TypeRegistry::Find(name);
            if (!named)
                ctx.Error(typeNode, "unknown record type " + Quote(name) +
                                        DidYouMean(name, TypeNames(false)));
            else if (named->IsComponent())
                ctx.Error(typeNode, Quote(name) + " is a component type, not a record type");
            else if (expected && named != expected)
                ctx.Error(typeNode,
                          "expected a " + expected->Name() + " record, got " + Quote(name));
            else
                type = named;
        } else if (!type) {
            ctx.Error(root, "a record file needs a \"type\"");
        }
        // After a rejected type name, `type` still holds `expected`. Testing the frame's errors
        // keeps the fields from being loaded as a type the file did not ask for.
        if (type && !ctx.session.stack.back().errors.size()) {
            // A field called "type" could never be set, because the name is reserved in the
            // LoadFields call below.
            if (type->FindField("type")) {
                ctx.Error(root, "record type " + type->Name() +
                                    " has a field named \"type\", which record files use for the "
                                    "type name");
            } else if (!(object = type->CreateStruct())) {
                ctx.Error(root, "record type " + type->Name() + " cannot be created");
            } else {
                ctx.LoadFields(*type, object, root, {"type"});
            }
        }
    }
    ctx.ResolveRequests();
    Frame frame = std::move(stack.back());
    stack.pop_back();
    if (!frame.errors.empty() || !object) {
        // No shared_ptr owns the object yet, so a record that failed in its fields has to be
        // destroyed here, through its type, since a void pointer does not know how.
        if (object) type->DestroyStruct(object);
        recordFailures.emplace_back(path, std::move(frame.errors));
        return nullptr;
    }
    const TypeInfo* owner = type;
    // The deleter keeps the TypeInfo pointer, so the type must outlive every copy of the record,
    // including those held after the session ends.
    std::shared_ptr<void> record(object, [owner](void* p) { owner->DestroyStruct(p); });
    newRecords.Add(path, {record, type});
    if (loadedType) *loadedType = type;
    return record;
}

}  // namespace platform
