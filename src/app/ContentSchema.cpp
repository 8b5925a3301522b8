/*
 * Builds JSON Schemas from the registered types and answers which fields a type has and which
 * types a schema refers to. FieldsOf reads the fields with their defaults, Definition turns them
 * into a schema, and Resolve adds the names the content declares. ContentSchemas gathers all
 * definitions in one "$defs" table, which File copies into every document. Definitions point to
 * each other by key, so a name given to Ref must be a key of that table. Listing types and reading
 * defaults create real instances, so an engine must exist by then.
 */
#include "app/ContentSchema.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/data/Suggest.h"
#include "platform/data/TypeInfo.h"
#include "platform/object/Component.h"
#include "platform/scene/Content.h"

namespace app {

namespace {

using platform::JsonValue;
using platform::TypeInfo;

// "$defs", and a "$ref" that counts together with the members beside it, need a draft this recent;
// File relies on both.
constexpr const char* kDraft = "https://json-schema.org/draft/2020-12/schema";

JsonValue Type(const char* type) {
    JsonValue s = JsonValue::Object();
    s.Set("type", type);
    return s;
}

JsonValue Strings(const std::vector<std::string>& names) {
    JsonValue a = JsonValue::Array();
    for (const std::string& n : names)
        a.Append(n);
    return a;
}

// Ref("object") gives {"$ref": "#/$defs/object"}, which resolves only inside a document that File
// gave the table to.
JsonValue Ref(const std::string& def) {
    JsonValue r = JsonValue::Object();
    r.Set("$ref", "#/$defs/" + def);
    return r;
}

JsonValue Vector3() {
    JsonValue s = Type("array");
    s.Set("items", Type("number"));
    s.Set("minItems", 3);
    s.Set("maxItems", 3);
    return s;
}

// The content's own names in place of the markers the codecs leave: sound names, layer names.
JsonValue Resolve(const JsonValue& schema, const std::vector<std::string>& sounds,
                  const std::vector<std::string>& layers) {
    // Rebuilds the schema from the inside out, so a marker is found at any depth, also within
    // lists such as "anyOf".
    if (schema.isArray()) {
        JsonValue a = JsonValue::Array();
        for (const JsonValue& v : schema.items())
            a.Append(Resolve(v, sounds, layers));
        return a;
    }
    if (!schema.isObject()) return schema;
    JsonValue o = JsonValue::Object();
    for (const JsonValue::Member& m : schema.members())
        o.Set(m.name, Resolve(m.value, sounds, layers));
    // The marker is kept in the result; the list of names is set beside it, after the members were
    // copied.
    if (const JsonValue* kind = schema.Find("x-gatehold-kind")) {
        // With no sounds known the list is left out, since one holding only the empty name and
        // null would refuse every name.
        if (kind->AsString() == "sound" && !sounds.empty()) {
            // An empty name or null is no sound.
            JsonValue names = Strings(sounds);
            names.Append("");
            names.Append(nullptr);
            o.Set("enum", std::move(names));
        } else if (kind->AsString() == "layer") {
            o.Set("enum", Strings(layers));
        }
    }
    return o;
}

// Makes a default instance of `type` for the call and destroys it after.
void WithDefault(const TypeInfo& type, const std::function<void(const void*)>& fn) {
    if (type.IsComponent()) {
        std::unique_ptr<platform::Component> c = type.CreateComponent();
        fn(c ? static_cast<const void*>(static_cast<const platform::Component*>(c.get()))
             : nullptr);
        return;
    }
    void* s = type.CreateStruct();
    fn(s);
    type.DestroyStruct(s);
}

// The definition of a type's data: its fields (and, for a component, "type" and "enabled"; for
// a record file, "type").
JsonValue Definition(const TypeInfo& type, bool asRecord) {
    JsonValue properties = JsonValue::Object();
    // A nested value gets no "type", because the field that holds it already settles what it is.
    if (type.IsComponent() || asRecord) {
        JsonValue name = JsonValue::Object();
        name.Set("const", type.Name());
        properties.Set("type", std::move(name));
    }
    if (type.IsComponent()) properties.Set("enabled", Type("boolean"));
    for (const FieldFacts& f : FieldsOf(type)) {
        JsonValue s = f.schema;
        // Null is also what FieldsOf gives when there was no instance to read, so it is not
        // published as a default.
        if (!f.defaultValue.isNull()) s.Set("default", f.defaultValue);
        properties.Set(f.field->Name(), std::move(s));
    }
    JsonValue d = Type("object");
    d.Set("title", type.Name());
    d.Set("properties", std::move(properties));
    // Makes an editor mark a mistyped field name. It also means that every allowed member, "type"
    // and "enabled" included, must be among the properties above.
    d.Set("additionalProperties", false);
    // For records the demand for "type" comes from ByType instead.
    if (type.IsComponent()) {
        JsonValue required = JsonValue::Array();
        required.Append("type");
        d.Set("required", std::move(required));
    }
    return d;
}

// {"type": {"enum": [names]}} and one if/then per name: checked by the type it names.
JsonValue ByType(const std::vector<const TypeInfo*>& types, const std::string& suffix) {
    std::vector<std::string> names;
    JsonValue branches = JsonValue::Array();
    for (const TypeInfo* t : types) {
        names.push_back(t->Name());
        JsonValue name = JsonValue::Object();
        name.Set("const", t->Name());
        JsonValue when = JsonValue::Object();
        JsonValue props = JsonValue::Object();
        props.Set("type", std::move(name));
        when.Set("properties", std::move(props));
        JsonValue branch = JsonValue::Object();
        branch.Set("if", std::move(when));
        branch.Set("then", Ref(t->Name() + suffix));
        branches.Append(std::move(branch));
    }
    JsonValue typeEnum = JsonValue::Object();
    typeEnum.Set("enum", Strings(names));
    JsonValue props = JsonValue::Object();
    props.Set("type", std::move(typeEnum));
    JsonValue s = Type("object");
    s.Set("properties", std::move(props));
    JsonValue required = JsonValue::Array();
    // Needed because an "if" on a missing property holds: without "type" every branch would apply
    // at once.
    required.Append("type");
    s.Set("required", std::move(required));
    s.Set("allOf", std::move(branches));
    return s;
}

JsonValue ObjectDefinition(const platform::ProjectSettings& settings) {
    JsonValue name = Type("string");
    // A slash separates names in object paths such as "Gate/Door", so a name may not contain one.
    name.Set("pattern", "^[^/]*$");
    JsonValue tag = JsonValue::Object();
    tag.Set("enum", Strings(settings.tags));
    JsonValue layerName = JsonValue::Object();
    layerName.Set("enum", Strings(platform::LayerNames(settings)));
    // A layer may be given by name or by its index from 0 to 31.
    JsonValue layerIndex = Type("integer");
    layerIndex.Set("minimum", 0);
    layerIndex.Set("maximum", 31);
    JsonValue layerChoices = JsonValue::Array();
    layerChoices.Append(std::move(layerName));
    layerChoices.Append(std::move(layerIndex));
    JsonValue layer = JsonValue::Object();
    layer.Set("anyOf", std::move(layerChoices));
    JsonValue components = Type("array");
    components.Set("items", Ref("component"));
    JsonValue children = Type("array");
    // Refers back to the definition being built, which allows children at any depth with a finite
    // schema.
    children.Set("items", Ref("object"));
    JsonValue prefab = Type("string");
    prefab.Set("description", "the template this object is made from");
    // A marker of the same kind as those on fields; CollectReferences reads it.
    prefab.Set("x-gatehold-references", "template");
    JsonValue overrides = Type("object");
    overrides.Set("description",
                  "fields to change below the instance root: \"Path:Type\" or \":Type\" to a "
                  "component's fields, \"Path\" to an object's members");
    // Only the outer shape is checked: which fields are valid depends on the object or component
    // that the path names.
    overrides.Set("additionalProperties", Type("object"));

    JsonValue p = JsonValue::Object();
    p.Set("name", std::move(name));
    p.Set("tag", std::move(tag));
    p.Set("layer", std::move(layer));
    p.Set("active", Type("boolean"));
    p.Set("static", Type("boolean"));
    p.Set("position", Vector3());
    JsonValue rotation = Vector3();
    rotation.Set("description", "Euler degrees [x, y, z]");
    p.Set("rotation", std::move(rotation));
    p.Set("scale", Vector3());
    p.Set("components", std::move(components));
    p.Set("children", std::move(children));
    p.Set("prefab", std::move(prefab));
    p.Set("overrides", std::move(overrides));
    JsonValue d = Type("object");
    d.Set("properties", std::move(p));
    d.Set("additionalProperties", false);
    return d;
}

// Lifts the members of `root` to the top level, so a bare reference ends up beside "title" and
// "$defs". Each document carries the whole table and needs no other file.
JsonValue File(const std::string& title, JsonValue root, const JsonValue& defs) {
    JsonValue s = JsonValue::Object();
    s.Set("$schema", kDraft);
    s.Set("title", title);
    for (const JsonValue::Member& m : root.members())
        s.Set(m.name, m.value);
    s.Set("$defs", defs);
    return s;
}

// `out` is both the result and the record of what was seen, so names keep the order of their first
// appearance without repeats. References are noted but not followed, so definitions that refer to
// each other cause no endless walk.
void CollectReferences(const JsonValue& s, std::vector<std::string>& out) {
    auto add = [&](std::string name) {
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(std::move(name));
    };
    if (s.isArray())
        for (const JsonValue& v : s.items())
            CollectReferences(v, out);
    if (!s.isObject()) return;
    if (const JsonValue* r = s.Find("x-gatehold-references")) add(r->AsString());
    if (const JsonValue* r = s.Find("$ref")) {
        const std::string ref = r->AsString();
        const std::string head = "#/$defs/";
        // "#/$defs/X" adds "X"; a reference of another form is ignored.
        if (ref.rfind(head, 0) == 0) add(ref.substr(head.size()));
    }
    for (const JsonValue::Member& m : s.members())
        CollectReferences(m.value, out);
}

}  // namespace

// Defaults are read while the temporary instance exists. What leaves the callback is the field's
// address, its schema and its value as JSON, none of which needs the instance afterwards.
std::vector<FieldFacts> FieldsOf(const TypeInfo& type) {
    std::vector<FieldFacts> facts;
    WithDefault(type, [&](const void* instance) {
        type.ForEachField([&](const platform::FieldBase& f) {
            facts.push_back({&f, f.Schema(), instance ? f.Value(instance) : JsonValue()});
        });
    });
    return facts;
}

std::vector<const TypeInfo*> DataTypes(bool components) {
    std::vector<const TypeInfo*> types;
    for (const TypeInfo* t : platform::TypeRegistry::All()) {
        if (t->IsComponent() != components) continue;
        // Abstract components cannot be made, so no data names them.
        if (components && !t->CreateComponent()) continue;
        // The same trial for plain types: one is made and destroyed at once, and a type that gives
        // null is left out.
        if (!components) {
            void* s = t->CreateStruct();
            if (!s) continue;
            t->DestroyStruct(s);
        }
        types.push_back(t);
    }
    return types;
}

std::vector<std::string> ReferencedTypes(const JsonValue& schema) {
    std::vector<std::string> out;
    CollectReferences(schema, out);
    return out;
}

std::map<std::string, JsonValue> ContentSchemas(const platform::Content& content,
                                                const std::vector<std::string>& sounds) {
    const platform::ProjectSettings& settings = content.settings();
    const std::vector<std::string> layers = platform::LayerNames(settings);

    const std::vector<const TypeInfo*> components = DataTypes(true);
    const std::vector<const TypeInfo*> structs = DataTypes(false);
    JsonValue defs = JsonValue::Object();
    // These two keys share the table with the type names set below, so no type may be called
    // "object" or "component".
    defs.Set("object", ObjectDefinition(settings));
    defs.Set("component", ByType(components, ""));
    for (const TypeInfo* t : components)
        defs.Set(t->Name(), Resolve(Definition(*t, false), sounds, layers));
    // Each plain type is defined twice: under its name for use inside other data, and under
    // "X.record" for a file of its own, which also allows "type".
    for (const TypeInfo* t : structs) {
        defs.Set(t->Name(), Resolve(Definition(*t, false), sounds, layers));
        defs.Set(t->Name() + ".record", Resolve(Definition(*t, true), sounds, layers));
    }

    // Keys are file paths relative to the output folder, with forward slashes.
    std::map<std::string, JsonValue> files;
    JsonValue objects = Type("array");
    objects.Set("items", Ref("object"));
    JsonValue sceneProps = JsonValue::Object();
    sceneProps.Set("objects", std::move(objects));
    JsonValue scene = Type("object");
    scene.Set("properties", std::move(sceneProps));
    // "objects" is the only member allowed at the top of a scene file.
    scene.Set("additionalProperties", false);
    files["scene.schema.json"] = File("gatehold scene", std::move(scene), defs);
    files["template.schema.json"] = File("gatehold template", Ref("object"), defs);
    // Accepts a record of any type and chooses by its "type"; the files made in the loop below are
    // each bound to one type.
    files["record.schema.json"] = File("gatehold record", ByType(structs, ".record"), defs);
    for (const TypeInfo* t : structs)
        files["records/" + t->Name() + ".schema.json"] =
            File("gatehold " + t->Name() + " record", Ref(t->Name() + ".record"), defs);
    return files;
}

}  // namespace app
