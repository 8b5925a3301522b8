// AutoPilotUltPlan: the autopilot's ultimate. While the level's ultimate is charged and a wave
// brings enough enemies, it presses both thumbsticks; while the ultimate runs, each hand opens
// and closes its grip once to take the weapon that appeared in it (the hands are locked on
// them), turns the weapon's muzzle onto an enemy with a lead for the projectile's flight, and
// holds the index trigger while the muzzle is on it. The right hand takes the enemy nearest
// the gate, the left the next one (the same one when it is alone), each led by the motion the
// hand's eyes saw of it. When the ultimate ends the grips open and the bow plan takes
// the hands back.
//
// It reads the charge as the bars show it, the weapons in the hands and where their muzzles
// point, the enemies, and the speed the weapons' projectiles leave at; it changes nothing.
#pragma once

#include <cstdint>
#include <span>

#include "app/AutoPilotHand.h"
#include "app/AutoPilotView.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/xr/HeadsetState.h"

class UltManager;
class Ultimate;

namespace app {

// One ultimate weapon as seen in a hand.
struct PilotUltWeapon {
    bool active = false;
    bool held = false;  // by the hand it appeared in
    platform::Vector3 muzzle{0, 0, 0};
    platform::Vector3 forward{0, 0, 1};
    float speed = 60;  // launch speed of its projectiles
    bool gravity = false;
    float drag = 0;
};

class AutoPilotUltPlan {
  public:
    // It starts an ultimate only with at least this many enemies about, or one near the gate.
    static constexpr int kEnemiesWorthIt = 4;
    static constexpr float kNearGate = 14.0f;
    // The trigger is held while the muzzle points within this angle of the aim.
    static constexpr float kFireCone = 3.0f;  // degrees

    // Looks at the level's ultimate (found once per level).
    void Refresh(const AutoPilotView& view);

    // The ultimate runs, or is ready and worth starting now.
    bool Wants(const AutoPilotView& view) const;
    bool running() const { return m_Running; }
    int used() const { return m_Used; }

    // One frame: both hands and the buttons.
    void Step(const AutoPilotView& view, float dt, std::span<AutoPilotHand, 2> hands,
              platform::xr::HeadsetState& state);

  private:
    void ReadWeapon(int hand, const Ultimate* weapon, const platform::xr::Grabbable* held);
    void Track(int hand, const PilotTarget* target, float dt);

    platform::Ref<UltManager> m_Manager;
    bool m_Present = false;
    bool m_Ready = false;
    bool m_Running = false;
    PilotUltWeapon m_Weapons[2];  // left, right
    int m_Used = 0;
    bool m_WasRunning = false;
    float m_Grip[2] = {0, 0};
    int m_GripFrames[2] = {0, 0};
    // Each hand's target and what the eyes made of its motion.
    const void* m_TrackKey[2] = {nullptr, nullptr};
    platform::Vector3 m_TrackPoint[2] = {};
    platform::Vector3 m_TrackVelocity[2] = {};
};

}  // namespace app
