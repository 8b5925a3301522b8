/*
 * Lets a player step through the usable skins of one object, dresses the target renderers and
 * saves the choice. RefreshModelList first condenses the skin list into availableModels; steps
 * then move through that shorter list, while the store keeps full-list positions, and modelInt and
 * textureInt translate between the two. A step goes from Switchmodel or SwitchSkin through Step,
 * directly or by way of the Switch coroutine, to ApplyModel or ApplyTextureSkin. The model has to
 * be applied before its texture, because the texture is looked up under m_CurrentModel.
 */
#include "hub/SkinSelector.h"

#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void SkinSelector::Reflect(platform::Registrar<SkinSelector>& r) {
    GATEHOLD_FIELDS(r, m_Skinlist, m_TargetModel, m_TargetModelSkinned, m_TargetMat,
                    m_TargetMatVisualizer, m_HiddenObjects, m_Animation, m_SwitchFx, m_ModelTitle,
                    debug);
    r.Method("Switchmodel", &SkinSelector::Switchmodel);
    r.Method("SwitchSkin", &SkinSelector::SwitchSkin);
    r.Method("RefreshModelList", &SkinSelector::RefreshModelList);
    r.Validate([](SkinSelector& s, const DataNode& node, LoadContext& ctx) {
        if (!s.m_Skinlist)
            ctx.Tolerated(node, "a skin selector needs \"m_Skinlist\", the object it dresses");
    });
}

namespace {
// Each call also asks the save system to apply changes, even when there is no current store to
// write to.
void StoreInt(const std::string& key, int value) {
    if (Store* store = Store::Current()) store->SetInt(key, value);
    SaveSystem::ApplyChanges();
}
}  // namespace

void SkinSelector::Awake() {
    Init();
}

// The offered models must be built before anything is applied, since both apply methods index into
// them.
void SkinSelector::Init() {
    RefreshModelList();
    const SkinList* list = m_Skinlist.get();
    const Store* store = Store::Current();
    if (!list || availableModels.empty()) {
        Debug::LogWarning(
            "Skin selector without a usable model changes nothing: " + gameObject()->name, this);
        return;
    }
    const bool hasModel = store && store->HasKey(list->ModelKey());
    const bool hasTexture = store && store->HasKey(list->TextureKey());
    if (hasModel && hasTexture) {
        const int m = store->GetInt(list->ModelKey());
        const int t = store->GetInt(list->TextureKey());
        // A stored choice from an earlier run is used only while it still names a texture.
        const ModelElement* model = list->Model(m);
        // Both positions are checked against the full list, because that is how they were stored.
        if (model && SkinList::Texture(*model, t)) {
            // Skipping the texture here keeps ApplyModel from saving the model's first texture
            // over the stored one.
            ApplyModel(m, true, true);
            // The texture a player wears always counts as won.
            StoreInt(list->UnlockKey(*model, t), 1);
            ApplyTextureSkin(t, true);
            m_CurrentSkin = t;
            return;
        }
        Debug::LogWarning("Skin selector: the stored skin (model " + std::to_string(m) +
                              ", texture " + std::to_string(t) + ") is not in " +
                              m_Skinlist.path() + "; starting on the first model",
                          this);
    } else if (hasModel) {
        ApplyModel(store->GetInt(list->ModelKey()), false, false);
        return;
    }
    // Reached with no stored model, or with a stored pair that no longer fits. Applying the first
    // offered model also saves it and its first usable texture.
    ApplyModel(0, false, false);
}

// Rebuilds the offer from the list and the unlock keys, so it has to run again before a newly won
// texture can appear. With textures 0 free, 1 locked and 2 won, textureInt becomes {0, 2}: offered
// index 1 stands for full position 2. A model without a usable texture is left out, which shifts
// the offered index of those after it.
void SkinSelector::RefreshModelList() {
    availableModels.clear();
    const SkinList* list = m_Skinlist.get();
    if (list)
        for (int i = 0; i < static_cast<int>(list->m_Models.size()); ++i) {
            const ModelElement& model = list->m_Models[static_cast<size_t>(i)];
            SimplifiedSkinClass offered;
            offered.modelMesh = model.meshModel;
            offered.modelName = model.modelName;
            offered.modelInt = i;
            for (int k = 0; k < static_cast<int>(model.modelSkins.size()); ++k) {
                if (!list->IsUsable(model, k)) continue;
                offered.modelTextures.push_back(model.modelSkins[static_cast<size_t>(k)].texture);
                offered.textureInt.push_back(k);
                offered.textPrefName.push_back(list->UnlockKey(model, k));
            }
            if (!offered.modelTextures.empty()) availableModels.push_back(std::move(offered));
        }
    // Only the number of offered models counts here; a single model hides these objects however
    // many textures it has.
    const bool several = availableModels.size() >= 2;
    for (const Ref<GameObject>& h : m_HiddenObjects)
        if (GameObject* go = h.Get()) go->SetActive(several);
}

// With fromdata, model is a full-list position; otherwise it is an index into availableModels. If
// modelInt runs 0, 2, the stored position 2 becomes index 1.
void SkinSelector::ApplyModel(int model, bool skiptexture, bool fromdata) {
    MeshRenderer* mesh = m_TargetModel.Get();
    SkinnedMeshRenderer* skinned = m_TargetModelSkinned.Get();
    if (!mesh && !skinned) {
        Debug::LogError("no mesh to change " + gameObject()->name, this);
        return;
    }
    if (availableModels.empty()) return;
    if (fromdata)
        for (int i = 0; i < static_cast<int>(availableModels.size()); ++i)
            if (availableModels[static_cast<size_t>(i)].modelInt == model) {
                model = i;
                break;
            }
    // An index outside the offer falls back to the first model, which is there because an empty
    // offer has already returned.
    if (model < 0 || model >= static_cast<int>(availableModels.size())) model = 0;
    m_CurrentModel = model;
    const SimplifiedSkinClass& offered = availableModels[static_cast<size_t>(model)];
    if (debug) Debug::LogError("find model for " + offered.modelName, this);
    if (mesh) mesh->sharedMesh = offered.modelMesh;
    if (skinned) skinned->sharedMesh = offered.modelMesh;
    if (const SkinList* list = m_Skinlist.get()) {
        if (debug) Debug::LogError("saving model for " + offered.modelName, this);
        // The full-list position is saved rather than the index, so the choice keeps its meaning
        // when another model is won and the offer grows.
        StoreInt(list->ModelKey(), offered.modelInt);
    }
    // m_CurrentModel is already set, so index 0 means the new model's first usable texture. A
    // caller that skips this step applies a texture itself.
    if (!skiptexture) {
        ApplyTextureSkin(0, false);
        m_CurrentSkin = 0;
    }
    if (Text* title = m_ModelTitle.Get()) title->SetText(offered.modelName);
}

// Dresses the target, and the visualizer if there is one, in a texture of the current model and
// saves it. As with ApplyModel, fromdata marks a full-list position. It does not touch
// m_CurrentSkin; the callers set that.
void SkinSelector::ApplyTextureSkin(int skin, bool fromdata) {
    Renderer* target = m_TargetMat.Get();
    if (!target) {
        Debug::LogError("no renderer to change", this);
        return;
    }
    if (m_CurrentModel < 0 || m_CurrentModel >= static_cast<int>(availableModels.size())) return;
    const SimplifiedSkinClass& offered = availableModels[static_cast<size_t>(m_CurrentModel)];
    if (offered.modelTextures.empty()) return;
    if (fromdata)
        for (int i = 0; i < static_cast<int>(offered.textureInt.size()); ++i)
            if (offered.textureInt[static_cast<size_t>(i)] == skin) {
                skin = i;
                break;
            }
    if (skin < 0 || skin >= static_cast<int>(offered.modelTextures.size())) skin = 0;
    const std::string& texture = offered.modelTextures[static_cast<size_t>(skin)];
    if (debug) Debug::LogError("find texture for " + offered.modelName, this);
    if (Material* m = target->material()) m->SetTexture("_MainTex", texture);
    if (Renderer* visualizer = m_TargetMatVisualizer.Get())
        if (Material* m = visualizer->material()) m->SetTexture("_MainTex", texture);
    if (const SkinList* list = m_Skinlist.get()) {
        if (debug) Debug::LogError("saving texture for " + offered.modelName, this);
        StoreInt(list->TextureKey(), offered.textureInt[static_cast<size_t>(skin)]);
    }
}

// The remainder of a negative number is negative or zero in C++, so count is added before the
// second remainder. With three entries, -1 gives -1, then 2, and ends at 2; index 3 gives 0.
int SkinSelector::Wrap(int index, int count) {
    if (count <= 0) return 0;
    return ((index % count) + count) % count;
}

void SkinSelector::Switchmodel(bool increment) {
    if (availableModels.empty()) return;
    Step(true,
         Wrap(m_CurrentModel + (increment ? 1 : -1), static_cast<int>(availableModels.size())));
}

// Wraps within the current model's usable textures, so a locked one is never stepped onto.
void SkinSelector::SwitchSkin(bool increment) {
    if (m_CurrentModel < 0 || m_CurrentModel >= static_cast<int>(availableModels.size())) return;
    const int count =
        static_cast<int>(availableModels[static_cast<size_t>(m_CurrentModel)].modelTextures.size());
    if (count == 0) return;
    Step(false, Wrap(m_CurrentSkin + (increment ? 1 : -1), count));
}

// Without animation the change is immediate. With it, the mesh shrinks to nothing in 0.2 s and
// grows back in 0.4 s while the coroutine makes the change in between. Only m_TargetModel is
// scaled; a skinned target changes after the same delay without scaling.
void SkinSelector::Step(bool model, int index) {
    if (!m_Animation) {
        if (model) {
            ApplyModel(index, false, false);
        } else {
            ApplyTextureSkin(index, false);
            m_CurrentSkin = index;
        }
        return;
    }
    if (MeshRenderer* mesh = m_TargetModel.Get()) {
        Transform& t = *mesh->transform();
        // Rewinding before killing puts a mesh caught in the middle of an earlier step back to its
        // starting scale instead of leaving it partly shrunk.
        tween::RewindAll(t);
        tween::KillAll(t);
        Sequence s = tween::NewSequence();
        s.Append(tween::Scale(t, 0.0f, kSwitchDelay));
        s.Append(tween::Scale(t, 1.0f, kGrowTime));
        s.SetEase(Ease::InOutSine);
    }
    StartCoroutine(Switch(model, index));
}

Routine SkinSelector::Switch(bool model, int index) {
    // The wait equals the shrinking time, so the swap falls where the mesh has no size. Until then
    // m_CurrentModel and m_CurrentSkin keep their old values.
    co_await WaitForSeconds(kSwitchDelay);
    if (ParticleSystem* fx = m_SwitchFx.Get()) fx->Play(true);
    if (model) {
        ApplyModel(index, false, false);
    } else {
        ApplyTextureSkin(index, false);
        m_CurrentSkin = index;
    }
}

void SkinSelector::Update() {
    if (!debug) return;
    const xr::XrInput& input = xr::XrInput::Get();
    if (input.DebugAction(kNextModelAction)) Switchmodel(true);
    if (input.DebugAction(kPreviousModelAction)) Switchmodel(false);
    if (input.DebugAction(kNextTextureAction)) SwitchSkin(true);
    if (input.DebugAction(kPreviousTextureAction)) SwitchSkin(false);
}
