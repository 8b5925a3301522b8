// HideObjectOnInputFocusLost: hides its object's renderer while the headset has no input focus
// or is taken off, and shows it again when focus or the headset comes back. It listens from its
// creation until it is disabled or destroyed; re-enabling it does not listen again.
#pragma once

#include <array>

#include "platform/object/Component.h"

class HideObjectOnInputFocusLost : public platform::Component {
  public:
    static void Reflect(platform::Registrar<HideObjectOnInputFocusLost>& r);
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Show(bool shown);
    void Unsubscribe();
    std::array<int, 4> m_Listeners{-1, -1, -1, -1};
};
