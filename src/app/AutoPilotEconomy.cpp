#include "app/AutoPilotEconomy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace app {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;
namespace m = platform::math;
namespace xr = platform::xr;

namespace {

constexpr float kAimTolerance = 0.01f;  // m from the pointing pose
constexpr float kRealignAfter = 0.12f;  // s of a wrong slice grown before the stick turns
constexpr float kReleaseTime = 0.1f;    // s with the stick and trigger let go

// The digits a label starts with ("180", "180$"); -1 when it has none.
float PriceOf(const char* label) {
    if (*label < '0' || *label > '9') return -1;
    return static_cast<float>(std::strtol(label, nullptr, 10));
}

}  // namespace

Vector2 AutoPilotEconomy::StickFor(int i, int n, float rollDegrees) {
    if (n <= 0) n = 1;
    const float b =
        (360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - rollDegrees) *
        m::kDeg2Rad;
    return {-kStick * std::sin(b), -kStick * std::cos(b)};
}

AutoPilotEconomy::Plan AutoPilotEconomy::Next(const AutoPilotView& view) const {
    const auto& points = view.buildPoints();
    // Ranks: nearest to the gate first, then in the order the points were seen.
    int order[32];
    const int n = std::min(static_cast<int>(points.size()), 32);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // (An in-place sort with the seen order as the tie-break: a stable sort takes a buffer.)
    std::sort(order, order + n, [&](int a, int b) {
        const float da = points[static_cast<size_t>(a)].gateDistance;
        const float db = points[static_cast<size_t>(b)].gateDistance;
        return da < db || (!(db < da) && a < b);
    });
    auto key = [](int point, Action a, int level) {
        return static_cast<uint32_t>(point * 256 + static_cast<int>(a) * 32 + level + 1);
    };
    // A due teleport comes first: the next point in turn that is shown.
    if (teleports && m_TeleportDue) {
        const auto& tps = view.teleportPoints();
        const int count = static_cast<int>(tps.size());
        for (int k = 0; k < count; ++k) {
            const int i = (m_NextTeleport + k) % count;
            if (tps[static_cast<size_t>(i)].shown)
                return {Action::Teleport, i, 0, key(i, Action::Teleport, 0), false};
        }
    }
    // Points whose tower is landing or changing are passed over; if one of them holds the
    // step the plan would take, the pilot waits for it.
    Plan plan;
    for (int r = 0; r < n && plan.action == Action::None; ++r) {
        const PilotBuildPoint& p = points[static_cast<size_t>(order[r])];
        if (p.busy)
            plan.wait = plan.wait || !p.evolved || !p.lastLevel;
        else if (!p.built)
            plan = {Action::Build, order[r], 0, key(order[r], Action::Build, 0), plan.wait};
    }
    // With every point built, an affordable gun: the cheapest not yet bought.
    if (plan.action == Action::None && !plan.wait) {
        const auto& swaps = view.swapPoints();
        float cheapest = 0;
        for (int i = 0; i < static_cast<int>(swaps.size()) && i < 32; ++i) {
            const PilotSwapPoint& s = swaps[static_cast<size_t>(i)];
            if (s.bought || s.price < 0 || s.price > view.money()) continue;
            if (plan.action == Action::None || s.price < cheapest) {
                plan = {Action::BuyGun, i, 0, key(i, Action::BuyGun, 0), false};
                cheapest = s.price;
            }
        }
    }
    for (int r = 0; r < n && plan.action == Action::None; ++r) {
        const PilotBuildPoint& p = points[static_cast<size_t>(order[r])];
        if (!p.busy && p.built && !p.evolved)
            plan = {Action::Evolve, order[r],
                    kPlanKinds[static_cast<size_t>(r) % kPlanKinds.size()],
                    key(order[r], Action::Evolve, 0), plan.wait};
    }
    int lowest = 1 << 30;
    const bool upgrading = plan.action == Action::None;
    for (int r = 0; r < n && upgrading; ++r) {
        const PilotBuildPoint& p = points[static_cast<size_t>(order[r])];
        if (!p.busy && p.evolved && !p.lastLevel && p.level < lowest) {
            lowest = p.level;
            plan = {Action::Upgrade, order[r], 0, key(order[r], Action::Upgrade, p.level),
                    plan.wait};
        }
    }
    return plan;
}

const Vector3* AutoPilotEconomy::PointOf(const AutoPilotView& view) const {
    const size_t i = static_cast<size_t>(m_Plan.point);
    if (m_Plan.point < 0) return nullptr;
    switch (m_Plan.action) {
        case Action::BuyGun:
            return i < view.swapPoints().size() ? &view.swapPoints()[i].position : nullptr;
        case Action::Teleport:
            return i < view.teleportPoints().size() ? &view.teleportPoints()[i].position : nullptr;
        default:
            return i < view.buildPoints().size() ? &view.buildPoints()[i].position : nullptr;
    }
}

void AutoPilotEconomy::Observe(const AutoPilotView& view) {
    if (!view.enemies().empty()) m_TeleportDue = true;
}

bool AutoPilotEconomy::Affordable(const Plan& p, float money) const {
    for (const Price& price : m_Prices)
        if (price.key == p.key) return price.price < 0 || money >= price.price;
    return true;  // not seen yet: go and look
}

bool AutoPilotEconomy::Wants(const AutoPilotView& view, bool drawing) const {
    if (m_Phase != Phase::Idle) return true;
    if (drawing || view.levelEnded() || !view.enemies().empty() || view.weaponHand() < 0)
        return false;
    const Plan p = Next(view);
    return (p.action != Action::None && Affordable(p, view.money())) ||
           (p.action == Action::None && p.wait);
}

int AutoPilotEconomy::Hand(const AutoPilotView& view) const {
    const int weapon = view.weaponHand();
    if (weapon < 0) return -1;
    const bool teleport = m_Phase != Phase::Idle ? m_Plan.action == Action::Teleport
                                                 : Next(view).action == Action::Teleport;
    return teleport ? 1 - weapon : weapon;
}

void AutoPilotEconomy::Begin(const Plan& p, const AutoPilotView& view, float now) {
    m_Plan = p;
    m_Hand = p.action == Action::Teleport ? 1 - view.weaponHand() : view.weaponHand();
    if (p.action == Action::Teleport) m_TeleportDue = false;  // one attempt a calm spell
    m_Phase = Phase::Aim;
    m_Since = now;
    m_Roll = 0;
    m_PressFrames = 0;
}

void AutoPilotEconomy::Step(const AutoPilotView& view, float now, float dt, AutoPilotHand& hand,
                            xr::ControllerState& controller) {
    controller.indexTrigger = 0;
    controller.thumbstick = {0, 0};
    if (m_Phase == Phase::Idle) {
        const Plan p = Next(view);
        if (p.action == Action::None || !Affordable(p, view.money())) return;
        Begin(p, view, now);
    }
    // An enemy in sight ends the shopping at once.
    const bool calm = view.enemies().empty() && !view.levelEnded();
    if (!calm && (m_Phase == Phase::Aim || m_Phase == Phase::Push)) {
        m_Phase = Phase::Release;
        m_Since = now;
    }
    const Vector3* point = PointOf(view);
    const bool known = point != nullptr;
    if (!known && m_Phase != Phase::Release) {
        m_Phase = Phase::Release;
        m_Since = now;
    }

    // The pointing pose: the hand at its own side, facing the point.
    if (known && m_Phase != Phase::Release) {
        Vector3 from = kPointFrom;
        if (m_Hand == 0) from.x = -from.x;
        const Vector3 to = view.ToRig(*point) - from;
        hand.MoveTowards(from, m::LookRotation(to), dt);
    }

    switch (m_Phase) {
        case Phase::Idle:
            break;
        case Phase::Aim: {
            Vector3 from = kPointFrom;
            if (m_Hand == 0) from.x = -from.x;
            if (hand.At(from, kAimTolerance) && now - m_Since >= kSettle) {
                m_Phase = Phase::Push;
                m_Since = now;
            }
            break;
        }
        case Phase::Push: {
            const PilotMenuView& menu = view.menu(m_Hand);
            const int n = menu.count;
            controller.thumbstick = StickFor(m_Plan.entry, n, m_Roll);
            if (now - m_Since > kAttemptTimeout) {
                m_Phase = Phase::Release;
                m_Since = now;
                break;
            }
            if (!menu.open || n == 0) break;  // not drawn yet
            const bool wantsOne = m_Plan.action != Action::Evolve;
            if ((wantsOne && n != 1) || (!wantsOne && n <= m_Plan.entry) ||
                (n == 1 && menu.slices[0].label[0] == '\0' && m_Plan.action != Action::Teleport)) {
                // Not the menu this step expects (another point, or a tower still landing).
                if (now - m_Since > 0.5f) {
                    m_Phase = Phase::Release;
                    m_Since = now;
                }
                break;
            }
            const PilotMenuSlice& wanted = menu.slices[m_Plan.entry];
            if (!wanted.usable) {
                // Greyed: remember the price shown, and come back when the money is there.
                Price* slot = &m_Prices[0];
                for (Price& p : m_Prices)
                    if (p.key == m_Plan.key || p.key == 0) {
                        slot = &p;
                        break;
                    }
                *slot = {m_Plan.key, PriceOf(wanted.label)};
                m_Phase = Phase::Release;
                m_Since = now;
                break;
            }
            if (menu.grown == m_Plan.entry) {
                m_Phase = Phase::Confirm;
                m_PressFrames = 0;
            } else if (menu.grown >= 0 && n > 1 && now - m_Since > kRealignAfter) {
                // The menu is turned: move the stick round by what separates the two slices.
                m_Roll +=
                    static_cast<float>(menu.grown - m_Plan.entry) * 360.0f / static_cast<float>(n);
                m_Since = now - kRealignAfter * 0.5f;
            }
            break;
        }
        case Phase::Confirm:
            controller.thumbstick = StickFor(m_Plan.entry, view.menu(m_Hand).count, m_Roll);
            controller.indexTrigger = m_PressFrames == 0 ? 1.0f : 0.0f;
            if (++m_PressFrames >= 2) {
                ++confirms;
                if (m_Plan.action == Action::BuyGun) ++gunsBought;
                if (m_Plan.action == Action::Teleport) {
                    ++teleportsTaken;
                    m_NextTeleport = m_Plan.point + 1;
                }
                m_Phase = Phase::Release;
                m_Since = now;
            }
            break;
        case Phase::Release:
            if (now - m_Since >= kReleaseTime) m_Phase = Phase::Idle;
            break;
    }
    controller.pose.position = hand.position();
    controller.pose.rotation = hand.rotation();
}

}  // namespace app
