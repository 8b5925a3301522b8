// AutoPilotPlayer: the autopilot's player. Each frame it looks at the scene (AutoPilotView) and
// moves its head and hands and presses buttons the way a player with a bow does:
//
//   FetchBow  the bow hand reaches for the bow and closes its grip (and keeps it closed);
//   Nock      the arrow hand goes to the string's nock point and pulls its index trigger;
//   Draw      the arrow hand draws back to full draw along the line that aims the arrow with a
//             ballistic lead at the chosen target, holds still, and lets go of the trigger;
//   Recover   a moment with the trigger open, then the next arrow.
//
// With the ultimate charged in a busy wave it presses both thumbsticks and, for the ultimate's
// span, hands over both hands to the ultimate plan (AutoPilotUltPlan), which fires the ultimate
// weapons; afterwards it fetches the bow again.
//
// Between waves, and in a wave's lulls, it spends its money on towers with the weapon hand
// (AutoPilotEconomy) before it shoots the wave starter. Between levels it waits while the view is
// black (a scene switch) and inside the drop pod, and in the hub it hands over to the hub plan
// (AutoPilotHubPlan), which launches the next level.
//
// Targets: enemies close to the gate first (nearest to the gate), then souls for their bonuses
// while no enemy is that close, then the other enemies nearest to the gate first, and the armed
// wave starter when nothing else is there to shoot. An enemy that the arrows already in flight
// will finish, or a soul with an arrow on its way, is passed over meanwhile.
//
// Charges: an explosive box or cone with a crowd of enemies in its blast is shot before the
// enemies themselves. The gun on the body takes the arrow hand between draws while enemies are
// within its reach (AutoPilotGunPlan).
//
// Skill (0..1) sets the spread of the launch direction, how well the target's speed is judged,
// the time from choosing a target to the first release at it, how long a full draw is steadied
// and how fast the hands move. Every random draw comes from the pilot's own seeded generator, so
// a seed replays the same play.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "app/AutoPilot.h"
#include "app/AutoPilotEconomy.h"
#include "app/AutoPilotGunPlan.h"
#include "app/AutoPilotHand.h"
#include "app/AutoPilotHubPlan.h"
#include "app/AutoPilotSettingsPlan.h"
#include "app/AutoPilotUltPlan.h"
#include "app/AutoPilotView.h"
#include "platform/math/Math.h"
#include "platform/runtime/Random.h"

namespace app {

struct AutoPilotSkill {
    float reaction = 0.3f;     // s from choosing a target to the earliest release at it
    float aimSpread = 0.2f;    // degrees, standard deviation of the launch direction
    float leadError = 0.1f;    // standard deviation of the judged target speed, relative
    float steadyTime = 0.05f;  // s of holding a full draw still before letting go
    float handSpeed = 3.0f;    // m/s

    static AutoPilotSkill FromLevel(float skill);
};

class AutoPilotPlayer final : public AutoPilot {
  public:
    enum class State : uint8_t { Waiting, FetchBow, Nock, Draw, Recover };

    // An enemy this close to the gate comes before souls.
    static constexpr float kUrgentDistance = 14.0f;
    // A target is kept while it is no more than this much farther from the gate than the best.
    static constexpr float kKeepMargin = 1.5f;
    static constexpr float kDrawGoal = 1.04f;  // a little past full draw: the bow reads 1
    static constexpr float kRecoverTime = 0.08f;
    // A draw let go below this shoots nothing (the bow's least draw is 0.25).
    static constexpr float kEaseOffDraw = 0.15f;
    // How long after its expected arrival an arrow in flight still counts against its target.
    static constexpr float kPendingGrace = 0.3f;
    static constexpr size_t kMaxPending = 32;
    // Enemies in a charge's blast (a cone: below it) that make it worth setting off.
    static constexpr int kCrowd = 3;
    static constexpr float kCrowdReach = 0.7f;  // of the blast radius

    explicit AutoPilotPlayer(const AutoPilotOptions& options);

    void Write(platform::xr::HeadsetState& state, const platform::xr::InputFrame& frame) override;
    const AutoPilotReport& Report() const override { return m_Report; }
    const AutoPilotHubPlan& hubPlan() const { return m_Hub; }
    const AutoPilotUltPlan& ultPlan() const { return m_Ult; }

    State state() const { return m_State; }
    const AutoPilotSkill& skill() const { return m_Skill; }

    // The target to shoot among what is in view, or nullptr. `current` keeps the target being
    // aimed at unless another one is clearly more pressing.
    static const PilotTarget* Choose(std::span<const PilotTarget> enemies,
                                     std::span<const PilotTarget> souls, const PilotTarget* starter,
                                     const void* current);

  private:
    // An arrow on its way to an enemy, with the damage it should do there.
    struct Pending {
        const void* key = nullptr;
        float until = 0;
        float damage = 0;
    };

    // Enemies that the arrows in flight will not already kill, charges next to crowds, and souls
    // with none on the way.
    void GatherTargets();
    // How many enemies a charge would catch.
    int Crowd(const PilotTarget& charge, float* nearestGate = nullptr) const;
    // Who gets the credit: the weapon that last shot at something that is now gone.
    void NoteShot(const void* key, PilotTarget::Kind kind, bool gun);
    void CreditGone();
    float Coming(const void* key) const;
    void Start(const platform::xr::HeadsetState& state);
    void Track(const PilotTarget* target, float dt);
    // Launch direction for the current target from the arrow's launch point; false when it
    // cannot be reached.
    bool Aim(const platform::Vector3& origin, float speed, platform::Vector3& direction,
             float& flight) const;
    void NewShotErrors();
    void Release(float dt);
    // The hub: the right hand presses buttons, the left rests. Answers false outside the hub.
    bool StepHub(platform::xr::HeadsetState& state, float dt);
    // The settings menu: the right hand's laser clicks, the rest waits. False when the menu
    // needs nothing.
    bool StepSettings(platform::xr::HeadsetState& state, float dt);
    // The headset taken off for a while (AutoPilotOptions::headsetOffAt).
    void StepPresence(platform::xr::HeadsetState& state);
    // Hands and head stay where they are, triggers open (a black view, a closed drop pod).
    void Hold(platform::xr::HeadsetState& state);
    // The ultimate: both hands go to the ultimate plan. Answers false while it is not wanted.
    bool StepUlt(platform::xr::HeadsetState& state, float dt);

    AutoPilotOptions m_Options;
    AutoPilotSkill m_Skill;
    platform::RandomGenerator m_Random;
    AutoPilotView m_View;
    AutoPilotEconomy m_Economy;
    AutoPilotReport m_Report;
    AutoPilotHubPlan m_Hub;
    AutoPilotSettingsPlan m_Settings;
    AutoPilotUltPlan m_Ult;
    bool m_OutcomeNoted = false;
    float m_OffSince = -1;  // real time the headset came off; -1 before
    bool m_OffDone = false;

    State m_State = State::Waiting;
    bool m_Started = false;
    int m_BowHand = 0;  // 0 left, 1 right
    AutoPilotHand m_Hands[2];
    AutoPilotHand m_Head;
    float m_Grip = 0;
    float m_Trigger = 0;
    float m_Now = 0;
    float m_StateSince = 0;
    float m_GripSince = -1;
    float m_FullDrawSince = -1;
    platform::Vector3 m_AimLocal{0, 0, 1};  // where the player faces, rig space

    // The target being aimed at and what the eyes made of its motion.
    const void* m_TrackKey = nullptr;
    PilotTarget::Kind m_TrackKind = PilotTarget::Kind::Enemy;
    platform::Vector3 m_TrackPoint{0, 0, 0};
    platform::Vector3 m_TrackVelocity{0, 0, 0};
    int m_TrackFrames = 0;
    float m_AcquiredAt = 0;

    std::array<Pending, kMaxPending> m_Pending{};
    std::vector<PilotTarget> m_Targets;  // reserved once
    std::vector<PilotTarget> m_SoulTargets;
    float m_LastFlight = 0;  // time of flight of the shot being aimed

    AutoPilotGunPlan m_GunPlan;
    struct Shot {
        const void* key = nullptr;
        PilotTarget::Kind kind = PilotTarget::Kind::Enemy;
        bool gun = false;
        float at = -1;
        float gateDistance = 0;  // where it was last seen
    };
    std::array<Shot, kMaxPending> m_Shots{};

    // This shot's errors.
    float m_ErrYaw = 0, m_ErrPitch = 0, m_ErrLead = 0;
};

}  // namespace app
