/*
 * Stores a material's properties in one table per value kind and copies them between materials.
 * Setters and getters share a linear search by name: a setter overwrites the entry it finds or
 * adds one, a getter falls back to a default. Clone fills a fresh material through
 * CopyPropertiesFrom, which also marks it as an instance of its source.
 */
#include "platform/render/Material.h"

#include <memory>

#include "platform/data/Reflect.h"

namespace platform {

void Material::Reflect(Registrar<Material>& r) {
    GATEHOLD_FIELDS(r, name, shader, renderQueue, floats, colors, vectors, textures);
}

namespace {

// OrderedMap::Find takes a key; names arrive as views, so walk the items without a temporary.
template <class V>
V* FindIn(OrderedMap<std::string, V>& map, std::string_view key) {
    for (auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}
template <class V>
const V* FindIn(const OrderedMap<std::string, V>& map, std::string_view key) {
    for (const auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}
template <class V>
void SetIn(OrderedMap<std::string, V>& map, std::string_view key, const V& value) {
    // An existing entry is overwritten in place; a key string is built only for a new name.
    if (V* v = FindIn(map, key))
        *v = value;
    else
        map.Add(std::string(key), value);
}

// GetTexture returns a reference, so its fallback must outlive the call.
const std::string kNoTexture;

}  // namespace

std::unique_ptr<Material> Material::Clone(const Material& source) {
    auto copy = std::make_unique<Material>();
    copy->CopyPropertiesFrom(source);
    return copy;
}

void Material::CopyPropertiesFrom(const Material& source) {
    // Copying onto itself would make the material its own source and mark it as an instance.
    if (&source == this) return;
    name = source.name;
    shader = source.shader;
    renderQueue = source.renderQueue;
    floats = source.floats;
    colors = source.colors;
    vectors = source.vectors;
    textures = source.textures;
    // The cast is needed because the Ref is to a non-const Material; source() hands it out as
    // const again. The owner is not copied.
    m_Source = const_cast<Material*>(&source);
    m_IsInstance = true;
}

bool Material::HasProperty(std::string_view p) const {
    return FindIn(floats, p) || FindIn(colors, p) || FindIn(vectors, p) || FindIn(textures, p);
}
bool Material::HasFloat(std::string_view p) const {
    return FindIn(floats, p) != nullptr;
}
bool Material::HasColor(std::string_view p) const {
    return FindIn(colors, p) != nullptr;
}

void Material::SetFloat(std::string_view p, float value) {
    SetIn(floats, p, value);
}
float Material::GetFloat(std::string_view p) const {
    const float* v = FindIn(floats, p);
    return v ? *v : 0.0f;
}
void Material::SetColor(std::string_view p, const Color& value) {
    SetIn(colors, p, value);
}
Color Material::GetColor(std::string_view p) const {
    const Color* v = FindIn(colors, p);
    return v ? *v : Color::Black();
}
void Material::SetVector(std::string_view p, const Vector4& value) {
    SetIn(vectors, p, value);
}
Vector4 Material::GetVector(std::string_view p) const {
    const Vector4* v = FindIn(vectors, p);
    return v ? *v : Vector4(0);
}
void Material::SetTexture(std::string_view p, std::string_view texture) {
    // Assigns the view straight into the stored string, where SetIn would need a temporary
    // std::string for the value.
    if (std::string* v = FindIn(textures, p))
        v->assign(texture);
    else
        textures.Add(std::string(p), std::string(texture));
}
const std::string& Material::GetTexture(std::string_view p) const {
    const std::string* v = FindIn(textures, p);
    return v ? *v : kNoTexture;
}

}  // namespace platform
