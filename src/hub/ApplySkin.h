// ApplySkin: dresses a weapon or object with the skin chosen for it in the hub, when it is made:
// the stored model's mesh on its mesh targets, the stored texture on its material (main texture,
// or the detail albedo slot). Nothing changes while no texture was ever chosen, nor when the
// stored positions are not in the list (a list shortened since, a damaged store): that is warned
// about once. Its target renderer also carries the material that holders and swap points
// dissolve.
#pragma once

#include "hub/SkinList.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class MeshRenderer;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace platform

class ApplySkin : public platform::Component {
  public:
    static void Reflect(platform::Registrar<ApplySkin>& r);
    static constexpr const char* kDetailSlot = "_DetailAlbedoMap";
    static constexpr const char* kMainSlot = "_MainTex";

    platform::RecordRef<SkinList> m_Skinlist;
    platform::Ref<platform::SkinnedMeshRenderer> m_TargetSkinnedModel;
    platform::Ref<platform::MeshRenderer> m_TargetModel;
    platform::Ref<platform::Renderer> m_TargetMat;
    bool m_UseDetailMap = false;
    bool debug = false;

    void Awake() override;

    // The mesh of model `model` (full-list position) on the targets.
    void ApplyModel(int model);
    // Texture `skin` (full-list position) of model `model` on the material.
    void ApplyTextureSkin(int skin, int model);
};
