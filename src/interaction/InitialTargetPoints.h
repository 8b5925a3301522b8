// InitialTargetPoints: categories a level adds, before its first frame, to those that searches
// without categories of their own show (TargetPointFinder::PointFilters).
#pragma once

#include "interaction/TargetPoint.h"
#include "platform/object/Component.h"

class InitialTargetPoints : public platform::Component {
  public:
    static void Reflect(platform::Registrar<InitialTargetPoints>& r);
    TargetPointFilters m_Points;

    void Start() override;
};
