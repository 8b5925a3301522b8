/*
 * Keeps the count, unlock state and cooldown of each special arrow kind in three parallel arrays
 * indexed by arrow type. The first weapon table sets their size and order, so an index from
 * another table is only meaningful if that table lists the same kinds, which Follows checks. Awake
 * makes the storage current and sizes the arrays; the static methods reach it through Current and
 * do nothing useful without one. The generation number rises whenever the current storage may have
 * changed.
 */
#include "Weapons/ArrowStorage.h"

#include "platform/data/Reflect.h"

namespace Weapons {

namespace {
// Every weapon's table must list the kinds of the first one, in its order: the arrays follow
// the first.
void ValidateStorage(ArrowStorage& storage, const platform::DataNode& node,
                     platform::LoadContext& ctx) {
    if (storage.m_WeaponsProjectiles.empty()) return;
    const SpecialWeaponProjectiles* first = storage.m_WeaponsProjectiles.front().get();
    const platform::DataNode tables = node.Member("m_WeaponsProjectiles");
    // Starts at 1 because table 0 is the reference. Table references that resolve to null are
    // passed over.
    for (size_t k = 1; k < storage.m_WeaponsProjectiles.size(); ++k) {
        const SpecialWeaponProjectiles* table = storage.m_WeaponsProjectiles[k].get();
        std::string why;
        if (first && table && !table->SameKindsAs(*first, why))
            ctx.Tolerated(tables[k], "differs from the first table (" + why +
                                         "); stored arrows follow the first table's order");
    }
}
}  // namespace

void ArrowStorage::Reflect(platform::Registrar<ArrowStorage>& r) {
    GATEHOLD_FIELDS(r, m_WeaponsProjectiles, m_SoundFeedbacks);
    r.Validate(&ValidateStorage);
}

void ArrowStorage::Awake() {
    s_Current = this;
    ++s_Generation;
    // Without a table there are no kinds, and the arrays are left empty.
    const SpecialWeaponProjectiles* table = Table();
    ResetArrays(table ? table->Count() : 0);
}

void ArrowStorage::OnDestroy() {
    // Another storage may have become current before this one is destroyed, and its registration
    // must survive. The generation rises in either case.
    if (s_Current.Get() == this) s_Current = nullptr;
    ++s_Generation;
}

ArrowStorage* ArrowStorage::Current() {
    return s_Current.Get();
}

const SpecialWeaponProjectiles* ArrowStorage::Table() const {
    return m_WeaponsProjectiles.empty() ? nullptr : m_WeaponsProjectiles.front().get();
}

void ArrowStorage::ResetArrays(int kinds) {
    const size_t n = kinds > 0 ? static_cast<size_t>(kinds) : 0;
    m_ArrowCount.assign(n, 0);
    m_UnlockedArrows.assign(n, false);
    m_Cooldowns.assign(n, 0.0f);
}

void ArrowStorage::UnlockArrow(int _arrowType) {
    // The plain arrow has no unlock to record, and an index outside the stored kinds must not
    // reach the array.
    if (_arrowType == SpecialWeaponProjectiles::kPlainArrow || !Has(_arrowType)) return;
    m_UnlockedArrows[static_cast<size_t>(_arrowType)] = true;
}

void ArrowStorage::PlayArrowUnlockSound(BonusType _type) {
    ArrowStorage* storage = Current();
    if (!storage) return;
    if (const platform::SoundEffect* sound = storage->m_SoundFeedbacks.Find(_type)) sound->Play();
}

bool ArrowStorage::Follows(const SpecialWeaponProjectiles* table, std::string& why) {
    ArrowStorage* storage = Current();
    if (!table || !storage) return false;
    const SpecialWeaponProjectiles* stored = storage->Table();
    if (!stored) return false;
    // The same table matches at once; otherwise the kinds are compared, and only that comparison
    // can fill in why.
    return stored == table || table->SameKindsAs(*stored, why);
}

MenuInfo ArrowStorage::KindEntry(const ProjectileInfo& info, int index, bool usable,
                                 const std::string& unlimitedText) {
    MenuInfo entry = MenuInfo::CopyOf(info.m_Info);
    // A maximum of 0 marks an unlimited kind, which is always valid and shows the given text
    // instead of depending on stored counts.
    if (info.m_MaxAmount != 0) {
        // An unusable index is never looked up: it counts as zero arrows and locked, giving an
        // invalid entry with a fill of 1.
        const int count = usable ? Count(index) : 0;
        const bool unlocked = usable && IsUnlocked(index);
        entry.m_Info.clear();
        entry.isValid = count >= 1 && unlocked;
        // The fill is 1 while locked and 0 at full stock. In between it is the stored cooldown as
        // a share of the whole: 4 out of 10 gives 0.4. A kind with no cooldown gets 0, which
        // avoids dividing by zero.
        if (!unlocked)
            entry.m_FillValue = 1;
        else if (count >= info.m_MaxAmount)
            entry.m_FillValue = 0;
        else
            entry.m_FillValue = info.m_Cooldown == 0 ? 0 : Cooldown(index) / info.m_Cooldown;
        entry.m_NeedConfirm = info.m_Info.m_NeedConfirm;
    } else {
        entry.m_Info = unlimitedText;
        entry.isValid = true;
        entry.m_FillValue = 0;
        entry.m_NeedConfirm = false;
    }
    return entry;
}

// Leaves the arrays with no kinds at all, unlike ResetArrays, until a later Awake sizes them
// again.
void ArrowStorage::ResetStatics() {
    m_ArrowCount.clear();
    m_UnlockedArrows.clear();
    m_Cooldowns.clear();
    s_Current = nullptr;
    ++s_Generation;
}

}  // namespace Weapons
