/*
 * Turns score and added charge into a timed ultimate. Start makes both weapons in advance and
 * leaves them inactive; charge arrives through the static links, and Update calls SpawnUlts once
 * it is full and both thumbsticks are down. SpawnUlts empties the charge, locks the hands, shows
 * the weapons and schedules EndUlt, which undoes this and opens the next score span. Update ends
 * it sooner when both weapons are away, and OnDisable cuts it short. m_IsUsingUlt marks the time
 * between and keeps the ending steps from running twice.
 */
#include "scoring/UltManager.h"

#include <string>

#include "core/GameEvents.h"
#include "core/GameplayStatistics.h"
#include "core/StatisticsKeys.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/FindObjects.h"
#include "platform/scene/Instantiate.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"
#include "scoring/ScoringLinks.h"
#include "scoring/ScoringManager.h"

using namespace platform;
using platform::xr::Button;
using platform::xr::Controller;

namespace {

// The name of a type for messages and events ("Crossbow").
std::string_view NameOf(UltType type) {
    switch (type) {
        case UltType::None:
            return "None";
        case UltType::Crossbow:
            return "Crossbow";
        case UltType::GrenadeLauncher:
            return "GrenadeLauncher";
    }
    return "None";
}

// The entry of `type`, when the list has one.
const Ult* EntryOf(const std::vector<Ult>& ults, UltType type) {
    // A list of two entries serves Crossbow (1) but answers nullptr for GrenadeLauncher (2). A
    // negative number becomes a huge size_t and fails the same test. The pointer leads into the
    // list, so it lasts only until the list changes.
    const auto index = static_cast<size_t>(type);
    if (type == UltType::None || index >= ults.size()) return nullptr;
    return &ults[index];
}

}  // namespace

void Ult::Reflect(platform::Registrar<Ult>& r) {
    r.Field("ultTemplate", &Ult::ultTemplate);
    r.Field("ultDuration", &Ult::ultDuration);
    r.Field("ultStep", &Ult::ultStep);
}

void UltManager::Reflect(platform::Registrar<UltManager>& r) {
    r.Field("m_RightSocket", &UltManager::m_RightSocket);
    r.Field("m_LeftSocket", &UltManager::m_LeftSocket);
    r.Field("m_RightGrabber", &UltManager::m_RightGrabber);
    r.Field("m_LeftGrabber", &UltManager::m_LeftGrabber);
    r.Field("m_SoundReady", &UltManager::m_SoundReady);
    r.Field("m_UltType", &UltManager::m_UltType);
    r.Field("m_Ults", &UltManager::m_Ults);
    r.Method("SetUltChargeMaxDebug", &UltManager::SetUltChargeMaxDebug);
    r.Method("SpawnUlts", &UltManager::SpawnUlts);
    // The level's type must have an entry with a weapon; at run time such a level has no
    // ultimate (one warning).
    r.Validate([](UltManager& u, const DataNode& node, LoadContext& ctx) {
        if (u.m_UltType == UltType::None) return;
        const Ult* ult = EntryOf(u.m_Ults, u.m_UltType);
        if (!ult) {
            ctx.Tolerated(node.Member("m_Ults"), "no entry for the ultimate " +
                                                     std::string(NameOf(u.m_UltType)) + " (index " +
                                                     std::to_string(static_cast<int>(u.m_UltType)) +
                                                     "): the list follows UltType, entry 0 unused");
            return;
        }
        const DataNode entry = node.Member("m_Ults")[static_cast<size_t>(u.m_UltType)];
        // Reported only when the data leaves the member out; a template that is named there but
        // came out empty is caught by Start.
        if (!ult->ultTemplate && entry.Member("ultTemplate").IsMissing())
            ctx.Tolerated(entry, "the ultimate " + std::string(NameOf(u.m_UltType)) +
                                     " has no weapon template");
    });
}

// The links look the manager up on each call and capture nothing, so they may outlive it: once it
// is gone they answer nullopt instead of reaching a dead object. Setting them here makes them work
// even for a manager that Start then disables.
void UltManager::Awake() {
    Singleton::Awake();
    // The score keeper and the souls charge the ultimate through these links; they answer
    // nothing while no ultimate manager exists.
    UltChargeLink::AddUltCharge = [](float c) -> std::optional<float> {
        UltManager* u = Instance();
        if (!u) return std::nullopt;
        return u->AddUltCharge(c);
    };
    UltChargeLink::UpdateUltCharge = [](float score) -> std::optional<float> {
        UltManager* u = Instance();
        if (!u) return std::nullopt;
        return u->UpdateUltCharge(score);
    };
    UltChargeLink::SpecialMessage = []() -> std::optional<std::string_view> {
        const UltManager* u = Instance();
        return u ? u->SpecialMessage() : std::nullopt;
    };
}

const Ult* UltManager::CurrentUlt() const {
    return EntryOf(m_Ults, m_UltType);
}

void UltManager::Start() {
    if (m_UltType == UltType::None) {
        SetEnabled(false);
        return;
    }
    const Ult* ult = CurrentUlt();
    if (!ult) {
        Debug::LogError("UltManager: no entry for the ultimate " + std::string(NameOf(m_UltType)) +
                            " in m_Ults; no ultimate in this level",
                        this);
        SetEnabled(false);
        return;
    }
    if (!ult->ultTemplate) {
        Debug::LogWarning("UltManager: the ultimate " + std::string(NameOf(m_UltType)) +
                              " has no weapon template; no ultimate in this level",
                          this);
        SetEnabled(false);
        return;
    }
    ResolveGrabbers();
    // The first span runs from 0 to ultStep, so with a step of 1000 a score of 250 gives a charge
    // of 25. The early returns above leave both steps at 0, and UpdateUltCharge then changes
    // nothing.
    m_NextUltStep = ult->ultStep;
    SetHolders(ult->ultTemplate, true, true);
}

// Configured grabbers are kept, and an empty side takes the first match found. SpawnUlts calls
// this again, so a grabber missing at Start still gets a chance; a side that stays empty is
// skipped when locking and releasing.
void UltManager::ResolveGrabbers() {
    if (m_RightGrabber && m_LeftGrabber) return;
    for (xr::Grabber* g : FindObjectsOfType<xr::Grabber>()) {
        if (!m_LeftGrabber && g->controller == Controller::Left) m_LeftGrabber = g;
        if (!m_RightGrabber && g->controller == Controller::Right) m_RightGrabber = g;
    }
}

// Copies are made at their socket, or at the manager when there is none, and stay inactive until
// SpawnUlts. A side's former weapon is overwritten without being destroyed, so pass true only for
// a side that has none.
void UltManager::SetHolders(const Template& _template, bool _right, bool _left) {
    auto make = [&](Transform* socket) -> GameObject* {
        const Vector3 at = socket ? socket->position() : transform()->position();
        const Quaternion rot = socket ? socket->rotation() : transform()->rotation();
        GameObject* copy = Instantiate(_template, at, rot);
        if (copy) copy->SetActive(false);
        return copy;
    };
    if (_right) m_RightUlt = make(m_RightSocket.Get());
    if (_left) m_LeftUlt = make(m_LeftSocket.Get());
}

// Crossing the limit is what counts: 95 plus 20 is clamped to 100 and plays the sound, while a
// further award starts from 100 and is silent. The clamp returns kMaxCharge itself, so comparing
// for equality is exact.
float UltManager::AddUltCharge(float _ultCharge) {
    const float before = m_currentCharge;
    m_currentCharge = math::Clamp(m_currentCharge + _ultCharge, 0.0f, kMaxCharge);
    // A level without an ultimate takes charge silently.
    if (before < kMaxCharge && m_currentCharge == kMaxCharge && m_UltType != UltType::None)
        m_SoundReady.Play();
    return m_currentCharge;
}

// With steps at 1000 and 2000, a score of 1500 gives 500 * 100 / 1000 = 50. This replaces the
// charge, including anything AddUltCharge had added.
float UltManager::UpdateUltCharge(float _score) {
    const float span = m_NextUltStep - m_LastUltStep;
    if (!(span > 0)) return m_currentCharge;
    m_currentCharge = math::Clamp((_score - m_LastUltStep) * 100.0f / span, 0.0f, kMaxCharge);
    if (m_currentCharge == kMaxCharge && m_UltType != UltType::None) m_SoundReady.Play();
    return m_currentCharge;
}

std::optional<std::string_view> UltManager::SpecialMessage() const {
    if (m_IsUsingUlt) return kSpecialMessage;
    return std::nullopt;
}

void UltManager::SetUltChargeMaxDebug() {
    AddUltCharge(kDebugMaxCharge);
}

void UltManager::SetGrabbersLocked(bool locked) {
    for (const Ref<xr::Grabber>& g : {m_RightGrabber, m_LeftGrabber})
        if (xr::Grabber* grabber = g.Get()) grabber->canRelease = !locked;
}

void UltManager::EndGrabs() {
    for (const Ref<xr::Grabber>& g : {m_RightGrabber, m_LeftGrabber})
        if (xr::Grabber* grabber = g.Get()) grabber->ForceRelease();
}

void UltManager::SpawnUlts() {
    const Ult* ult = CurrentUlt();
    if (!ult || !ult->ultTemplate) return;
    m_currentCharge = 0;
    // EndUlt only deactivates the weapons, so the pair is normally reused; a side is made anew
    // when its reference is empty, as after OnDisable destroyed it.
    if (!m_RightUlt) SetHolders(ult->ultTemplate, true, false);
    if (!m_LeftUlt) SetHolders(ult->ultTemplate, false, true);
    ResolveGrabbers();
    // Whatever the hands hold is dropped, and the hands cannot let go of what they take next.
    EndGrabs();
    SetGrabbersLocked(true);
    auto present = [](GameObject* weapon, Transform* socket) {
        if (!weapon) return;
        // A reused weapon may still carry the motion it had when it was put away, so it is stopped
        // before it is shown.
        if (Rigidbody* body = weapon->GetComponent<Rigidbody>()) {
            body->SetVelocity(math::Zero);
            body->SetAngularVelocity(math::Zero);
        }
        Transform* t = weapon->transform();
        if (socket) {
            t->SetParent(socket, false);
            t->SetLocalPosition(math::Zero);
            t->SetLocalRotation(Quaternion(1, 0, 0, 0));
        }
        weapon->SetActive(true);
        t->SetLocalScale(Vector3(kStartScale, kStartScale, kStartScale));
        tween::Scale(*t, 1.0f, kGrowTime);
    };
    present(m_RightUlt.Get(), m_RightSocket.Get());
    present(m_LeftUlt.Get(), m_LeftSocket.Get());
    // Owned by the manager: it ends with it (see OnDisable).
    Invoke(ult->ultDuration, [this] { EndUlt(); });
    // Set before the event and the score call, so that SpecialMessage already answers with the
    // phrase to anyone asking during them.
    m_IsUsingUlt = true;
    GameEvents::UltimateBegan(NameOf(m_UltType));
    ScoringManager::AddScorePoints(0);
}

// Unlocks before ending the grabs, so the hands may already let go when the release comes. The
// next span starts at the present score: ending at 3400 with a step of 1000 asks for 4400, and
// points earned during the ultimate do not count towards it. Without an entry the span is 0.
void UltManager::EndUlt() {
    if (!m_IsUsingUlt) return;
    SetGrabbersLocked(false);
    EndGrabs();
    m_LastUltStep = ScoringManager::GetCurretnScore();
    for (const Ref<GameObject>& w : {m_RightUlt, m_LeftUlt})
        if (GameObject* weapon = w.Get()) weapon->SetActive(false);
    m_IsUsingUlt = false;
    const Ult* ult = CurrentUlt();
    m_NextUltStep = m_LastUltStep + (ult ? ult->ultStep : 0.0f);
    GameEvents::UltimateEnded();
    ScoringManager::AddScorePoints(0);
}

// A missing or inactive weapon counts as away. Without a socket there is nothing to measure from,
// so the weapon stays in play until the timer ends; a distance of exactly 2 is still near enough.
bool UltManager::CheckDistance(GameObject* weapon, Transform* socket) {
    if (!weapon || !weapon->activeSelf()) return true;
    if (!socket) return false;
    if (math::Distance(weapon->transform()->position(), socket->position()) <= kMaxSocketDistance)
        return false;
    weapon->SetActive(false);
    return true;
}

void UltManager::Update() {
    if (xr::XrInput* input = xr::XrInput::Current()) {
        // DEBUGACTION-PENDING
        if (input->Get(Button::Thumbstick, Controller::Left) &&
            input->Get(Button::Thumbstick, Controller::Right) && m_currentCharge >= kMaxCharge &&
            !m_IsUsingUlt)
            SpawnUlts();
    }
    if (!m_IsUsingUlt) return;
    GameplayStatistics::IncrementValue(StatisticsKeyName(StatisticsKeys::TimeUltimateActive),
                                       Time::deltaTime());
    // Both checks run before the test below; written inside the &&, the left one would be skipped
    // while the right weapon is near, and a strayed left weapon would stay out.
    const bool rightAway = CheckDistance(m_RightUlt.Get(), m_RightSocket.Get());
    const bool leftAway = CheckDistance(m_LeftUlt.Get(), m_LeftSocket.Get());
    // Both weapons gone: the hands would stay locked and empty to the end, so it ends now.
    if (rightAway && leftAway) {
        // The pending timer must go too, or it would cut the next ultimate short: with 15 s
        // planned, an end at 5 s and a new start at 10 s, the old timer would strike 5 s in.
        CancelInvoke();
        EndUlt();
    }
}

// Unlike EndUlt, this neither reads nor awards score and leaves the steps alone. The weapons are
// destroyed rather than kept, so a later SpawnUlts has to make new ones.
void UltManager::OnDisable() {
    if (!m_IsUsingUlt) return;
    // Cut short (the level is being left, or the manager switched off): the rig is handed back
    // as at the end, and the weapons go.
    CancelInvoke();
    SetGrabbersLocked(false);
    EndGrabs();
    m_IsUsingUlt = false;
    for (const Ref<GameObject>& w : {m_RightUlt, m_LeftUlt})
        if (GameObject* weapon = w.Get()) {
            weapon->SetActive(false);
            Destroy(weapon);
        }
    GameEvents::UltimateEnded();
}

// Needed besides OnDisable, which returns early when no ultimate is running and so leaves the
// inactive pair kept for reuse.
void UltManager::OnDestroy() {
    // Weapons that were once held live under the rig's sockets, outside the level's scene.
    for (const Ref<GameObject>& w : {m_RightUlt, m_LeftUlt})
        if (GameObject* weapon = w.Get()) Destroy(weapon);
    Singleton::OnDestroy();
}
