// TargetPoint: the registry entry of a pointable interaction point (a tower build point, a weapon
// swap point, a teleport point, a level selector). Every enabled point is in Storage, in the
// order in which points were enabled; a point re-enabled moves to the end. The point's behaviour
// is the TargetPointLogic on the same object, looked up when the point is enabled; a point
// without one stays out of Storage (one warning).
//
// Storage is process-wide and holds Refs: points leave it when they are disabled or destroyed
// (a scene unload), and entries of a previous engine read empty and are skipped.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interaction/MenuInfo.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/xr/HeadsetState.h"

class TargetPointLogic;

// A list of point categories ("TP", "Tower", "Upgrade", "Weapon").
using TargetPointFilters = std::vector<std::string>;
bool HasFilter(const TargetPointFilters& filters, std::string_view category);

class TargetPoint : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TargetPoint>& r);
    static inline std::vector<platform::Ref<TargetPoint>> Storage;
    // As a new engine starts it.
    static void ResetStatics();

    platform::Ref<TargetPointLogic> m_Logic;
    float m_MenuYoffset = 7.5f;

    void OnEnable() override;
    void OnDisable() override;

    // Shows (as displayed) or hides the candidates; see DisplayWorldFeedback.
    static void SetSearching(bool value, const TargetPointFilters* _filters);
    // Inactive: every point is hidden. Active: points whose category is in `_filtersCustom` (the
    // finders' shared list when none is given) are shown as displayed; the others are left as
    // they are.
    static void DisplayWorldFeedback(bool _active, const TargetPointFilters* _filtersCustom);

    // Forwards to the logic (nothing without one).
    void SetWorldPositionFeedBack(bool _active, bool _selected);
    std::span<const MenuInfo> GetInfo();
    void SetJoystickDirectionAndController(platform::Vector2 _direction,
                                           platform::xr::Controller _cont);
    // The logic's category; empty without a logic.
    const std::string& Category() const;

  private:
    bool m_Warned = false;
};
