// GenericMenuRadial: a hand's radial menu. It makes m_MaxSlicesCount slices from a template when
// it is created, shows one entry per slice, maps the thumbstick's direction to a slice and runs
// the selected entry's action on confirm. When it opens, where it stands and when the trigger is
// read are the hand driver's business (PlayerHandInput).
//
// Thumbstick to slice: the bearing of the stick measured clockwise from straight down (down 360,
// left 90, up 180, right 270, a zero stick 180), plus the slices parent's roll for SelectSlice,
// taken back into (0, 360]; with n active slices, slice i takes bearings in
// (360 i / n, 360 (i + 1) / n], so a border belongs to the lower slice. With no active slice the
// selection stays.
#pragma once

#include <span>
#include <vector>

#include "interaction/MenuInfo.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/Template.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Ui_Element_Display;

class GenericMenuRadial : public platform::Component {
  public:
    static void Reflect(platform::Registrar<GenericMenuRadial>& r);
    std::vector<platform::Ref<Ui_Element_Display>> m_Slices;
    platform::Template m_SliceTemplate;
    platform::Ref<platform::Transform> m_SlicesParent;
    int m_MaxSlicesCount = 6;
    int CurrentSelection = 0;
    bool isOpen = false;
    platform::SoundEffect m_Select_Sound;

    void Awake() override;
    void OnDisable() override;

    // The bearing of `_dir` clockwise from straight down, in (0, 360].
    static float Bearing(platform::Vector2 _dir);
    // The slice of `count` that takes `value` (in (0, 360]); -1 when none does.
    static int SliceAt(float value, int count);

    // Selection when the menu has just opened: the sound plays and the selected slice grows.
    void FirstSelect(platform::Vector2 _dir);
    // Selection while the menu stays open; sound and highlight only on a change.
    void SelectSlice(platform::Vector2 _dir);
    // One entry per slice, in order. Entries past m_MaxSlicesCount are not shown (a warning).
    void UpdateMenuDisplayInfo(std::span<const MenuInfo> _infos);
    // Runs the selected slice's entry and hides every slice; the entry's answer.
    bool ApplySelection();
    bool GetNeedConfirm() const { return true; }
    void HideAll();
    // Slices active in the scene (0 while the menu object is inactive).
    int getSelectableCount() const;
    void UpdateSelectionDisplay(int _new, int _previous);

  private:
    Ui_Element_Display* Slice(int i) const;
    void Grow(Ui_Element_Display& slice);

    int m_WarnedCount = 0;  // the entry count last warned about
};
