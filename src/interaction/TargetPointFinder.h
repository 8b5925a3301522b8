// TargetPointFinder: picks the interaction point a hand points at among the registered points
// (TargetPoint::Storage).
//
// Candidates are the points within m_SearchRange of the finder whose category is searched,
// leaving out the teleport point the player stands on. A limited search then keeps those with
// a clear line of sight from the hand (line-of-sight mode), or, in sector mode, one point per
// wedge of 360 / m_SearchSteps degrees around the player: the nearest to the player with a clear
// line of sight, wedges counted from straight ahead towards the right. Of what is left, the
// first point best aligned with the hand's forward direction wins, if its cosine reaches
// m_sensibility.
//
// All lists are kept between searches; a search allocates nothing once they have grown.
#pragma once

#include <string>
#include <vector>

#include "interaction/TargetPoint.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/scene/LayerMask.h"

namespace platform {
class Transform;
}

class TargetPointFinder : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TargetPointFinder>& r);
    using PointList = std::vector<platform::Ref<TargetPoint>>;
    static constexpr float kUntestedEnd = 0.5f;  // the last metres before a point the ray skips

    float m_SearchRange = 0;
    float m_sensibility = 0;
    platform::Ref<platform::Transform> m_Player;
    TargetPointFilters m_Filters{"TP", "Weapon"};
    int m_SearchSteps = 50;
    platform::LayerMask m_Mask;
    PointList m_LastList;

    // The categories shown by a search that names none of its own: the list of the finder
    // created last (a list of its own before any finder exists).
    static TargetPointFilters& PointFilters();
    // No owner and no filters of its own, as a new engine starts.
    static void ResetStatics();

    void Awake() override;
    void Start() override;

    TargetPoint* FindAndGetTargetPointWithFilter(const platform::Vector3& _handForward,
                                                 const platform::Vector3& _handPosition,
                                                 const TargetPointFilters& _filters, bool _limited,
                                                 bool _onlyRaycast);
    // Over `_FromList` (Storage when null): hides the points that were not in the previous
    // result, then shows and answers the points that pass. The answer is valid until the next
    // search of this finder.
    const PointList& LimitSearch(const TargetPointFilters& _filters,
                                 const platform::Vector3& _handPosition, bool _onlyRaycast,
                                 const PointList* _FromList);
    // True when something of m_Mask lies on the line from `_startPos` to within half a metre of
    // `_targetPos`.
    bool RayTest(const platform::Vector3& _startPos, const platform::Vector3& _targetPos) const;

    void AddFilter(std::string _filter);
    void RemoveFilter(std::string _filter);

    // The sector of a bearing in degrees (0 straight ahead, growing to the right), below
    // `steps`: a bearing of a full turn is straight ahead again.
    static int SectorOf(float bearing, int steps);

  private:
    void SectorSearch(const platform::Vector3& _handPosition, TargetPoint& point);

    PointList m_Candidates;
    PointList m_Result;
    PointList m_Slots;
    bool m_WarnedSteps = false;

    static inline platform::Ref<TargetPointFinder> s_FilterOwner;
};
