// WeaponReloader: says when a gun may reload. The plain reloader always allows it; the shooter
// arms it (CanReload(true)) before asking and disarms it after a reload. TriggerReloader allows a
// reload only once the gun has been moved into a reload zone.
#pragma once

#include <string>

#include "platform/object/Component.h"

namespace Weapons {

class WeaponReloader : public platform::Component {
  public:
    static void Reflect(platform::Registrar<WeaponReloader>& r);
    bool m_CanReload = false;  // armed by the shooter

    virtual void CanReload(bool value) { m_CanReload = value; }
    virtual bool CheckForReload() { return true; }
};

// TriggerTag: marks a trigger volume (a reload zone) with a tag a TriggerReloader looks for.
class TriggerTag : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TriggerTag>& r);
    std::string m_Tag;

    bool TagEquals(const std::string& tag) const { return m_Tag == tag; }
    const std::string& Get() const { return m_Tag; }
};

// TriggerReloader: a reload becomes pending when the gun's trigger collider enters a zone whose
// TriggerTag equals m_TagToCheckFor while the reloader is armed; CheckForReload answers true once
// for it and consumes it, even when the reload then fails on its cooldown (the player enters the
// zone again).
class TriggerReloader : public WeaponReloader {
  public:
    static void Reflect(platform::Registrar<TriggerReloader>& r);
    std::string m_TagToCheckFor;
    bool m_hasHitReloader = false;  // a reload is pending

    bool CheckForReload() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace Weapons
