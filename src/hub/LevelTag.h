// LevelTag: which level a hub carousel entry stands for; the same identity as the level's wave
// director carries.
#pragma once

#include <string_view>

#include "platform/object/Component.h"
#include "waves/LevelTagID.h"

class LevelTag : public platform::Component {
  public:
    static void Reflect(platform::Registrar<LevelTag>& r);
    LevelTagID m_LevelName = LevelTagID::tuto;

    std::string_view m_LevelNameAsString() const { return LevelTagName(m_LevelName); }
};
