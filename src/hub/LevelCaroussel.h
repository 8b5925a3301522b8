// LevelCaroussel: the hub's ring of levels. Each child of m_RootContainer is one entry (a planet
// with the level's scene loader, its LevelTag and a presentation sound); the entry at the front
// spot, (-r, 0, 0) from the container, is the selected one and the only one at full scale.
//
// A turn steps the ring one entry on over m_DurationAnimation s: the container turns about its
// up axis by 360/n degrees (+ clockwise, selection +1, wrapping), the entries keep their own
// orientation as they travel, the controllers rumble and the turn sound plays; 0.5 s after the
// last of quick successive turns the selected planet presents itself. A turn asked for while one
// runs is ignored. The selection moves at the start of a step, so a confirm during a turn loads
// the new entry.
//
// Coming back from a level (the store holds "LastMap"), the ring starts turned to that level.
// The high-score board beside it shows the selected level's table in the current mode.
#pragma once

#include <vector>

#include "platform/audio/SoundEffect.h"
#include "platform/data/Curve.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "platform/tween/Ease.h"

namespace platform {
class AudioSource;
class Transform;
}  // namespace platform
class SimpleSceneLoading;
class StatBlock;
class LevelTag;

class LevelCaroussel : public platform::Component {
  public:
    static void Reflect(platform::Registrar<LevelCaroussel>& r);
    static constexpr float kPresentationDelay = 0.5f;

    platform::Ref<platform::Transform> m_RootContainer;
    float m_Radius = 2;
    float m_UnselectScale = 0.5f;
    float m_DurationAnimation = 1;
    platform::Ease m_MoveEase = platform::Ease::OutQuad;
    platform::Curve m_VibrationAnim;
    platform::Ref<platform::Transform> m_HighjScoreStatsRoot;
    platform::SoundEffect m_OnConfirmPlanet;
    platform::SoundEffect m_PlanetLocked;

    // State.
    int m_ChildCount = 0;
    int m_CurrentSelected = 0;
    float m_CurrentAngle = 0;
    std::vector<platform::Quaternion> m_OriginalOrientation;
    std::vector<platform::Vector3> m_OriginalScale;
    bool _isLoadingScene = false;
    bool m_AnimationPlaying = false;
    platform::Ref<platform::AudioSource> m_TurnSound;
    std::vector<platform::Ref<StatBlock>> m_HighScoreStatsBlocks;

    void Start() override;

    void TurnClock() { Turn(+1); }
    void TurnAntiClock() { Turn(-1); }
    void SelectItem();
    void UpdateScoreBoard();
    platform::Transform* GetSelectedTransform() const;

    // The selected entry's parts (found among its descendants, inactive ones included).
    SimpleSceneLoading* SelectedLoader() const;
    LevelTag* SelectedTag() const;

  private:
    void Turn(int step);
    void QuickTurn();
    void ResetOrientations();
    platform::Routine PresentSelected();
    platform::Transform* Entry(int index) const;
};
