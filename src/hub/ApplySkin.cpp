/*
 * Turns a stored pair of positions, model and texture, into a mesh and a material texture. Awake
 * checks the pair against the skin list before it changes anything, then calls ApplyModel and
 * ApplyTextureSkin. Those two look their entries up again, so they can also be called directly,
 * and a position that is not in the list leaves the targets as they are.
 */
#include "hub/ApplySkin.h"

#include <string>

#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/store/Store.h"

using namespace platform;

void ApplySkin::Reflect(platform::Registrar<ApplySkin>& r) {
    GATEHOLD_FIELDS(r, m_Skinlist, m_TargetSkinnedModel, m_TargetModel, m_TargetMat, m_UseDetailMap,
                    debug);
    // A missing list is only reported at load; Awake and both apply methods therefore check for it
    // themselves.
    r.Validate([](ApplySkin& a, const DataNode& node, LoadContext& ctx) {
        if (!a.m_Skinlist) ctx.Tolerated(node, "a skin needs \"m_Skinlist\", the object's skins");
    });
}

void ApplySkin::Awake() {
    const SkinList* list = m_Skinlist.get();
    const Store* store = Store::Current();
    // The texture key alone decides whether a skin was chosen. If only the model key is missing,
    // GetInt yields 0 and the model at position 0 is used.
    if (!list || !store || !store->HasKey(list->TextureKey())) return;
    const int model = store->GetInt(list->ModelKey());
    const int texture = store->GetInt(list->TextureKey());
    // Stored positions come from an earlier run: they may no longer fit the list.
    const ModelElement* m = list->Model(model);
    // Both positions are checked before either is applied. If model 1 exists but its texture 5
    // does not, the mesh stays unchanged too, so a new mesh never appears with the old texture.
    if (!m || !SkinList::Texture(*m, texture)) {
        Debug::LogWarning("ApplySkin: the stored skin (model " + std::to_string(model) +
                              ", texture " + std::to_string(texture) + ") is not in " +
                              m_Skinlist.path() + "; " + gameObject()->name + " keeps its own look",
                          this);
        return;
    }
    ApplyModel(model);
    // The texture goes first and the model second; both are ints, so the compiler would not notice
    // a swap.
    ApplyTextureSkin(texture, model);
}

void ApplySkin::ApplyModel(int model) {
    const SkinList* list = m_Skinlist.get();
    const ModelElement* m = list ? list->Model(model) : nullptr;
    if (!m) return;
    MeshRenderer* mesh = m_TargetModel.Get();
    SkinnedMeshRenderer* skinned = m_TargetSkinnedModel.Get();
    // One target is enough, and when both are set both receive the mesh.
    if (!mesh && !skinned) {
        Debug::LogWarning("no mesh to change", this);
        return;
    }
    if (mesh) mesh->sharedMesh = m->meshModel;
    if (skinned) skinned->sharedMesh = m->meshModel;
}

void ApplySkin::ApplyTextureSkin(int skin, int model) {
    const SkinList* list = m_Skinlist.get();
    const ModelElement* m = list ? list->Model(model) : nullptr;
    // Texture positions count within one model, so the same `skin` number can mean another texture
    // under another model.
    const UnlockableTexture* t = m ? SkinList::Texture(*m, skin) : nullptr;
    if (!t) return;
    Renderer* renderer = m_TargetMat.Get();
    Material* material = renderer ? renderer->material() : nullptr;
    if (!material) {
        Debug::LogError("no renderer to change", this);
        return;
    }
    material->SetTexture(m_UseDetailMap ? kDetailSlot : kMainSlot, t->texture);
}
