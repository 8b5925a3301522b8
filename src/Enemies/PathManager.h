// PathManager: the level's segments, listed for authoring tools. Nothing reads it at run time.
#pragma once

#include <vector>

#include "Enemies/Segment.h"
#include "platform/object/Component.h"

class PathManager : public platform::Component {
  public:
    static void Reflect(platform::Registrar<PathManager>& r);
    std::vector<platform::Ref<Segment>> m_Segments;
};
