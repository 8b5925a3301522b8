/*
 * Passes the holding hand's trigger to the shooter on the same object. Awake looks up the shooter
 * and the grabbable; each Update then either fills the shooter's input fields and calls OnUpdate,
 * or calls OnReset when no hand holds the gun. The fields must be written before OnUpdate, which
 * acts on them in the same frame.
 */
#include "Weapons/BaseWeapon.h"

#include "Weapons/BaseShooter.h"
#include "interaction/PlayerHandInput.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/xr/Grabbable.h"
#include "platform/xr/Grabber.h"
#include "platform/xr/XrInput.h"

using namespace platform;

namespace Weapons {

void BaseWeapon::Reflect(platform::Registrar<BaseWeapon>&) {}

namespace {
// The holding hand's trigger as its input driver reports it; a hand without a driver (a bare
// grabber) reads its controller directly, with no menu to take into account.
struct HeldHand {
    const PlayerHandInput* driver;
    xr::Controller controller;

    bool StickPressed() const {
        if (driver) return driver->IsJoystickPressed();
        return glm::length(xr::XrInput::Get().GetThumbstick(controller)) >=
               PlayerHandInput::kPressedStick;
    }
    bool TriggerDown() const {
        return driver ? driver->GetTriggerDown()
                      : xr::XrInput::Get().GetDown(xr::Button::IndexTrigger, controller);
    }
    bool TriggerUp() const {
        return driver ? driver->GetTriggerUp(true)
                      : xr::XrInput::Get().GetUp(xr::Button::IndexTrigger, controller);
    }
};
}  // namespace

// A missing part is only logged: without a shooter Update does nothing, and without a grabbable
// the gun counts as not held and is reset every frame.
void BaseWeapon::Awake() {
    m_Shooter = GetComponent<BaseShooter>();
    m_Grabbable = GetComponent<xr::Grabbable>();
    if (!m_Shooter || !m_Grabbable)
        Debug::LogWarning(
            "BaseWeapon needs a shooter and a grabbable on its object: " + gameObject()->name,
            this);
}

void BaseWeapon::Update() {
    BaseShooter* shooter = m_Shooter.Get();
    if (!shooter) return;
    const xr::Grabbable* grab = m_Grabbable.Get();
    const xr::Grabber* hand = grab ? grab->grabbedBy() : nullptr;
    xr::Controller controller = xr::Controller::None;
    if (hand) {
        controller = hand->controller;
        shooter->m_Controller = controller;
        const HeldHand input{hand->GetComponent<PlayerHandInput>(), controller};
        if (!input.StickPressed()) {
            shooter->IsTriggerOn = input.TriggerDown();
            // m_IsPressed outlasts the frame of the press and is cleared by the release or by a
            // semi-automatic shot.
            if (shooter->IsTriggerOn) shooter->m_IsPressed = true;
            if (input.TriggerUp()) shooter->m_IsPressed = false;
        } else {
            // Without this a press from the frame before would still count as new while the stick
            // is deflected.
            shooter->IsTriggerOn = false;
        }
        shooter->OnUpdate();
    } else {
        shooter->OnReset();
    }
    // For a gun that is not held this writes None, so later vibrations do not name the hand that
    // let go.
    shooter->m_Controller = controller;
}

}  // namespace Weapons
