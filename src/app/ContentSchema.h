// ContentSchema: JSON Schemas (draft 2020-12) of content files, made from the field tables the
// loader reads them with, so an editor completes and checks content as it is typed:
//
//   scene.schema.json      a scene file: {"objects": [object...]}
//   template.schema.json   a template file: one object
//   record.schema.json     any record file, by its "type"
//   records/<Type>.schema.json   a record file of one type
//
// An object lists its members (name, tag and layer from the project's own lists, active,
// static, position, rotation, scale, components, children, prefab, overrides); a component is
// checked by the fields of the type it names, with their defaults; sound names come from the
// sound registry. Each file holds every definition it needs ($defs), so it stands alone.
//
// Field defaults are read from default-made instances: an engine must exist while the schemas
// are made.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace platform {
class Content;
class FieldBase;
class TypeInfo;
}  // namespace platform

namespace app {

// What data writes for one field of a type: its schema and its default ("null" when unknown).
struct FieldFacts {
    const platform::FieldBase* field = nullptr;
    platform::JsonValue schema;
    platform::JsonValue defaultValue;
};

// The fields of `type` (bases first) with their schemas and defaults.
std::vector<FieldFacts> FieldsOf(const platform::TypeInfo& type);

// Types that data may name: components that can be made, and registered structs (records and the
// values inside them), sorted by name.
std::vector<const platform::TypeInfo*> DataTypes(bool components);

// File name (relative, with "records/" for per-type files) -> schema.
std::map<std::string, platform::JsonValue> ContentSchemas(const platform::Content& content,
                                                          const std::vector<std::string>& sounds);

// The type names a schema references ("x-gatehold-references" and "$ref"), in order, once each.
std::vector<std::string> ReferencedTypes(const platform::JsonValue& schema);

}  // namespace app
