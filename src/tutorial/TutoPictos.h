// TutoPictos: the board of controller pictograms that follows the player's view. The left half
// shows the left controller in blue, the right half the right one in orange; for a left-handed
// player the board is mirrored (m_Scaler's x is -1), so the blue half shows on the right.
//
// ShowPicto(name) shows the combination of pictograms named so (the indices into _objs listed at
// the name's position in combos) and slides both halves into view; Deactivate slides them out
// and then hides every pictogram. A name with no combination shows nothing. The goal text grows
// in (SetGoalsText), swaps its text only once it has shrunk (ChangeGoalText) and pops out
// (ClearGoalText).
//
// After every frame's updates the board takes the camera's position and turns towards the
// camera's rotation by the normalised linear blend with factor frame time x m_LerpRotSpeed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/RecordRef.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Sequence.h"

namespace platform {
class GameObject;
class Material;
class TextMesh;
class Transform;
}  // namespace platform

struct ComboStr {
    static void Reflect(platform::Registrar<ComboStr>& r);
    std::vector<int> _ids;
};

class TutoPictos : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutoPictos>& r);
    // Where the halves rest out of view and in view (local, x mirrored for the left half).
    static constexpr float kHiddenX = 8.5f;
    static constexpr float kHiddenY = -6.8f;
    static constexpr float kShownX = 5.5f;
    static constexpr float kShownY = -1.52f;
    static constexpr float kShownScale = 0.9f;

    std::vector<platform::Ref<platform::GameObject>> _objs;
    std::vector<std::string> idNames;
    std::vector<ComboStr> combos;
    platform::Ref<platform::Transform> _playerCam;
    platform::Ref<platform::Transform> m_Scaler;
    float m_LerpRotSpeed = 5;
    platform::RecordRef<platform::Material> m_BaseMat;
    platform::Color m_Blue{0.0f, 0.45f, 1.0f, 1.0f};
    platform::Color m_Orange{1.0f, 0.55f, 0.0f, 1.0f};
    platform::Ref<platform::Transform> m_LeftSide;
    platform::Ref<platform::Transform> m_RightSide;
    platform::Ref<platform::TextMesh> m_GoalsText;
    platform::Sequence _animSequence;
    platform::Sequence _PictoSequence;
    int _debugPictoID = 0;

    TutoPictos();
    ~TutoPictos() override;

    void Start() override;
    void LateUpdate() override;

    void ShowPicto(const std::string& _picto);
    void Deactivate();
    void InstantDeactivate();
    void SetGoalsText(const std::string& _text);
    void ChangeGoalText(const std::string& _text);
    void ClearGoalText();
    void ShowPictoDebug();

    // The name last shown by ShowPicto ("" after Deactivate), for tools and the autopilot.
    const std::string& shownPicto() const { return m_Shown; }

  private:
    void ShowAll(bool shown);
    void Tint(platform::Transform* side, platform::Material* material);

    std::unique_ptr<platform::Material> m_BlueMat;
    std::unique_ptr<platform::Material> m_OrangeMat;
    std::string m_Shown;
};
