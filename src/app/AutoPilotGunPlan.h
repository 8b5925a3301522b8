// AutoPilotGunPlan: the autopilot's use of the gun on its body. The gun hangs at the weapon hand
// (the arrow hand), so the plan borrows that hand from the bow between draws:
//
//   Idle    the bow has the hand;
//   Fetch   the hand closes its grip on the gun in its holder;
//   Shoot   the hand points the muzzle at the target (rays straight at it, rounds with a lead)
//           and pulls the index trigger: a press per shot for a semi-automatic gun, held for an
//           automatic one, only while the aim is true and the thumbstick is at rest;
//   Reload  a gun that reloads in a zone is moved into its zone once it is empty (the others
//           reload by themselves);
//   Stow    the hand opens: the gun drops and its holder calls it back.
//
// It takes the gun while enemies are within the gun's reach during a wave, and gives the hand
// back when none has been for a moment (souls, the wave starter and far enemies are the bow's).
// A gun that sends nothing out for a while though the trigger is pulled (a gun without rounds
// to fire) is put back, and left alone for a while before it is tried again.
// Its hand is as true as the skill's aim spread: every shot and every new target draws a fresh
// error off the line, and the trigger waits until the muzzle holds that line.
// It sees only what a player sees (AutoPilotView) and acts only through the hand it is given.
#pragma once

#include <cstdint>
#include <span>

#include "app/AutoPilotHand.h"
#include "app/AutoPilotView.h"
#include "platform/math/Math.h"
#include "platform/runtime/Random.h"

namespace app {

struct AutoPilotSkill;
struct AutoPilotReport;

class AutoPilotGunPlan {
  public:
    enum class State : uint8_t { Idle, Fetch, Shoot, Reload, Stow };

    static constexpr float kReach = 28.0f;         // metres: enemies the gun is taken for
    static constexpr float kLetGoAfter = 1.0f;     // s without a target in reach
    static constexpr float kAimTolerance = 0.25f;  // metres off at the target
    static constexpr float kStance = 0.5f;         // arm's length in front of the shoulder
    static constexpr float kDudAfter = 2.0f;       // s of pulling with no round leaving
    static constexpr float kDudRest = 10.0f;       // s before such a gun is tried again

    // What the hand does this frame when the plan has it.
    struct Hand {
        float grip = 0;
        float trigger = 0;
    };

    // `seed` starts the plan's own generator (the hand's aim errors).
    explicit AutoPilotGunPlan(uint32_t seed = 0) : m_Random(seed) {}

    State state() const { return m_State; }
    bool HasHand() const { return m_State != State::Idle; }

    // One frame. `free` says the bow does not need the hand now (no draw under way); `targets`
    // are the enemies and charges worth shooting, most pressing first. Answers whether the plan
    // has the hand this frame; then `hand` (rig space) was moved and `out` says what to press.
    bool Step(const AutoPilotView& view, std::span<const PilotTarget> targets, bool free,
              int handIndex, AutoPilotHand& hand, const platform::Vector3& shoulder,
              const AutoPilotSkill& skill, float now, float dt, Hand& out, AutoPilotReport& report);

    // Where the player looks while shooting (rig space), valid while the plan has the hand.
    const platform::Vector3& aim() const { return m_AimLocal; }
    // The target being shot at, or nullptr, and what it is.
    const void* targetKey() const { return m_TargetKey; }
    PilotTarget::Kind targetKind() const { return m_TargetKind; }

  private:
    const PilotTarget* Pick(const AutoPilotView& view, std::span<const PilotTarget> targets) const;
    // The hand rotation (rig space) that turns the muzzle along `worldDirection`.
    platform::Quaternion HandRotationFor(const AutoPilotView& view,
                                         const platform::Vector3& worldDirection) const;
    platform::Vector3 AimDirection(const AutoPilotView& view, const PilotTarget& target) const;
    void Enter(State s, float now);
    // The hand's error for the next shot, from the skill's spread.
    void NewShotErrors(const AutoPilotSkill& skill);

    State m_State = State::Idle;
    float m_Since = 0;
    float m_LastInReach = -1;
    bool m_Pulled = false;      // the trigger was down last frame
    float m_PullingSince = -1;  // first pull since the last round left, -1 none
    float m_RestUntil = -1;     // a gun that would not fire is left alone until then
    int m_LastAmmo = -1;
    const void* m_TargetKey = nullptr;
    PilotTarget::Kind m_TargetKind = PilotTarget::Kind::Enemy;
    platform::Vector3 m_TargetPoint{0, 0, 0};
    platform::Vector3 m_TargetVelocity{0, 0, 0};
    platform::Vector3 m_AimLocal{0, 0, 1};
    platform::Quaternion m_HandRotation{1, 0, 0, 0};  // the hand's, rig space, this frame
    float m_AcquiredAt = 0;
    platform::RandomGenerator m_Random;
    float m_ErrYaw = 0, m_ErrPitch = 0;  // degrees, this shot's
};

}  // namespace app
