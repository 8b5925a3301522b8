/*
 * Keeps the shared list of pointable points and passes display, menu and stick requests on to the
 * logic found on the same object. Enabling looks that logic up and adds the point to Storage;
 * disabling takes it out, and finders and DisplayWorldFeedback walk the list. A point without
 * logic answers with empty values and ignores the other requests.
 */
#include "interaction/TargetPoint.h"

#include <algorithm>

#include "interaction/TargetPointFinder.h"
#include "interaction/TargetPointLogic.h"
#include "platform/data/Reflect.h"
#include "platform/runtime/Log.h"

using namespace platform;

void TargetPoint::Reflect(platform::Registrar<TargetPoint>& r) {
    GATEHOLD_FIELDS(r, m_MenuYoffset);
}

// Exact, case-sensitive match; an empty list accepts nothing.
bool HasFilter(const TargetPointFilters& filters, std::string_view category) {
    for (const std::string& f : filters)
        if (f == category) return true;
    return false;
}

void TargetPoint::OnEnable() {
    m_Logic = GetComponent<TargetPointLogic>();
    // Removing this point first keeps it from being listed twice and puts it last; dead entries go
    // in the same pass.
    std::erase_if(Storage, [this](const Ref<TargetPoint>& p) { return !p || p.Get() == this; });
    if (!m_Logic) {
        if (!m_Warned)
            Debug::LogWarning("TargetPoint " + gameObject()->name +
                                  " has no TargetPointLogic; it cannot be pointed at",
                              this);
        m_Warned = true;
        return;
    }
    Storage.emplace_back(this);
}

void TargetPoint::OnDisable() {
    std::erase_if(Storage, [this](const Ref<TargetPoint>& p) { return !p || p.Get() == this; });
}

void TargetPoint::SetSearching(bool value, const TargetPointFilters* _filters) {
    DisplayWorldFeedback(value, _filters);
}

void TargetPoint::DisplayWorldFeedback(bool _active, const TargetPointFilters* _filtersCustom) {
    const TargetPointFilters& filters =
        _filtersCustom ? *_filtersCustom : TargetPointFinder::PointFilters();
    // By index: a logic's display change may enable or disable other points.
    for (size_t i = 0; i < Storage.size(); ++i) {
        TargetPoint* p = Storage[i].Get();
        if (!p) continue;
        // Hiding ignores the filters, so points shown under another filter list go out too.
        if (!_active)
            p->SetWorldPositionFeedBack(false, false);
        else if (HasFilter(filters, p->Category()))
            p->SetWorldPositionFeedBack(true, false);
    }
}

void TargetPoint::SetWorldPositionFeedBack(bool _active, bool _selected) {
    if (TargetPointLogic* logic = m_Logic.Get()) logic->SetWorldFeedBack(_active, _selected);
}

std::span<const MenuInfo> TargetPoint::GetInfo() {
    TargetPointLogic* logic = m_Logic.Get();
    return logic ? logic->GetMenuInfo() : std::span<const MenuInfo>();
}

void TargetPoint::SetJoystickDirectionAndController(Vector2 _direction, xr::Controller _cont) {
    if (TargetPointLogic* logic = m_Logic.Get()) {
        // Must be stored before the confirm, since TeleportPointLogic::DoTP reads both values from
        // the logic.
        logic->m_JoystickDirection = _direction;
        logic->m_Controller = _cont;
    }
}

const std::string& TargetPoint::Category() const {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string kNone;
    const TargetPointLogic* logic = m_Logic.Get();
    return logic ? logic->m_Type : kNone;
}

void TargetPoint::ResetStatics() {
    Storage.clear();
}
