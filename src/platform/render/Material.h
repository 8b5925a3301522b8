// Material: named float, colour, vector and texture properties of a surface. Headless, nothing
// is shaded; the values are state that tests, reports and the viewer read.
//
// A material file under content/materials/ is a record ("type": "Material") and is shared:
// every renderer and field naming the file sees the one instance, and a change to it shows on
// all of them (a portal material opened for every portal at once). A renderer's material() is
// its own instance instead, made from what the slot held on first access (see Renderer.h).
//
// Property kinds are separate tables, as shaders declare them: a float "_Amount" and a colour
// "_Amount" are two properties. Setting a property the material does not have adds it; getting
// one it does not have gives the kind's default (0, black, zero, "") and changes nothing.
// Lookups compare names without allocating, so per-frame setters (fills, dissolves) are free.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/OrderedMap.h"
#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace platform {

class Material final : public Object {
  public:
    static void Reflect(Registrar<Material>& r);
    Material() = default;
    // A copy of `source`'s values with a new identity; `name` defaults to the source's.
    static std::unique_ptr<Material> Clone(const Material& source);

    std::string GetName() const override { return name; }

    bool HasProperty(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    void SetVector(std::string_view property, const Vector4& value);
    Vector4 GetVector(std::string_view property) const;
    void SetTexture(std::string_view property, std::string_view texture);
    const std::string& GetTexture(std::string_view property) const;

    // The colour most shaders tint with ("_Color").
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    // Takes `source`'s values (reusing this material's storage) and remembers it as the source.
    void CopyPropertiesFrom(const Material& source);

    // The material this one was copied from (nullptr for shared ones). Instances carry the
    // renderer that owns them, so tweens on them die with it.
    const Material* source() const { return m_Source.Get(); }
    bool isInstance() const { return m_IsInstance; }
    Object* owner() const { return m_Owner.Get(); }
    void SetOwnerInternal(Object* owner) { m_Owner = owner; }
    void SetSourceInternal(const Material* source) { m_Source = const_cast<Material*>(source); }

    // Data fields (a material file's members).
    std::string name;
    std::string shader = "Standard";
    int renderQueue = 2000;
    OrderedMap<std::string, float> floats;
    OrderedMap<std::string, Color> colors;
    OrderedMap<std::string, Vector4> vectors;
    OrderedMap<std::string, std::string> textures;

  private:
    Ref<Material> m_Source;
    Ref<Object> m_Owner;
    bool m_IsInstance = false;
};

}  // namespace platform
