/*
 * Watches the carousel's selection every frame and acts only when the level name changes. A change
 * first closes the flap and disables the button, then reads the level's unlock: an unlocked level
 * starts the opening tween, a locked one clears the endless flag. That flag lives in the store,
 * where ToggleEndless reads and flips it and LevelCaroussel reads it for the score board; the text
 * only mirrors it.
 */
#include "hub/EndlessModeSetter.h"

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "hub/LevelCaroussel.h"
#include "hub/LevelTag.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/render/Text.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void EndlessModeSetter::Reflect(platform::Registrar<EndlessModeSetter>& r) {
    GATEHOLD_FIELDS(r, m_Caroussel, m_ClapetPivot, m_BtnTrigger, m_Text);
    r.Method("ToggleEndless", &EndlessModeSetter::ToggleEndless);
}

void EndlessModeSetter::Awake() {
    Show(SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE));
}

void EndlessModeSetter::Show(bool on) {
    if (TextMesh* text = m_Text.Get()) text->SetText(on ? "ON" : "OFF");
}

void EndlessModeSetter::ToggleEndless() {
    const bool on = !SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE);
    SaveSystem::SetBoolean(Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE, on);
    Show(on);
}

void EndlessModeSetter::Update() {
    const LevelCaroussel* carousel = m_Caroussel.Get();
    const LevelTag* tag = carousel ? carousel->SelectedTag() : nullptr;
    // Without a tag the remembered name stays, so coming back to the same level does not move the
    // flap again.
    if (!tag) return;
    const std::string_view name = tag->m_LevelNameAsString();
    // The remembered name starts empty, so the first named level counts as a change and sets up
    // the flap.
    if (name == _previousLevelName) return;
    _previousLevelName = std::string(name);

    // The old opening tween has to stop first; left running, it would go on turning the flap and
    // enable the button on completion, even for a locked level.
    _clapetTween.Kill();
    Transform* flap = m_ClapetPivot.Get();
    if (flap) flap->SetLocalRotation(Quaternion(1, 0, 0, 0));
    // Closed, the button cannot be pressed; it comes back when the flap has opened.
    Collider* button = m_BtnTrigger.Get();
    if (button) button->SetEnabled(false);

    const bool unlocked =
        tag->m_LevelName != LevelTagID::tuto &&
        SaveSystem::RequestBoolean(_previousLevelName + Constant::SAVESYSTEMKEY_ENDLESSUNLOCK);
    if (unlocked) {
        if (flap)
            _clapetTween = tween::LocalRotate(*flap, Vector3(-140, 0, 0), kFlapTime)
                               .SetEase(Ease::OutExpo)
                               .OnComplete([this] {
                                   // The collider is looked up again because it may have gone
                                   // while the flap was opening.
                                   if (Collider* c = m_BtnTrigger.Get()) c->SetEnabled(true);
                               });
        else if (button)
            button->SetEnabled(true);
        // Leaves the stored flag alone, so endless mode stays on when moving from one unlocked
        // level to another.
        return;
    }
    SaveSystem::SetBoolean(Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE, false);
    Show(false);
}
