// AutoPilotView: what the simulated player sees of the running scene, refreshed once per frame
// before it moves. It only reads: the player rig and its tracked hands, the bow (where it lies,
// who holds it, its nock and full-draw points, the nocked arrow), the wave starter and whether it
// is armed, the gate, the live enemies (and a boss's glowing weak point) and the souls that can
// be shot, the money counter, the tower build points and the weapon hand's radial menu as drawn,
// and in the hub the ring of planets with their labels, the endless switch and the push buttons.
// Nothing in the game is called or changed.
//
// The rig, hands, bow, starter and gate are looked up in the engine's component registry until
// found, and kept in Refs; the live enemies come from the enemy manager's list and the souls
// from the registry's. All storage is reserved up front: a refresh allocates nothing in a
// running level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace platform {
class Collider;
class Component;
class GameObject;
class Scene;
class Transform;
namespace xr {
class Grabber;
class Grabbable;
class TrackedPoseDriver;
}  // namespace xr
}  // namespace platform
namespace Weapons {
class TriggerTag;
class BaseShooter;
class Bow;
}  // namespace Weapons
class WaveStarter;
class DoorManager;
class LevelCaroussel;
class EndlessModeSetter;
class Enemy_Soul;
class PlayerHandInput;
class GenericMenuRadial;
class MenuManager;

namespace app {

struct PilotTarget {
    enum class Kind : uint8_t { Enemy, Starter, Soul, Explosive };
    Kind kind = Kind::Enemy;
    const void* key = nullptr;         // identity, compared only
    platform::Vector3 point{0, 0, 0};  // where to hit it (world)
    float gateDistance = 0;            // from the gate (world metres)
    float health = 0;
    // Charges: the blast's reach, and whether it blasts only below it (a cone).
    float radius = 0;
    bool cone = false;
};

// The gun on the player's body, as the player sees and feels it.
struct PilotGunView {
    bool present = false;
    const void* key = nullptr;
    bool stored = false;  // resting in its holder
    int holder = -1;      // the hand holding it (0 left, 1 right), -1 none
    platform::Vector3 grabPoint{0, 0, 0};
    platform::Quaternion rotation{1, 0, 0, 0};  // world
    platform::Vector3 muzzle{0, 0, 0};
    platform::Vector3 muzzleForward{0, 0, 1};
    int ammo = 0;
    int maxAmmo = 1;
    bool automatic = false;
    bool rays = true;        // hits at once; otherwise rounds of `roundSpeed`
    float roundSpeed = 100;  // m/s
    bool roundGravity = false;
    float interval = 1;      // s between shots now
    bool ready = true;       // a shot may go now
    bool needsZone = false;  // reloads only in a zone
    bool hasZone = false;
    platform::Vector3 zone{0, 0, 0};  // the nearest such zone (world)
};

// A tower build point as a player sees it: where it stands, whether a tower stands there, which
// kind (a plain tower or an evolved one) at which level, and whether it is landing, evolving or
// knocked out.
struct PilotBuildPoint {
    const void* key = nullptr;
    platform::Vector3 position{0, 0, 0};
    float gateDistance = 0;
    bool built = false;
    bool evolved = false;
    int level = 0;
    bool lastLevel = false;
    bool busy = false;
};

// A weapon swap point as a player sees it: where it stands, and the price on its display (none
// once its gun is bought).
struct PilotSwapPoint {
    const void* key = nullptr;
    platform::Vector3 position{0, 0, 0};
    bool bought = false;
    float price = -1;  // as shown; -1 when nothing readable is shown
};

// A teleport point of the world scene as a player sees it: where it stands, and whether it is
// shown (points near or under the player are hidden and cannot be pointed at).
struct PilotTeleportPoint {
    const void* key = nullptr;
    platform::Vector3 position{0, 0, 0};
    bool shown = false;
};

// One slice of a radial menu as drawn: its label, whether its icon is greyed out (the entry
// cannot be taken) and whether it is grown (selected).
struct PilotMenuSlice {
    char label[16] = {};
    bool usable = true;
    bool grown = false;
};

// The weapon hand's radial menu as drawn.
struct PilotMenuView {
    static constexpr int kMaxSlices = 8;
    bool open = false;
    int count = 0;   // slices shown
    int grown = -1;  // the selected slice, -1 when none is grown yet
    float roll = 0;  // the slices' turn about the view axis, degrees
    PilotMenuSlice slices[kMaxSlices];
};

struct PilotBowView {
    bool present = false;
    bool held = false;  // by any hand
    int holder = -1;    // 0 left, 1 right, -1 none
    platform::Vector3 grabPoint{0, 0, 0};
    platform::Vector3 position{0, 0, 0};
    platform::Vector3 forward{0, 0, 1};
    platform::Vector3 start{0, 0, 0};  // nock point at rest (world)
    platform::Vector3 end{0, 0, 0};    // nock point at full draw (world)
    float startOffset = 0.1f;          // distances behind the bow along its aim
    float endOffset = 0.6f;
    float grabThreshold = 0.15f;
    bool drawing = false;  // a hand draws the string
    float pullValue = 0;
    float powerLevel = 0;
    float ratio = 1;
    float maxPowerRatio = 2;
    float chargeRate = 1;  // power gained per second of charging
    // The nocked arrow.
    bool nocked = false;
    float tipAhead = 0.5f;         // tip distance ahead of the bow along its aim
    float speedPerStrength = 100;  // launch speed at strength 1 (m_speed / mass)
    float damage = 1;              // damage at strength 1
    float drag = 0;
    bool gravity = true;
};

// The hub as a player sees it: the ring of planets, the one at full size in front with the
// labels it shows, the endless switch's flap, and the push buttons by their labels.
struct PilotHubView {
    enum Button : uint8_t { Left, Right, Go, Endless, kButtons };
    static constexpr const char* kLockedLabel = "LOCKED";
    struct Push {
        bool present = false;
        platform::Vector3 point{0, 0, 0};  // the button's touch zone (world)
    };

    bool present = false;  // a level carousel is in view
    bool turning = false;  // its ring is moving
    int planets = 0;
    const std::string* frontName = nullptr;  // the front planet's name label
    bool frontLocked = false;                // it shows its lock
    bool endlessOpen = false;                // the endless switch's flap stands open
    std::array<Push, kButtons> buttons{};
};

// The settings menu as a player sees it: whether its panel is up and at its full size, and the
// buttons of the pages shown, by their labels, with their hover look.
struct PilotSettingsView {
    struct Button {
        const std::string* label = nullptr;
        platform::Vector3 point{0, 0, 0};  // world
        bool hovered = false;
    };
    bool present = false;  // a settings menu exists
    bool shown = false;    // its panel is up (opening, open or closing)
    bool settled = false;  // open, at its full size
    std::vector<Button> buttons;
};

class AutoPilotView {
  public:
    AutoPilotView();
    ~AutoPilotView();

    void Refresh();

    // The rig and the hands (0 left, 1 right).
    bool hasRig() const { return m_Rig != nullptr; }
    platform::Vector3 ToRig(const platform::Vector3& world) const;
    platform::Vector3 ToRigDirection(const platform::Vector3& world) const;
    platform::Vector3 FromRig(const platform::Vector3& local) const;
    bool hasHand(int hand) const;
    platform::Vector3 handPosition(int hand) const;  // world
    float grabRadius(int hand) const;

    const PilotBowView& bow() const { return m_Bow; }
    const PilotGunView& gun() const { return m_Gun; }
    // Explosive boxes and cones that can be set off.
    const std::vector<PilotTarget>& explosives() const { return m_Explosives; }
    platform::Quaternion rigRotation() const;

    bool hasGate() const { return m_HasGate; }
    const platform::Vector3& gate() const { return m_Gate; }
    bool starterArmed() const { return m_StarterArmed; }
    const PilotTarget& starter() const { return m_Starter; }
    bool waveUnderway() const { return m_WaveUnderway; }
    bool levelEnded() const { return m_LevelEnded; }
    // The gate has fallen (the level is lost).
    bool gateFallen() const { return m_GateFallen; }
    // The player can act: the view is not black for a scene switch and the drop pod has let
    // the player out (the hands' inputs are on).
    bool canAct() const { return m_CanAct; }
    const PilotHubView& hub() const { return m_Hub; }
    const std::vector<PilotTarget>& enemies() const { return m_Enemies; }
    const std::vector<PilotTarget>& souls() const { return m_Souls; }

    // The money counter.
    float money() const { return m_Money; }
    // The hand that points at build points (0 left, 1 right), -1 before the hands are known.
    int weaponHand() const { return m_WeaponHand; }
    const PilotMenuView& menu() const { return menu(m_WeaponHand); }
    // The radial menu of either hand (the other hand's points at teleport points); an empty one
    // for no hand.
    const PilotMenuView& menu(int hand) const {
        return hand == 0 || hand == 1 ? m_Menus[hand] : m_NoMenu;
    }
    const PilotSettingsView& settings() const { return m_Settings; }
    const std::vector<PilotBuildPoint>& buildPoints() const { return m_BuildPoints; }
    const std::vector<PilotSwapPoint>& swapPoints() const { return m_SwapPoints; }
    const std::vector<PilotTeleportPoint>& teleportPoints() const { return m_TeleportPoints; }

    platform::Vector3 gravity() const { return m_Gravity; }

  private:
    void Find();
    void ReadRig();
    void ReadBow();
    void ReadStarter();
    void ReadEnemies();
    void ReadSouls();
    void ReadGun();
    void ReadExplosives();
    void ReadSwapPoints();
    void ReadTeleportPoints();
    void ReadHub();
    void ReadTowers();
    static void ReadMenu(const GenericMenuRadial* radial, PilotMenuView& menu);
    void ReadSettings();
    float GateDistance(const platform::Vector3& p) const;

    // Found in the registry.
    platform::Ref<platform::Transform> m_Rig;
    platform::Ref<platform::Transform> m_Hands[2];
    platform::Ref<platform::xr::Grabber> m_Grabbers[2];
    platform::Ref<Weapons::Bow> m_BowRef;
    platform::Ref<platform::xr::Grabbable> m_BowGrab;
    platform::Ref<WaveStarter> m_StarterRef;
    platform::Ref<DoorManager> m_GateRef;
    platform::Ref<LevelCaroussel> m_CarouselRef;
    platform::Ref<EndlessModeSetter> m_EndlessRef;
    platform::Ref<PlayerHandInput> m_HandInputs[2];
    platform::Ref<MenuManager> m_SettingsRef;

    // Read each frame.
    PilotBowView m_Bow;
    bool m_HasGate = false;
    platform::Vector3 m_Gate{0, 0, 0};
    bool m_StarterArmed = false;
    PilotTarget m_Starter;
    bool m_WaveUnderway = false;
    bool m_LevelEnded = false;
    bool m_GateFallen = false;
    bool m_CanAct = true;
    PilotHubView m_Hub;
    std::vector<PilotTarget> m_Enemies;
    std::vector<PilotTarget> m_Souls;
    float m_Money = 0;
    int m_WeaponHand = -1;
    PilotMenuView m_Menus[2];
    PilotMenuView m_NoMenu;
    PilotSettingsView m_Settings;
    std::vector<PilotBuildPoint> m_BuildPoints;
    std::vector<PilotSwapPoint> m_SwapPoints;
    std::vector<PilotTeleportPoint> m_TeleportPoints;
    PilotGunView m_Gun;
    std::vector<PilotTarget> m_Explosives;
    platform::Vector3 m_Gravity{0, -9.81f, 0};
};

}  // namespace app
