/*
 * Runs a radial menu on a fixed pool of slices. Awake fills the pool with inactive copies,
 * UpdateMenuDisplayInfo activates as many as there are entries, and the selection methods divide
 * the circle by the number of active slices. Entries must therefore be shown before a direction
 * can select anything. CurrentSelection is an index into the pool and survives hiding;
 * ApplySelection uses it to run the entry.
 */
#include "interaction/GenericMenuRadial.h"

#include <cmath>
#include <string>

#include "interaction/Ui_Element_Display.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Instantiate.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void GenericMenuRadial::Reflect(platform::Registrar<GenericMenuRadial>& r) {
    using G = GenericMenuRadial;
    GATEHOLD_FIELDS(r, m_Slices, m_SliceTemplate, m_SlicesParent, m_MaxSlicesCount,
                    CurrentSelection, m_Select_Sound);
    // A negative count is reported and replaced by 0, so a value of -3 gives a menu without
    // slices.
    r.Validate([](G& menu, const DataNode& node, LoadContext& ctx) {
        if (menu.m_MaxSlicesCount < 0) {
            ctx.Tolerated(node.Member("m_MaxSlicesCount"), "a negative slice count (no slices)");
            menu.m_MaxSlicesCount = 0;
        }
    });
}

namespace {
constexpr float kGrownScale = 1.2f;
constexpr float kGrowTime = 0.15f;
constexpr float kShrinkTime = 0.1f;
}  // namespace

void GenericMenuRadial::Awake() {
    // m_Slices is also a data field, so entries loaded with the component are dropped before the
    // pool is built.
    m_Slices.clear();
    Transform* parent = m_SlicesParent ? m_SlicesParent.Get() : transform();
    for (int i = 0; i < m_MaxSlicesCount; ++i) {
        GameObject* copy = m_SliceTemplate ? Instantiate(m_SliceTemplate, parent) : nullptr;
        Ui_Element_Display* slice = copy ? copy->GetComponent<Ui_Element_Display>() : nullptr;
        // The copies share one template, so the first failure ends the loop: one warning instead
        // of one per slice.
        if (!slice) {
            Debug::LogWarning("GenericMenuRadial: the slice template has no Ui_Element_Display",
                              this);
            if (copy) Destroy(copy);
            break;
        }
        copy->transform()->SetLocalEulerAngles({0, 0, 180});
        // Keeps unfilled slices out of getSelectableCount.
        copy->SetActive(false);
        m_Slices.emplace_back(slice);
    }
}

void GenericMenuRadial::OnDisable() {
    HideAll();
    for (const auto& ref : m_Slices)
        if (Ui_Element_Display* slice = ref.Get()) {
            // Stops a highlight caught midway and restores the scale; otherwise the slice would
            // reappear enlarged when the menu opens again.
            tween::KillAll(*slice->transform());
            slice->transform()->SetLocalScale(math::One);
        }
}

// Taking the absolute x keeps atan2 between 0 and 180, and the sign then splits left from right. A
// stick at (-1, -1) gives 135, then -135, then 45; one at (1, 1) gives 45, then 225.
float GenericMenuRadial::Bearing(Vector2 _dir) {
    // The signed angle from the stick to up, positive when the stick lies clockwise of up; a
    // stick straight down (no side at all) counts as clockwise, so it reads 360 and not 0.
    const float unsigned_ = std::atan2(std::fabs(_dir.x), _dir.y) * math::kRad2Deg;
    const float angle = _dir.x < 0 ? -unsigned_ : unsigned_;
    return angle + 180.0f;
}

int GenericMenuRadial::SliceAt(float value, int count) {
    if (count <= 0) return -1;
    const float width = 360.0f / static_cast<float>(count);
    // The lower border is excluded and the upper included. With four slices of 90 degrees, a value
    // of 90 belongs to slice 0 and 91 to slice 1; 0 or anything above 360 matches none.
    for (int i = 0; i < count; ++i)
        if (value > width * static_cast<float>(i) && value <= width * static_cast<float>(i + 1))
            return i;
    return -1;
}

// Gives nullptr both for an index outside the pool and for a slice that no longer exists.
Ui_Element_Display* GenericMenuRadial::Slice(int i) const {
    return i >= 0 && i < static_cast<int>(m_Slices.size()) ? m_Slices[static_cast<size_t>(i)].Get()
                                                           : nullptr;
}

void GenericMenuRadial::Grow(Ui_Element_Display& slice) {
    tween::Scale(*slice.transform(), kGrownScale, kGrowTime).SetEase(Ease::OutCirc);
}

void GenericMenuRadial::FirstSelect(Vector2 _dir) {
    const int found = SliceAt(Bearing(_dir), getSelectableCount());
    // Without a match the previous selection stays, and its slice is the one that grows below.
    if (found >= 0) CurrentSelection = found;
    m_Select_Sound.Play();
    if (Ui_Element_Display* slice = Slice(CurrentSelection)) Grow(*slice);
}

void GenericMenuRadial::SelectSlice(Vector2 _dir) {
    float value = Bearing(_dir);
    if (Transform* parent = m_SlicesParent.Get()) value += parent->eulerAngles().z;
    // A roll just under a full turn (float noise, a billboard) must not push every bearing out
    // of range and freeze the selection.
    while (value > 360.0f)
        value -= 360.0f;
    const int found = SliceAt(value, getSelectableCount());
    if (found < 0 || found == CurrentSelection) return;
    UpdateSelectionDisplay(found, CurrentSelection);
    CurrentSelection = found;
}

// The previous index is not needed, since every slice other than the new one is sent back to scale
// 1.
void GenericMenuRadial::UpdateSelectionDisplay(int _new, int) {
    m_Select_Sound.Play();
    for (int i = 0; i < static_cast<int>(m_Slices.size()); ++i) {
        Ui_Element_Display* slice = Slice(i);
        if (!slice) continue;
        if (i == _new) {
            Grow(*slice);
        } else {
            // Ends a growth still running, which would otherwise compete with the shrink over the
            // same scale.
            tween::KillAll(*slice->transform());
            tween::Scale(*slice->transform(), 1.0f, kShrinkTime).SetEase(Ease::OutCirc);
        }
    }
}

void GenericMenuRadial::UpdateMenuDisplayInfo(std::span<const MenuInfo> _infos) {
    int n = static_cast<int>(_infos.size());
    if (n == 0) {
        HideAll();
        return;
    }
    const int slices = static_cast<int>(m_Slices.size());
    if (n > slices) {
        // Warns once per entry count: showing 8 entries on 6 slices again and again logs one line.
        // A later non-empty list that fits resets this, so the next overflow is reported again.
        if (m_WarnedCount != n) {
            Debug::LogWarning("GenericMenuRadial: " + std::to_string(n) + " entries for " +
                                  std::to_string(slices) + " slices; the first " +
                                  std::to_string(slices) + " are shown",
                              this);
            m_WarnedCount = n;
        }
        n = slices;
        if (n == 0) return;
    } else {
        m_WarnedCount = 0;
    }
    // Going from 5 entries to 3 hides the whole pool, and the code below brings back the first 3.
    // With an unchanged count the slices are updated in place.
    if (getSelectableCount() != n) HideAll();
    if (n == 1) {
        Ui_Element_Display* slice = Slice(0);
        if (!slice) return;
        if (!slice->gameObject()->activeSelf()) slice->gameObject()->SetActive(true);
        slice->SetBGScale(0.38f, 6.5f);
        // These are the values the loop below would pass for one entry; only the background scale
        // differs.
        slice->UpdateSlice(1, 0, 1, 0);
        slice->SetDisplayedInfo(_infos[0]);
        return;
    }
    // Three entries give 120 degrees each, starting at 0, 120 and 240. SliceAt derives the same
    // width from the active count, so what is drawn matches what is picked.
    const float width = 360.0f / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        Ui_Element_Display* slice = Slice(k);
        if (!slice) continue;
        slice->SetBGScale(1, 126);
        if (!slice->gameObject()->activeSelf()) slice->gameObject()->SetActive(true);
        slice->UpdateSlice(1.0f / static_cast<float>(n), width * static_cast<float>(k), n, k);
        slice->SetDisplayedInfo(_infos[static_cast<size_t>(k)]);
    }
}

bool GenericMenuRadial::ApplySelection() {
    Ui_Element_Display* slice = Slice(CurrentSelection);
    // The entry runs before HideAll, which calls Clear on the slices. A missing slice gives false,
    // and the menu is hidden either way.
    const bool done = slice && slice->ApplySelection();
    HideAll();
    return done;
}

void GenericMenuRadial::HideAll() {
    for (const auto& ref : m_Slices)
        if (Ui_Element_Display* slice = ref.Get()) {
            slice->gameObject()->SetActive(false);
            slice->Clear();
        }
}

// Counted on each call rather than stored, so hiding or losing slices cannot leave an outdated
// number for SliceAt.
int GenericMenuRadial::getSelectableCount() const {
    int count = 0;
    for (const auto& ref : m_Slices)
        if (const Ui_Element_Display* slice = ref.Get())
            if (slice->gameObject()->activeInHierarchy()) ++count;
    return count;
}
