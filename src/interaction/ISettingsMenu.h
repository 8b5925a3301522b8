// ISettingsMenu: what the controller input needs of the settings menu: the start button toggles
// it, and while it is open the bow drops out of the hand. The menu manager registers itself when
// it is created; without one the start button does nothing and nothing freezes.
#pragma once

#include "platform/object/Object.h"

class ISettingsMenu {
  public:
    virtual ~ISettingsMenu() = default;
    virtual void ToggleMenu() = 0;
    virtual bool IsMenuOpen() const = 0;

    // The registered menu, or nullptr once it is gone.
    static ISettingsMenu* Current() { return s_Current.Get(); }
    // The last registration wins; unregistering another menu leaves the current one.
    static void Register(ISettingsMenu* menu) { s_Current.Reset(menu); }
    static void Unregister(ISettingsMenu* menu) {
        if (s_Current.Identity() == menu) s_Current.Reset();
    }

  private:
    static inline platform::Ref<ISettingsMenu> s_Current;
};
