// IMenuDisplayable: something that lists radial-menu entries (the held weapons).
#pragma once

#include <vector>

#include "interaction/MenuInfo.h"

class IMenuDisplayable {
  public:
    virtual ~IMenuDisplayable() = default;
    virtual std::vector<MenuInfo> GetMenuInfo() = 0;
};
