/*
 * Manages what each material slot shows. The shared getters return a slot's current material
 * untouched, while the material getters go through MaterialSlots::Instance, which turns current to
 * the renderer's own instance. The Codec functions fill the slots from data or from another
 * renderer.
 */
#include "platform/render/Renderer.h"

#include "platform/data/Reflect.h"

namespace platform {

void Renderer::Reflect(Registrar<Renderer>& r) {
    r.Field("materials", &Renderer::m_Slots);
    r.type().SetShownInSnapshots(true);
}

// Returns the instance as it is when the slot already shows it; otherwise refills the slot's
// storage from the shared material and shows that. After material(), SetSharedMaterial(A) and
// material() again, the same object comes back with A's values, and earlier changes to it are
// lost.
Material* MaterialSlots::Instance(size_t i, Object* owner) {
    Slot& s = m_Slots[i];
    Material* shown = s.current.Get();
    if (!shown) return nullptr;
    if (shown == s.own.get()) {
        // Codec::Copy makes instances without knowing the renderer they belong to, so the owner is
        // set on this path too.
        s.own->SetOwnerInternal(owner);
        return shown;
    }
    if (!s.own) s.own = std::make_unique<Material>();
    s.own->CopyPropertiesFrom(*shown);
    s.own->name.assign(shown->name).append(" (Instance)");  // keeps the instance name's room
    s.own->SetOwnerInternal(owner);
    s.current = s.own.get();
    return s.own.get();
}

void Codec<MaterialSlots>::Load(MaterialSlots& value, const DataNode& node, LoadContext& ctx) {
    if (node.IsNull()) {
        value.Resize(0);
        return;
    }
    if (!node.IsArray()) {
        ctx.ExpectedError(node, TypeName());
        return;
    }
    // Resizing alone would keep the old contents of surviving slots, so they are dropped first.
    // Null or bad entries stay as empty slots, which keeps slot numbers equal to positions in the
    // data.
    value.Resize(0);
    value.Resize(node.Size());
    for (size_t i = 0; i < node.Size(); ++i) {
        const DataNode item = node[i];
        if (item.IsNull()) continue;  // an empty slot
        if (!item.IsString()) {
            ctx.ExpectedError(item, "a material path or null");
            continue;
        }
        const std::string path = item.AsString();
        if (auto record = ctx.LoadRecord(item, path, TypeOf<Material>())) {
            value[i].asset = RecordRef<Material>(std::static_pointer_cast<Material>(record), path);
            value[i].current = value[i].asset.get();
        }
    }
}

void Codec<MaterialSlots>::Copy(MaterialSlots& dst, const MaterialSlots& src, const CopyContext&) {
    dst.Resize(0);
    dst.Resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const MaterialSlots::Slot& from = src[i];
        MaterialSlots::Slot& to = dst[i];
        to.asset = from.asset;
        Material* shown = from.current.Get();
        // Only an instance on show is cloned. One kept in storage behind a shared material is not,
        // and the copy makes its own when Instance first needs it.
        if (shown && shown == from.own.get()) {
            // The original's instance stays the original's; the copy gets one of its own.
            // It comes from the same file as the original's, not from the original's instance.
            to.own = Material::Clone(*shown);
            if (const Material* file = shown->source()) to.own->SetSourceInternal(file);
            to.current = to.own.get();
        } else {
            to.current = from.current;
        }
    }
}

Material* Renderer::sharedMaterial() const {
    return m_Slots.size() ? m_Slots[0].current.Get() : nullptr;
}

Material* Renderer::GetSharedMaterial(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= m_Slots.size()) return nullptr;
    return m_Slots[static_cast<size_t>(slot)].current.Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    SetSharedMaterial(0, material);
}

// Grows the list when needed: slot 2 on a renderer with one slot gives three, with slot 1 empty.
// Only current changes, so the slot's file and instance storage are kept.
void Renderer::SetSharedMaterial(int slot, Material* material) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= m_Slots.size()) m_Slots.Resize(static_cast<size_t>(slot) + 1);
    m_Slots[static_cast<size_t>(slot)].current = material;
}

// The result is a view shared with materials(): the next call of either one overwrites it.
const std::vector<Material*>& Renderer::sharedMaterials() const {
    m_View.clear();
    for (size_t i = 0; i < m_Slots.size(); ++i)
        m_View.push_back(m_Slots[i].current.Get());
    return m_View;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    // Slots that remain keep their instance storage; those cut off lose it, and their instances
    // are destroyed.
    m_Slots.Resize(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        m_Slots[i].current = materials[i];
}

Material* Renderer::material() {
    return m_Slots.size() ? m_Slots.Instance(0, this) : nullptr;
}

Material* Renderer::GetMaterial(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= m_Slots.size()) return nullptr;
    return m_Slots.Instance(static_cast<size_t>(slot), this);
}

// Reading has an effect here: each slot that shows a material switches to its instance, so
// sharedMaterials() returns the instances afterwards.
const std::vector<Material*>& Renderer::materials() {
    m_View.clear();
    for (size_t i = 0; i < m_Slots.size(); ++i)
        m_View.push_back(m_Slots.Instance(i, this));
    return m_View;
}

}  // namespace platform
