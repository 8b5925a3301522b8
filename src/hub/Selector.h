// Selector: a radial holographic menu of child buttons (VRSimpleButton). Opened, the active
// buttons fan out one after another (m_OpenOffset apart) onto a circle of openRadius, the first
// at the top and then counter-clockwise; closed, they fold back to half the radius and vanish.
// A close chosen by one of its buttons validates that button for 0.7 s before the selector
// deactivates; any other close deactivates it after m_CloseSpeed (unless told to stay active).
// Its owner fills it with AddButton, which takes the first inactive child button.
#pragma once

#include <string>
#include <vector>

#include "hub/VRSimpleButton.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"
#include "platform/tween/Sequence.h"

namespace platform {
class GameObject;
}

class Selector : public platform::Component {
  public:
    static void Reflect(platform::Registrar<Selector>& r);
    static constexpr float kValidationTime = 0.7f;
    static constexpr float kClosedScale = 0.5f;

    platform::Ref<platform::GameObject> Button;  // used only to author selectors, never in play
    float openRadius = 1;
    platform::Vector3 BoxColliderCenterClose{0, 0, 0};
    platform::Vector3 BoxColliderSizeClose{1, 1, 1};
    platform::Vector3 BoxColliderCenterOpen{0, 0, 0};
    platform::Vector3 BoxColliderSizeOpen{1, 1, 1};
    float m_OpenSpeed = 0.15f;
    float m_CloseSpeed = 0.15f;
    float m_OpenOffset = 0;
    float m_MaxangleRepartition = 360;

    bool IsOpen = false;
    std::vector<platform::Ref<platform::GameObject>> childButtons;
    std::vector<platform::Vector3> openPosition;
    std::vector<platform::Vector3> closePosition;
    std::vector<platform::Sequence> tweenSequences;

    void Start() override;

    virtual void open(bool scaleParentHitbox);
    virtual void close(platform::GameObject* closedBy, bool thenSetActive);
    void CloseThenDesactive();
    void AddButton(const std::string& txt, bool usable, VRSimpleButton::myActionToPass action,
                   const std::string& texture);
    void ClearButtons();
    void UpdateButtonPos();
    void InitTabs();
    void CalculPositions();
    void CloseChild(platform::GameObject& child, int index);

    // Where button k of n sits on a circle of radius r (the first at the top).
    static platform::Vector3 CirclePosition(int k, int n, float r);

  private:
    std::vector<VRSimpleButton*> Buttons(bool activeOnly) const;
    void SetBox(bool open);
    platform::Routine CloseBy(platform::Ref<platform::GameObject> closer, int index);
    platform::Routine DeactivateAfter(float seconds);
};
