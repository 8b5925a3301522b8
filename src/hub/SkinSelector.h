// SkinSelector: the hub's chooser for one skinnable object. It offers the models that have at
// least one usable texture (free, or won at the loot machine) and, per model, its usable
// textures; stepping wraps round. The choice is stored as full-list positions (skinnable name +
// "model" / "texture"), which every ApplySkin of that object reads when it is made.
//
// Stored positions that no longer fit the list (a list shortened since, a damaged store) are not
// trusted: the selector starts on the first usable model instead and writes no unlock key. With
// no usable model at all it changes nothing and steps nowhere.
#pragma once

#include <string>
#include <vector>

#include "hub/SkinList.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
class Text;
}  // namespace platform

// One model as a selector offers it.
struct SimplifiedSkinClass {
    std::string modelMesh;
    std::string modelName;
    std::vector<std::string> modelTextures;  // the usable textures, in list order
    std::vector<int> textureInt;             // each one's position in the full list
    std::vector<std::string> textPrefName;   // each one's unlock key
    int modelInt = 0;                        // the model's position in the full list
};

class SkinSelector : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SkinSelector>& r);
    static constexpr float kSwitchDelay = 0.2f;
    static constexpr float kGrowTime = 0.4f;
    // Development actions stepping models and textures (with `debug`).
    static constexpr const char* kNextModelAction = "skin_model_next";
    static constexpr const char* kPreviousModelAction = "skin_model_previous";
    static constexpr const char* kNextTextureAction = "skin_texture_next";
    static constexpr const char* kPreviousTextureAction = "skin_texture_previous";

    platform::RecordRef<SkinList> m_Skinlist;
    platform::Ref<platform::MeshRenderer> m_TargetModel;
    platform::Ref<platform::SkinnedMeshRenderer> m_TargetModelSkinned;
    platform::Ref<platform::Renderer> m_TargetMat;
    platform::Ref<platform::Renderer> m_TargetMatVisualizer;
    std::vector<platform::Ref<platform::GameObject>> m_HiddenObjects;
    bool m_Animation = true;
    platform::Ref<platform::ParticleSystem> m_SwitchFx;
    platform::Ref<platform::Text> m_ModelTitle;
    bool debug = false;

    std::vector<SimplifiedSkinClass> availableModels;
    int m_CurrentModel = 0;
    int m_CurrentSkin = 0;

    void Awake() override;
    void Update() override;

    void Init();
    void RefreshModelList();
    void Switchmodel(bool increment);
    void SwitchSkin(bool increment);
    void ApplyModel(int model, bool skiptexture, bool fromdata);
    void ApplyTextureSkin(int skin, bool fromdata);

  private:
    platform::Routine Switch(bool model, int index);
    void Step(bool model, int index);
    static int Wrap(int index, int count);
};
