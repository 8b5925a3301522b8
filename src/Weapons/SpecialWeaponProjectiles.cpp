/*
 * Looks up a weapon's projectile kinds by index or by soul bonus, compares two tables, and checks
 * a table's contents at load. The comparison and the check for the plain arrow go through At,
 * whose nullptr for a bad index lets them probe past the end of a short table. ValidateTable
 * reports what it finds to the load context and leaves the table unchanged.
 */
#include "Weapons/SpecialWeaponProjectiles.h"

#include <algorithm>

#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"

namespace Weapons {

// The pointer leads into the vector's own storage, so it dangles once m_ProjectilesInfo grows or
// is replaced.
const ProjectileInfo* SpecialWeaponProjectiles::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &m_ProjectilesInfo[static_cast<size_t>(index)];
}

// BonusType::none is matched like any other value: it gives the first entry without a bonus, not
// -1, so a caller that means "no bonus" has to test for that first.
int SpecialWeaponProjectiles::IndexOf(BonusType bonus) const {
    for (int i = 0; i < Count(); ++i)
        if (m_ProjectilesInfo[static_cast<size_t>(i)].m_BonusType == bonus) return i;
    return -1;
}

bool SpecialWeaponProjectiles::SameKindsAs(const SpecialWeaponProjectiles& other,
                                           std::string& why) const {
    // The longer count is used so that a surplus entry is noticed: with 4 entries against 5, index
    // 4 gives nullptr on one side and the counts are reported. A difference in kind at a lower
    // index is reported before that.
    const int n = std::max(Count(), other.Count());
    for (int i = 0; i < n; ++i) {
        const ProjectileInfo* a = At(i);
        const ProjectileInfo* b = other.At(i);
        if (!a || !b) {
            why = std::to_string(Count()) + " entries against " + std::to_string(other.Count());
            return false;
        }
        // Only the pool ID and the bonus make a kind; cooldown, amount, sound and menu entry may
        // differ between weapons.
        if (a->m_Proj.ID != b->m_Proj.ID || a->m_BonusType != b->m_BonusType) {
            why = "entry " + std::to_string(i) + " is \"" + a->m_Proj.ID + "\" (" +
                  platform::EnumName(a->m_BonusType) + ") against \"" + b->m_Proj.ID + "\" (" +
                  platform::EnumName(b->m_BonusType) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace Weapons

namespace {
using Weapons::ProjectileInfo;
using Weapons::SpecialWeaponProjectiles;

// The plain arrow must sit at its fixed index, and a soul bonus must name one kind only (the bow
// loads the first match, so a second one could never be loaded).
void ValidateTable(SpecialWeaponProjectiles& table, const platform::DataNode& node,
                   platform::LoadContext& ctx) {
    const platform::DataNode entries = node.Member("m_ProjectilesInfo");
    // Without the list there is no entry node to point at, so a missing plain arrow is reported at
    // the record itself.
    const platform::DataNode& at = entries.IsMissing() ? node : entries;
    const ProjectileInfo* plain = table.At(SpecialWeaponProjectiles::kPlainArrow);
    if (!plain) {
        ctx.Tolerated(at, "no entry " + std::to_string(SpecialWeaponProjectiles::kPlainArrow) +
                              " (the plain arrow)");
    } else if (plain->m_MaxAmount != 0 || plain->m_BonusType != BonusType::none) {
        ctx.Tolerated(entries[SpecialWeaponProjectiles::kPlainArrow],
                      "entry " + std::to_string(SpecialWeaponProjectiles::kPlainArrow) +
                          " must be the plain arrow (m_MaxAmount 0, m_BonusType none)");
    }
    for (int i = 0; i < table.Count(); ++i) {
        const ProjectileInfo& info = *table.At(i);
        if (!info.m_Proj.isValid()) ctx.Tolerated(entries[static_cast<size_t>(i)], "no pool");
        if (info.m_MaxAmount < 0)
            ctx.Tolerated(entries[static_cast<size_t>(i)].Member("m_MaxAmount"),
                          "a negative amount");
        // Several entries may carry no bonus; without this skip the test below would report each
        // of them after the first as a duplicate.
        if (info.m_BonusType == BonusType::none) continue;
        // IndexOf gives the first match, so only the later entries of a shared bonus are reported:
        // with the same bonus at 1 and 4, entry 1 finds itself and entry 4 finds 1.
        if (table.IndexOf(info.m_BonusType) != i)
            ctx.Tolerated(entries[static_cast<size_t>(i)].Member("m_BonusType"),
                          "bonus " + platform::EnumName(info.m_BonusType) +
                              " already loads entry " +
                              std::to_string(table.IndexOf(info.m_BonusType)));
    }
}
}  // namespace

void Weapons::ProjectileInfo::Reflect(platform::Registrar<Weapons::ProjectileInfo>& r) {
    r.Field("m_Cooldown", &ProjectileInfo::m_Cooldown, {0, 3600});
    r.Field("m_MaxAmount", &ProjectileInfo::m_MaxAmount, {0, 1000});
    GATEHOLD_FIELDS(r, m_Proj, m_SoundOnEquip, m_Info, m_BonusType);
}

void Weapons::SpecialWeaponProjectiles::Reflect(
    platform::Registrar<Weapons::SpecialWeaponProjectiles>& r) {
    GATEHOLD_FIELDS(r, m_ProjectilesInfo);
    r.Validate(&ValidateTable);
}
