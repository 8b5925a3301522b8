// IUpgradable: a weapon whose level the upgrader raises (the upgradable bow).
#pragma once

#include <string>

namespace Weapons {

class IUpgradable {
  public:
    virtual ~IUpgradable() = default;
    virtual int GetcurrentLevel() = 0;
    virtual void OnUpgrade() = 0;
    virtual int Getcost() = 0;
    virtual std::string GetUpgradeInfos() = 0;
};

}  // namespace Weapons
