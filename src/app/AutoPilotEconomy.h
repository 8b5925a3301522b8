// AutoPilotEconomy: the autopilot's plan for spending money on towers. It looks at the build
// points (where they stand, whether a tower stands there, its kind and level, whether it is
// landing) and at the weapon hand's radial menu as it is drawn (each slice's label, whether its
// icon is greyed, which slice is grown), and it acts only through the weapon hand: its pose,
// its thumbstick and its index trigger.
//
// The plan, step by step, in this order (a step waits until it is affordable; nothing later is
// bought meanwhile, so money piles up for the step in hand):
//   1. build a plain tower on every build point, nearest to the gate first;
//   2. evolve each tower, nearest to the gate first, into the kind its rank names (kPlanKinds:
//      the explosive canon nearest the gate, then the slowing tower, the sniper, the multi-hit
//      tower, and round again);
//   3. upgrade the evolved towers one level at a time, nearest to the gate first, until every
//      one is at its last level.
// Once every build point has its tower, a gun at a weapon swap point whose price (shown on the
// point) is in the wallet comes first: the cheapest one not yet bought.
// Prices are what the menu shows: the pilot learns a step's price when it first points at it
// and finds the entry greyed, and comes back once the money counter reaches it.
//
// With `teleports` set (a run that exercises teleportation; standing elsewhere does not pay in
// our levels), the first step of each calm spell is a teleport to the next shown teleport point
// of the level, in turn: pointed at and confirmed like a build point, one attempt a spell.
//
// It shops only while no enemy is in sight and the level has not ended (between waves, and in
// the lulls of a wave), and never while the bow is being drawn: a draw under way is eased off
// without a shot. While a tower it has bought is landing or changing, it waits for it.
#pragma once

#include <array>
#include <cstdint>

#include "app/AutoPilotHand.h"
#include "app/AutoPilotView.h"
#include "platform/math/Math.h"
#include "platform/xr/HeadsetState.h"

namespace app {

class AutoPilotEconomy {
  public:
    // Evolution index by rank among the build points (nearest to the gate first).
    static constexpr std::array<int, 4> kPlanKinds = {3, 0, 2, 1};
    static constexpr float kStick = 0.9f;           // how far the stick is pushed
    static constexpr float kAttemptTimeout = 2.5f;  // s of pointing without a result
    static constexpr float kSettle = 0.25f;         // s the hand aims before it pushes
    // Where the weapon hand points from, rig space (its own side's shoulder height).
    static constexpr platform::Vector3 kPointFrom{0.25f, 1.3f, 0.35f};

    enum class Phase : uint8_t { Idle, Aim, Push, Confirm, Release };
    enum class Action : uint8_t { None, Build, Evolve, Upgrade, BuyGun, Teleport };

    // Whether it wants the weapon hand (now, or once the bow is no longer drawn); when it does,
    // Step moves that hand and writes its controller.
    bool Wants(const AutoPilotView& view, bool drawing) const;
    // The hand it wants: the weapon hand, or the other one (whose search finds teleport points)
    // for a teleport; -1 before the hands are known.
    int Hand(const AutoPilotView& view) const;
    void Step(const AutoPilotView& view, float now, float dt, AutoPilotHand& hand,
              platform::xr::ControllerState& controller);
    Phase phase() const { return m_Phase; }

    // Thumbstick for slice `i` of `n`: the middle of its sector, clockwise from straight down.
    static platform::Vector2 StickFor(int i, int n, float rollDegrees = 0);

    // Once a frame, before Wants: notes the fights that make the next teleport due.
    void Observe(const AutoPilotView& view);

    bool teleports = false;  // take the teleport points in turn

    // What it did, for the run report.
    int confirms = 0;
    int gunsBought = 0;      // of those, at weapon swap points
    int teleportsTaken = 0;  // of those, at teleport points

  private:
    struct Plan {
        Action action = Action::None;
        int point = -1;     // into the view's build points (swap points for BuyGun, teleport
                            // points for Teleport)
        int entry = 0;      // menu entry to confirm
        uint32_t key = 0;   // identity of the step (point, action, level)
        bool wait = false;  // a tower is landing or changing: its next step comes after
    };
    Plan Next(const AutoPilotView& view) const;
    // Where the plan's point stands (world); nothing when the view no longer has it.
    const platform::Vector3* PointOf(const AutoPilotView& view) const;
    bool Affordable(const Plan& p, float money) const;
    void Begin(const Plan& p, const AutoPilotView& view, float now);

    Phase m_Phase = Phase::Idle;
    Plan m_Plan;
    float m_Since = 0;
    float m_Roll = 0;  // degrees the stick is turned to make up for the menu's roll
    int m_PressFrames = 0;
    int m_Hand = -1;            // the hand the plan in hand uses
    bool m_TeleportDue = true;  // no teleport attempted since the last enemy was seen
    int m_NextTeleport = 0;     // the point to take next, counted round the level's points
    // Prices learnt per step (key) from greyed entries; -1 unknown.
    struct Price {
        uint32_t key = 0;
        float price = -1;
    };
    std::array<Price, 64> m_Prices{};
};

}  // namespace app
