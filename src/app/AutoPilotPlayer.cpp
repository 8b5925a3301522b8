#include "app/AutoPilotPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Ballistics.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::Quaternion;
using platform::Vector3;
namespace m = platform::math;
namespace xr = platform::xr;

namespace {

// Where the bow arm starts, rig space (the left or right shoulder), and how far it reaches.
constexpr Vector3 kShoulder{0.18f, 1.45f, 0.0f};
constexpr float kArmReach = 0.55f;
constexpr Vector3 kHead{0, 1.7f, 0};
// A velocity seen jumping farther than this in a frame is a new life of a pooled object.
constexpr float kJump = 1.5f;
// How much of each frame's observed motion goes into the judged velocity.
constexpr float kVelocityBlend = 0.3f;
// Aim is good enough when the launch line passes this close to where it should.
constexpr float kAimTolerance = 0.05f;  // metres at the target
constexpr float kNockReach = 0.6f;      // of the bow's grab threshold
constexpr float kGripTimeout = 0.4f;
constexpr float kNockTimeout = 0.5f;

Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}

// The strength of a release now. A charge under way grows once more before the release lands:
// the bow's frame comes before the one that lets go.
float Strength(const PilotBowView& bow, float draw, float dt) {
    float power = bow.powerLevel;
    if (power > 0 && power < 1) power = std::min(1.0f, power + bow.chargeRate * dt);
    float r = bow.ratio;
    if (power > 0) r *= 1 + power * (bow.maxPowerRatio - 1);
    return draw * r;
}

}  // namespace

AutoPilotSkill AutoPilotSkill::FromLevel(float skill) {
    const float s = m::Clamp01(skill), u = 1 - s;
    AutoPilotSkill k;
    k.reaction = 0.15f + 0.85f * u;
    k.aimSpread = 0.1f + 4.0f * u * u;
    k.leadError = 0.6f * u;
    k.steadyTime = 0.3f * u;
    k.handSpeed = 1.2f + 2.3f * s;
    return k;
}

AutoPilotPlayer::AutoPilotPlayer(const AutoPilotOptions& options)
    : m_Options(options),
      m_Skill(AutoPilotSkill::FromLevel(options.skill)),
      // Its own stream, apart from the game's generator that the same seed also starts.
      m_Random(static_cast<uint32_t>(options.seed ^ (options.seed >> 32) ^ 0x5bd1e995u)),
      m_Settings(options.restartOnce),
      m_GunPlan(static_cast<uint32_t>(options.seed ^ (options.seed >> 32) ^ 0x9e3779b9u)) {
    m_Targets.reserve(512);
    m_SoulTargets.reserve(256);
    for (AutoPilotHand& h : m_Hands)
        h.maxSpeed = m_Skill.handSpeed;
    m_Head.maxTurnRate = 360;
    m_Economy.teleports = options.teleports;
}

const PilotTarget* AutoPilotPlayer::Choose(std::span<const PilotTarget> enemies,
                                           std::span<const PilotTarget> souls,
                                           const PilotTarget* starter, const void* current) {
    const PilotTarget* best = nullptr;
    const PilotTarget* kept = nullptr;
    for (const PilotTarget& e : enemies) {
        if (!best || e.gateDistance < best->gateDistance) best = &e;
        if (current && e.key == current) kept = &e;
    }
    auto keepOrBest = [&]() {
        return kept && kept->gateDistance <= best->gateDistance + kKeepMargin ? kept : best;
    };
    if (best && best->gateDistance < kUrgentDistance) return keepOrBest();
    if (!souls.empty()) {
        for (const PilotTarget& s : souls)
            if (current && s.key == current) return &s;
        return &souls.front();
    }
    if (best) return keepOrBest();
    return starter;
}

float AutoPilotPlayer::Coming(const void* key) const {
    float coming = 0;
    for (const Pending& p : m_Pending)
        if (p.key == key && p.until >= m_Now) coming += p.damage;
    return coming;
}

void AutoPilotPlayer::GatherTargets() {
    m_Targets.clear();
    m_SoulTargets.clear();
    // Arrows on the way will finish it: a player looks for the next one.
    for (const PilotTarget& e : m_View.enemies()) {
        const float coming = Coming(e.key);
        if (coming > 0 && coming >= e.health) continue;
        if (m_Targets.size() < m_Targets.capacity()) m_Targets.push_back(e);
    }
    for (const PilotTarget& soul : m_View.souls())
        if (Coming(soul.key) <= 0 && m_SoulTargets.size() < m_SoulTargets.capacity())
            m_SoulTargets.push_back(soul);
    // A charge next to a crowd goes before the crowd: it ranks as if it were just ahead of the
    // most pressing enemy it would catch.
    for (const PilotTarget& charge : m_View.explosives()) {
        if (Coming(charge.key) > 0 || m_Targets.size() >= m_Targets.capacity()) continue;
        float nearest = 0;
        if (Crowd(charge, &nearest) < kCrowd) continue;
        PilotTarget t = charge;
        t.gateDistance = nearest - 1;
        m_Targets.push_back(t);
    }
}

int AutoPilotPlayer::Crowd(const PilotTarget& charge, float* nearestGate) const {
    int n = 0;
    float nearest = std::numeric_limits<float>::infinity();
    const float reach = charge.radius * kCrowdReach;
    for (const PilotTarget& e : m_View.enemies()) {
        const Vector3 d = e.point - charge.point;
        if (m::Magnitude(d) > reach) continue;
        // A cone blasts only what lies within 60 degrees below it.
        if (charge.cone && m::Dot(m::Normalize(d), m::Down) < 0.5f) continue;
        ++n;
        nearest = std::min(nearest, e.gateDistance);
    }
    if (nearestGate) *nearestGate = nearest;
    return n;
}

void AutoPilotPlayer::NoteShot(const void* key, PilotTarget::Kind kind, bool gun) {
    if (!key || (kind != PilotTarget::Kind::Enemy && kind != PilotTarget::Kind::Explosive)) return;
    Shot* slot = &m_Shots[0];
    for (Shot& s : m_Shots) {
        if (s.key == key) {
            slot = &s;
            break;
        }
        if (s.at < slot->at) slot = &s;
    }
    *slot = {key, kind, gun, m_Now, slot->key == key ? slot->gateDistance : kUrgentDistance};
}

void AutoPilotPlayer::CreditGone() {
    for (Shot& s : m_Shots) {
        if (!s.key) continue;
        const auto& seen =
            s.kind == PilotTarget::Kind::Enemy ? m_View.enemies() : m_View.explosives();
        const auto it = std::find_if(seen.begin(), seen.end(),
                                     [&](const PilotTarget& t) { return t.key == s.key; });
        if (it != seen.end()) {
            s.gateDistance = it->gateDistance;
            continue;
        }
        // Gone: shot down, or (an enemy close to the gate) walked into it.
        if (s.kind == PilotTarget::Kind::Explosive)
            ++m_Report.explosivesSetOff;
        else if (s.gateDistance > 2)
            ++(s.gun ? m_Report.gunKills : m_Report.bowKills);
        s = {};
    }
}

void AutoPilotPlayer::Start(const xr::HeadsetState& state) {
    m_Started = true;
    for (int h = 0; h < 2; ++h)
        m_Hands[h].Place(state.controllers[static_cast<size_t>(h)].pose.position, Identity());
    m_Head.Place(state.head.position, state.head.rotation);
    // The bow hand is the one the bow lies nearer to.
    const PilotBowView& bow = m_View.bow();
    // Where the hands are as the headset reports them: their objects may not have followed yet.
    auto reach = [&](int h) {
        return m::Distance(m_View.FromRig(state.controllers[static_cast<size_t>(h)].pose.position),
                           bow.grabPoint);
    };
    if (bow.present) m_BowHand = reach(1) < reach(0) ? 1 : 0;
}

void AutoPilotPlayer::NewShotErrors() {
    m_ErrYaw = Gaussian(m_Random) * m_Skill.aimSpread;
    m_ErrPitch = Gaussian(m_Random) * m_Skill.aimSpread;
    m_ErrLead = Gaussian(m_Random) * m_Skill.leadError;
}

void AutoPilotPlayer::Track(const PilotTarget* target, float dt) {
    if (!target) {
        m_TrackKey = nullptr;
        m_TrackFrames = 0;
        return;
    }
    const bool same = target->key == m_TrackKey && target->kind == m_TrackKind &&
                      m::Distance(target->point, m_TrackPoint) < kJump;
    if (!same) {
        m_TrackKey = target->key;
        m_TrackKind = target->kind;
        m_TrackVelocity = Vector3(0);
        m_TrackFrames = 0;
        m_AcquiredAt = m_Now;
    } else if (dt > 0) {
        const Vector3 seen = (target->point - m_TrackPoint) / dt;
        m_TrackVelocity =
            m_TrackFrames == 0 ? seen : m::Lerp(m_TrackVelocity, seen, kVelocityBlend);
        ++m_TrackFrames;
    }
    m_TrackPoint = target->point;
}

bool AutoPilotPlayer::Aim(const Vector3& origin, float speed, Vector3& direction,
                          float& flight) const {
    const PilotBowView& bow = m_View.bow();
    const platform::Engine* engine = platform::Engine::TryCurrent();
    BallisticShot shot;
    shot.origin = origin;
    shot.speed = speed;
    shot.gravity = bow.gravity ? m_View.gravity() : Vector3(0);
    shot.drag = bow.drag;
    shot.step = engine ? engine->settings().fixedDeltaTime : 0.02f;
    shot.target = m_TrackPoint;
    shot.targetVelocity = m_TrackVelocity * (1 + m_ErrLead);
    // The release lands in this frame's update; the arrow's first step comes with the next.
    shot.latency = 1.5f * (engine ? engine->settings().frameTime : 1.0f / 72.0f);
    const BallisticSolution sol = Ballistics::Solve(shot);
    if (!sol.reachable) return false;
    flight = sol.time;
    // The hand is never perfectly true: this shot's error turns the line a little.
    direction = TurnedBy(sol.direction, m_ErrYaw, m_ErrPitch);
    return true;
}

void AutoPilotPlayer::Release(float dt) {
    m_Trigger = 0;
    ++m_Report.shots;
    if (m_TrackKind == PilotTarget::Kind::Starter) ++m_Report.starterShots;
    if (m_TrackKind == PilotTarget::Kind::Soul) ++m_Report.soulShots;
    if (m_TrackKind != PilotTarget::Kind::Starter) {
        // The oldest entry makes room.
        Pending* slot = &m_Pending[0];
        for (Pending& p : m_Pending)
            if (p.until < slot->until) slot = &p;
        const PilotBowView& bow = m_View.bow();
        *slot = {m_TrackKey, m_Now + m_LastFlight + kPendingGrace,
                 bow.damage * Strength(bow, bow.pullValue, dt)};
        NoteShot(m_TrackKey, m_TrackKind, false);
    }
    m_State = State::Recover;
    m_StateSince = m_Now;
}

void AutoPilotPlayer::Hold(xr::HeadsetState& state) {
    for (int h = 0; h < 2; ++h) {
        xr::ControllerState& c = state.controllers[static_cast<size_t>(h)];
        c.pose.position = m_Hands[h].position();
        c.pose.rotation = m_Hands[h].rotation();
        c.indexTrigger = 0;
        c.handTrigger = h == m_BowHand ? m_Grip : 0;
    }
    state.head.position = m_Head.position();
    state.head.rotation = m_Head.rotation();
}

bool AutoPilotPlayer::StepHub(xr::HeadsetState& state, float dt) {
    if (!m_View.hub().present) return false;
    // The right hand presses; the left rests where a player's hand hangs.
    static const xr::HeadsetState kRest = xr::HeadsetState::Neutral();
    m_Hub.Step(m_View, m_Now, dt, m_Hands[1],
               kRest.controllers[xr::HeadsetState::kRight].pose.position);
    m_Hands[0].MoveTowards(kRest.controllers[xr::HeadsetState::kLeft].pose.position, Identity(),
                           dt);
    m_Head.MoveTowards(kHead, Identity(), dt);
    m_Trigger = 0;
    Hold(state);
    return true;
}

void AutoPilotPlayer::StepPresence(xr::HeadsetState& state) {
    if (m_Options.headsetOffAt < 0 || m_OffDone) return;
    if (m_OffSince < 0) {
        if (Time::time() < m_Options.headsetOffAt) return;
        m_OffSince = m_Now;
    }
    m_OffDone = m_Now - m_OffSince >= m_Options.headsetOffFor;
    state.userPresent = m_OffDone;
}

bool AutoPilotPlayer::StepSettings(xr::HeadsetState& state, float dt) {
    for (xr::ControllerState& c : state.controllers)
        c.Set(xr::Button::Start, false);
    // The tutorial is played as it asks; the menu waits for the first level after it.
    const bool inLevel = m_View.hasGate() && m_View.bow().holder < 0 && !m_Tutorial.present();
    const AutoPilotSettingsPlan::Output out =
        m_Settings.Step(m_View, m_Now, dt, inLevel, m_Hands[1]);
    if (!out.active) return false;
    m_Trigger = 0;
    m_Grip = 0;
    Hold(state);
    for (xr::ControllerState& c : state.controllers)
        c.Set(xr::Button::Start, out.start);
    state.right().handTrigger = out.grip ? 1.0f : 0.0f;
    m_Report.settingsClicks = m_Settings.clicks();
    return true;
}

bool AutoPilotPlayer::StepUlt(xr::HeadsetState& state, float dt) {
    m_Ult.Refresh(m_View);
    // Not while the weapon hand is at a build point's menu: the purchase comes first.
    const bool shopping =
        !m_Ult.running() && m_View.weaponHand() >= 0 && m_Economy.Wants(m_View, false);
    if (shopping || !m_Ult.Wants(m_View)) {
        for (xr::ControllerState& c : state.controllers)
            c.Set(xr::Button::Thumbstick, false);
        return false;
    }
    m_Ult.Step(m_View, dt, m_Hands, state);
    // The bow is let go by the ultimate: the bow plan starts over from fetching it.
    m_Trigger = 0;
    m_Grip = 0;
    m_GripSince = -1;
    m_State = State::Waiting;
    m_StateSince = m_Now;
    const Vector3 look{m_AimLocal.x, 0, m_AimLocal.z};
    m_Head.MoveTowards(kHead, m::SqrMagnitude(look) > 0 ? m::LookRotation(look) : Identity(), dt);
    state.head.position = m_Head.position();
    state.head.rotation = m_Head.rotation();
    return true;
}

void AutoPilotPlayer::Write(xr::HeadsetState& state, const xr::InputFrame& frame) {
    const float dt = frame.unscaledDelta > 0 ? frame.unscaledDelta : 1.0f / 72.0f;
    m_Now += dt;
    m_View.Refresh();
    m_Tutorial.Refresh();
    if (!m_View.hasRig() || !m_View.hasHand(0) || !m_View.hasHand(1)) return;
    if (!m_Started) Start(state);

    // A level that ended tells the hub plan whether the planet it launched is won.
    if (m_View.levelEnded() && !m_OutcomeNoted) {
        m_Hub.NoteOutcome(!m_View.gateFallen());
        m_OutcomeNoted = true;
    } else if (!m_View.levelEnded()) {
        m_OutcomeNoted = false;
    }
    StepPresence(state);
    if (!m_View.canAct()) {
        Hold(state);
        return;
    }
    if (StepSettings(state, dt)) return;
    if (StepHub(state, dt)) return;
    if (StepUlt(state, dt)) return;

    const PilotBowView& bow = m_View.bow();
    if (bow.holder >= 0 && bow.holder != m_BowHand) m_BowHand = bow.holder;
    const int arrowHand = 1 - m_BowHand;
    AutoPilotHand& bowHand = m_Hands[m_BowHand];
    AutoPilotHand& drawHand = m_Hands[arrowHand];
    const bool holding = bow.present && bow.holder == m_BowHand;

    auto enter = [&](State s) {
        m_State = s;
        m_StateSince = m_Now;
    };
    if (!bow.present) {
        if (m_State != State::Waiting) enter(State::Waiting);
    } else if (!holding) {
        if (m_State != State::FetchBow) {
            enter(State::FetchBow);
            m_Trigger = 0;
        }
    } else if (m_State == State::FetchBow || m_State == State::Waiting) {
        enter(State::Nock);
    }

    CreditGone();
    // Shopping takes the weapon hand once nothing is being drawn (and the gun is not in it);
    // meanwhile nothing is aimed at.
    m_Economy.Observe(m_View);
    const int shopHand = m_Economy.Hand(m_View);
    const bool shopWanted = shopHand >= 0 && m_Economy.Wants(m_View, false);
    const bool shopping = shopWanted && m_State != State::Draw && m_State != State::FetchBow &&
                          !bow.drawing && !m_GunPlan.HasHand();
    const PilotTarget* target = nullptr;
    if (!m_View.levelEnded()) GatherTargets();
    if (holding && !m_View.levelEnded() && !shopWanted)
        target =
            Choose(m_Targets, m_SoulTargets,
                   m_View.starterArmed() ? &m_View.starter() : m_Tutorial.Target(), m_TrackKey);
    Track(target, dt);

    // The gun hangs at the arrow hand and takes it between draws.
    Vector3 gunShoulder = kShoulder;
    if (arrowHand == 0) gunShoulder.x = -gunShoulder.x;
    AutoPilotGunPlan::Hand gunHand;
    const bool gunHasHand =
        m_GunPlan.Step(m_View, m_Targets, m_State != State::Draw && !shopping, arrowHand, drawHand,
                       gunShoulder, m_Skill, m_Now, dt, gunHand, m_Report);
    if (gunHasHand) {
        if (m_State == State::Recover) enter(State::Nock);
        if (m_State == State::Nock) m_StateSince = m_Now;  // the draw starts afresh after
        m_Trigger = 0;
        m_AimLocal = m_GunPlan.aim();
        if (gunHand.trigger > 0) NoteShot(m_GunPlan.targetKey(), m_GunPlan.targetKind(), true);
    }

    // The bow arm points where the player faces; the shoulder is on the bow hand's side.
    Vector3 shoulder = kShoulder;
    if (m_BowHand == 0) shoulder.x = -shoulder.x;
    const Vector3 stance = shoulder + m_AimLocal * kArmReach;
    const Vector3 bowOffset = bow.position - m_View.handPosition(m_BowHand);
    const float span = bow.endOffset - bow.startOffset;

    bool moveBowHand = true;
    Vector3 drawGoal = drawHand.position();  // rig space
    switch (m_State) {
        case State::Waiting:
            break;
        case State::FetchBow: {
            m_Grip = 0;
            const Vector3 goal = m_View.ToRig(bow.grabPoint);
            bowHand.MoveTowards(goal, Identity(), dt);
            moveBowHand = false;
            const float reach = 0.5f * m_View.grabRadius(m_BowHand);
            if (m::Distance(m_View.FromRig(bowHand.position()), bow.grabPoint) < reach) {
                if (m_GripSince < 0) m_GripSince = m_Now;
                // A grip closed too long without taking the bow opens for another try.
                m_Grip = m_Now - m_GripSince < kGripTimeout ? 1.0f : 0.0f;
                if (m_Grip == 0) m_GripSince = -1;
            }
            break;
        }
        case State::Nock: {
            m_Grip = 1;
            if (gunHasHand) break;
            drawGoal = m_View.ToRig(bow.start);
            const float reach = kNockReach * bow.grabThreshold;
            if (bow.drawing && bow.nocked) {
                enter(State::Draw);
                NewShotErrors();
                m_FullDrawSince = -1;
            } else if (m::Distance(m_View.FromRig(drawHand.position()), bow.start) < reach) {
                if (m_Trigger == 0 || m_Now - m_StateSince < kNockTimeout) {
                    m_Trigger = 1;
                } else {
                    // Not taken: open the hand and try again.
                    m_Trigger = 0;
                    m_StateSince = m_Now;
                }
            }
            break;
        }
        case State::Draw: {
            m_Grip = 1;
            if (!bow.drawing) {
                // Let go some other way (the bow's own release after a long hold).
                m_Trigger = 0;
                enter(State::Recover);
                break;
            }
            if (!target || span <= 0) {
                drawGoal = m_View.ToRig(bow.position - bow.forward * bow.startOffset);
                m_FullDrawSince = -1;
                // Nothing to shoot and something to buy: ease the string back and let go
                // before the draw is deep enough to shoot.
                if (shopWanted && bow.pullValue < kEaseOffDraw) {
                    m_Trigger = 0;
                    enter(State::Recover);
                }
                break;
            }
            const bool full = bow.pullValue >= 0.999f;
            if (!full) m_FullDrawSince = -1;
            if (full && m_FullDrawSince < 0) m_FullDrawSince = m_Now;
            const float speed = bow.speedPerStrength * Strength(bow, 1.0f, dt);

            // Could it go now? Both hands as they are: the bow points from the arrow hand
            // through the bow.
            Vector3 direction;
            const Vector3 origin = bow.position + bow.forward * bow.tipAhead;
            if (full && bow.nocked && m_TrackFrames >= 3 &&
                m_Now - m_AcquiredAt >= m_Skill.reaction &&
                m_Now - m_FullDrawSince >= m_Skill.steadyTime &&
                Aim(origin, speed, direction, m_LastFlight)) {
                const float range = m::Distance(origin, m_TrackPoint);
                const float off = m::AngleBetween(bow.forward, direction) * 0.0174533f * range;
                if (off <= kAimTolerance) {
                    Release(dt);
                    moveBowHand = false;
                    break;
                }
            }
            // Move: the bow arm to its stance, the arrow hand onto the aiming line behind the
            // bow where it will be.
            bowHand.MoveTowards(stance, Identity(), dt);
            moveBowHand = false;
            const Vector3 bowNext = m_View.FromRig(bowHand.position()) + bowOffset;
            const Vector3 originNext = bowNext + bow.forward * bow.tipAhead;
            if (Aim(originNext, speed, direction, m_LastFlight)) {
                drawGoal = m_View.ToRig(bowNext - direction * (bow.startOffset + kDrawGoal * span));
                m_AimLocal = m::Normalize(m_View.ToRigDirection(direction));
            } else {
                drawGoal =
                    m_View.ToRig(bowNext - bow.forward * (bow.startOffset + kDrawGoal * span));
            }
            break;
        }
        case State::Recover:
            m_Grip = 1;
            m_Trigger = 0;
            moveBowHand = false;
            if (m_Now - m_StateSince >= kRecoverTime) enter(State::Nock);
            break;
    }
    // Between shots the player turns to what it will shoot next.
    if (target && m_State != State::Draw && !gunHasHand) {
        const Vector3 to = m_View.ToRigDirection(target->point - bow.position);
        if (m::SqrMagnitude(to) > 0) m_AimLocal = m::Normalize(to);
    }
    // The hand that shops, or that holds the gun, is moved by its plan alone.
    const bool bowHandFree = !(shopping && shopHand == m_BowHand);
    const bool drawHandFree = !gunHasHand && !(shopping && shopHand == arrowHand);
    if (moveBowHand && m_State != State::Waiting && bowHandFree)
        bowHand.MoveTowards(stance, Identity(), dt);
    if ((m_State == State::Nock || m_State == State::Draw) && drawHandFree)
        drawHand.MoveTowards(drawGoal, Identity(), dt);
    const Vector3 look{m_AimLocal.x, 0, m_AimLocal.z};
    m_Head.MoveTowards(kHead, m::SqrMagnitude(look) > 0 ? m::LookRotation(look) : Identity(), dt);

    xr::ControllerState& bowC = state.controllers[static_cast<size_t>(m_BowHand)];
    bowC.pose.position = bowHand.position();
    bowC.pose.rotation = bowHand.rotation();
    bowC.handTrigger = m_Grip;
    bowC.indexTrigger = 0;
    bowC.thumbstick = {0, 0};
    xr::ControllerState& arrowC = state.controllers[static_cast<size_t>(arrowHand)];
    arrowC.pose.position = drawHand.position();
    arrowC.pose.rotation = drawHand.rotation();
    arrowC.handTrigger = gunHasHand ? gunHand.grip : 0;
    arrowC.indexTrigger = gunHasHand ? gunHand.trigger : m_Trigger;
    arrowC.thumbstick = {0, 0};
    if (shopping) {
        m_Economy.Step(m_View, m_Now, dt, m_Hands[shopHand],
                       state.controllers[static_cast<size_t>(shopHand)]);
        m_Report.purchases = m_Economy.confirms;
        m_Report.gunsBought = m_Economy.gunsBought;
        m_Report.teleports = m_Economy.teleportsTaken;
    }
    state.head.position = m_Head.position();
    state.head.rotation = m_Head.rotation();
}

}  // namespace app
