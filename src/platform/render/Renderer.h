// Renderer: the base of everything that shows a surface (meshes, skinned meshes, sprites,
// trails, lines). Headless, a renderer is state: on or off (the component's enabled flag), the
// materials of its slots and, in the derived types, what it shows.
//
// Materials. Each slot holds a material. In data, "materials" lists material files, which are
// shared. sharedMaterial() / sharedMaterials() read the slots as they are and SetSharedMaterial
// puts a material into a slot as it is, so changing it changes every renderer that shows it.
// material() / materials() give the renderer's own instance of each slot instead: made from
// what the slot holds on the first access after it was set, then the same instance until a
// different material is put in the slot. Changing one enemy's instance never changes another
// enemy, the template or the shared file. Instantiate gives the copy its own instances of the
// original's instances (same values) and shares its shared materials. Instance storage is kept
// when a shared material is put back, so a pooled object that dissolves once per life makes no
// new allocation after its first.
//
// Material pointers are valid for the duration of a call; keep Ref<Material> beyond it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Codec.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/render/Material.h"

namespace platform {

// The material slots of one renderer (a field type, so loading and copying know its rules).
class MaterialSlots {
  public:
    struct Slot {
        RecordRef<Material> asset;      // the file named in data, kept alive while named
        Ref<Material> current;          // what the slot shows
        std::unique_ptr<Material> own;  // this renderer's instance storage
    };

    size_t size() const { return m_Slots.size(); }
    void Resize(size_t n) { m_Slots.resize(n); }
    Slot& operator[](size_t i) { return m_Slots[i]; }
    const Slot& operator[](size_t i) const { return m_Slots[i]; }
    // The slot's own instance, made or refreshed from what it shows (nullptr when it shows none).
    Material* Instance(size_t i, Object* owner);

  private:
    std::vector<Slot> m_Slots;
};

template <>
struct Codec<MaterialSlots> {
    static void Load(MaterialSlots& value, const DataNode& node, LoadContext& ctx);
    static void Copy(MaterialSlots& dst, const MaterialSlots& src, const CopyContext& ctx);
    static std::string TypeName() { return "a list of material paths"; }
};

class Renderer : public Component {
  public:
    static void Reflect(Registrar<Renderer>& r);
    // The first slot (nullptr when the renderer has none).
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    const std::vector<Material*>& sharedMaterials() const;
    // Replaces all slots (as many as given).
    void SetSharedMaterials(const std::vector<Material*>& materials);

    // The renderer's own instances (see above).
    Material* material();
    const std::vector<Material*>& materials();
    // Same as SetSharedMaterial: the material goes into the slot as it is.
    void SetMaterial(Material* m) { SetSharedMaterial(m); }

    int materialCount() const { return static_cast<int>(m_Slots.size()); }
    Material* GetSharedMaterial(int slot) const;
    Material* GetMaterial(int slot);  // the instance of one slot
    void SetSharedMaterial(int slot, Material* material);

    // Engine and data use.
    MaterialSlots m_Slots;

  private:
    mutable std::vector<Material*> m_View;  // reused by the list getters: no per-call allocation
};

}  // namespace platform
