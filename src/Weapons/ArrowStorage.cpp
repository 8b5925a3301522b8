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
    for (size_t k = 1; k < storage.m_WeaponsProjectiles.size(); ++k) {
        const SpecialWeaponProjectiles* table = storage.m_WeaponsProjectiles[k].get();
        std::string why;
        if (first && table && !table->SameKindsAs(*first, why))
            ctx.Tolerated(tables[k], "differs from the first table (" + why +
                                         "); stored arrows follow the first table's order");
    }
}
}  // namespace

}  // namespace Weapons

void Weapons::ArrowStorage::Reflect(platform::Registrar<Weapons::ArrowStorage>& r) {
    GATEHOLD_FIELDS(r, m_WeaponsProjectiles, m_SoundFeedbacks);
    r.Validate(&Weapons::ValidateStorage);
}

namespace Weapons {

void ArrowStorage::Awake() {
    s_Current = this;
    ++s_Generation;
    const SpecialWeaponProjectiles* table = Table();
    ResetArrays(table ? table->Count() : 0);
}

void ArrowStorage::OnDestroy() {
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
    if (_arrowType == SpecialWeaponProjectiles::kPlainArrow || !Has(_arrowType)) return;
    m_UnlockedArrows[static_cast<size_t>(_arrowType)] = true;
}

void ArrowStorage::PlayArrowUnlockSound(BonusType _type) {
    ArrowStorage* storage = Current();
    if (!storage) return;
    if (const platform::SoundEffect* sound = storage->m_SoundFeedbacks.Find(_type)) sound->Play();
}

void ArrowStorage::ResetStatics() {
    m_ArrowCount.clear();
    m_UnlockedArrows.clear();
    m_Cooldowns.clear();
    s_Current = nullptr;
    ++s_Generation;
}

}  // namespace Weapons
