// ArrowStorage: the stored special arrows of every weapon of a level. One component per level;
// the arrays are process-wide statics, indexed like the projectile table, sized (and zeroed) by
// the first table of m_WeaponsProjectiles when the component is created. The bow recharges
// them; the bow, the guns and the menus read and spend them.
//
// Every access checks its index: an index past the arrays (no storage in the scene, or a table
// longer than the storage's) reads as an empty, locked kind and writes nothing.
#pragma once

#include <string>
#include <vector>

#include "Weapons/BonusType.h"
#include "Weapons/SpecialWeaponProjectiles.h"
#include "interaction/MenuInfo.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/OrderedMap.h"
#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace Weapons {

// The sound played when a soul loads a kind, per bonus.
using SpeArrowSoundFeedbacks = platform::OrderedMap<BonusType, platform::SoundEffect>;

class ArrowStorage : public platform::Component {
  public:
    static void Reflect(platform::Registrar<ArrowStorage>& r);
    static constexpr float kMaxCooldown = 2000;

    static inline std::vector<int> m_ArrowCount;
    static inline std::vector<bool> m_UnlockedArrows;
    static inline std::vector<float> m_Cooldowns;

    std::vector<platform::RecordRef<SpecialWeaponProjectiles>> m_WeaponsProjectiles;
    SpeArrowSoundFeedbacks m_SoundFeedbacks;

    void Awake() override;
    void OnDestroy() override;

    // The storage of the loaded scenes (the last one created), or nullptr.
    static ArrowStorage* Current();
    // Changes whenever a storage is created or destroyed, so users can check their tables
    // against a new level's storage without searching the scene every frame.
    static int Generation() { return s_Generation; }
    // The table the arrays follow (the first of m_WeaponsProjectiles), or nullptr.
    const SpecialWeaponProjectiles* Table() const;

    // Ignored for the plain arrow and for indices past the arrays.
    static void UnlockArrow(int _arrowType);
    // Plays the current storage's sound for that bonus, if it maps one.
    static void PlayArrowUnlockSound(BonusType _type);

    static int Size() { return static_cast<int>(m_ArrowCount.size()); }
    static bool Has(int i) { return i >= 0 && i < Size(); }
    static int Count(int i) { return Has(i) ? m_ArrowCount[static_cast<size_t>(i)] : 0; }
    static bool IsUnlocked(int i) { return Has(i) && m_UnlockedArrows[static_cast<size_t>(i)]; }
    static float Cooldown(int i) { return Has(i) ? m_Cooldowns[static_cast<size_t>(i)] : 0.0f; }
    static void SetCount(int i, int count) {
        if (Has(i)) m_ArrowCount[static_cast<size_t>(i)] = count;
    }
    static void SetCooldown(int i, float seconds) {
        if (Has(i)) m_Cooldowns[static_cast<size_t>(i)] = seconds;
    }
    // Sizes the arrays to `kinds` entries, all empty, locked and at 0 s.
    static void ResetArrays(int kinds);
    // No arrays (and a new generation), as a new engine starts.
    static void ResetStatics();

    // Whether a weapon with projectile table `table` may use the arrays: the current storage
    // follows a table that lists the same kinds in the same order. On a mismatch `why` says
    // what differs; without a storage or a table the answer is false and `why` stays empty.
    static bool Follows(const SpecialWeaponProjectiles* table, std::string& why);
    // The menu entry of kind `index` of a weapon's table, from `info`, as every weapon's
    // held-weapon menu lists it: a counted kind is valid with a stored arrow once unlocked and
    // shows its recharge; an unlimited one is always valid and shows `unlimitedText`. `usable`
    // says whether the weapon may read the arrays (counted kinds read as empty and locked
    // otherwise). The confirm action is the caller's.
    static MenuInfo KindEntry(const ProjectileInfo& info, int index, bool usable,
                              const std::string& unlimitedText = {});

  private:
    static inline platform::Ref<ArrowStorage> s_Current;
    static inline int s_Generation = 0;
};

}  // namespace Weapons
