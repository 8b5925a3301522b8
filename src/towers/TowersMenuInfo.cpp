/*
 * Loads the evolution menu record and then checks it. Problems are reported as tolerated: nothing
 * here changes the lists, so code that indexes them has to ask IsComplete first.
 */
#include "towers/TowersMenuInfo.h"

#include <string>

#include "platform/data/Reflect.h"
#include "towers/TowerDefault.h"

namespace {

void ValidateMenu(TowersMenuInfo& menu, const platform::DataNode& node,
                  platform::LoadContext& ctx) {
    const size_t want = TowersMenuInfo::kEvolutions;
    // Reports one list of the wrong length. Three entries in m_TowersData give "m_TowersData holds
    // 3 entries, not 4", placed at the field, or at the record when the field is missing.
    auto size = [&](const char* field, size_t n) {
        if (n == want) return;
        const platform::DataNode at = node.Member(field);
        ctx.Tolerated(at.IsMissing() ? node : at,
                      std::string(field) + " holds " + std::to_string(n) + " entries, not " +
                          std::to_string(want) + ": build points offer no evolution");
    };
    size("m_towersInfo", menu.m_towersInfo.size());
    size("m_TowerTemplates", menu.m_TowerTemplates.size());
    size("m_TowersData", menu.m_TowersData.size());
    const platform::DataNode templates = node.Member("m_TowerTemplates");
    // Runs over the entries present, not kEvolutions, so a short list is still checked.
    for (size_t i = 0; i < menu.m_TowerTemplates.size(); ++i) {
        const platform::GameObject* root = menu.m_TowerTemplates[i].get();
        // An empty template entry is passed over without a report here.
        if (root && !root->GetComponentInChildren<TowerDefault>(true))
            ctx.Tolerated(templates[i],
                          "the template has no TowerDefault: evolving to it does "
                          "nothing");
    }
}

}  // namespace

void TowersMenuInfo::Reflect(platform::Registrar<TowersMenuInfo>& r) {
    GATEHOLD_FIELDS(r, m_towersInfo, m_TowerTemplates, m_TowersData, m_TowerCreationInfo);
    r.Validate(&ValidateMenu);
}
