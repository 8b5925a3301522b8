// UltManager: the level's ultimate. Every score award and every ult soul charges it (0..100);
// at 100 the player presses both thumbsticks and, for the ultimate's duration, holds an ultimate
// weapon in each hand with both grabbers locked. A level whose type is None has no ultimate: the
// manager disables itself, yet still takes charge (lookups find it), silently.
//
// The rig (sockets, grabbers) outlives the level, so an ultimate cut short by the level going
// away (win, defeat, restart, quit) hands the rig back as the end of an ultimate does: both
// grabbers unlocked with their grabs ended and both weapons removed. The weapons belong to the
// manager and go with it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/Template.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
class Transform;
namespace xr {
class Grabber;
}
}  // namespace platform

enum class UltType : int32_t { None = 0, Crossbow = 1, GrenadeLauncher = 2 };

// One kind of ultimate, at its UltType's index of UltManager::m_Ults.
struct Ult {
    static void Reflect(platform::Registrar<Ult>& r);
    platform::Template ultTemplate;  // the weapon, made twice
    float ultDuration = 15;          // seconds
    float ultStep = 1000;            // score from one full charge to the next (UpdateUltCharge)
};

class UltManager : public Singleton<UltManager> {
  public:
    static void Reflect(platform::Registrar<UltManager>& r);
    static constexpr float kMaxCharge = 100;
    static constexpr std::string_view kSpecialMessage = "KILL THEM ALL !";
    // The development key U: the input layer's action of this name.
    static constexpr std::string_view kDebugChargeAction = "ult_charge";
    static constexpr float kDebugCharge = 20000;
    static constexpr float kDebugMaxCharge = 75;
    // A weapon carried farther than this from its socket is put away.
    static constexpr float kMaxSocketDistance = 2;
    static constexpr float kStartScale = 0.1f;
    static constexpr float kGrowTime = 0.2f;

    // Configuration. Rig nodes, from the level by absolute path; empty grabbers are found by
    // their controllers.
    platform::Ref<platform::Transform> m_RightSocket;
    platform::Ref<platform::Transform> m_LeftSocket;
    platform::Ref<platform::xr::Grabber> m_RightGrabber;
    platform::Ref<platform::xr::Grabber> m_LeftGrabber;
    platform::SoundEffect m_SoundReady;
    UltType m_UltType = UltType::None;
    std::vector<Ult> m_Ults;  // indexed by UltType; entry 0 is never read

    // Run-time state.
    float m_LastUltStep = 0;
    float m_NextUltStep = 0;
    bool m_IsUsingUlt = false;
    float m_currentCharge = 0;
    platform::Ref<platform::GameObject> m_RightUlt;
    platform::Ref<platform::GameObject> m_LeftUlt;

    float m_UltCharge() const { return m_currentCharge; }

    // Adds charge; answers the new charge (0..100). The ready sound plays on reaching 100.
    float AddUltCharge(float _ultCharge);
    // Sets the charge from a score between the last and the next step; with no span between
    // them (no ultimate, a step of 0) the charge stays as it is.
    float UpdateUltCharge(float _score);
    // "KILL THEM ALL !" while an ultimate runs.
    std::optional<std::string_view> SpecialMessage() const;
    void SpawnUlts();
    void SetHolders(const platform::Template& _template, bool _right, bool _left);
    void SetUltChargeMaxDebug();

    // The entry of this level's type, or nullptr (None, or m_Ults too short).
    const Ult* CurrentUlt() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void ResolveGrabbers();
    void SetGrabbersLocked(bool locked);
    void EndGrabs();
    // Steps 2 to 4 of the end of an ultimate.
    void EndUlt();
    // Puts a weapon away when it is farther than kMaxSocketDistance from its socket; true
    // when it is (or was already) away.
    bool CheckDistance(platform::GameObject* weapon, platform::Transform* socket);
};
