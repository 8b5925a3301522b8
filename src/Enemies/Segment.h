// Segment: a line drawn across the walkway, from end A (centre + right x Point1) to end B
// (centre - right x Point2), with the segments that may follow it. A position on the line is a
// percent from 0 (A) to 1 (B); the segment's forward axis is the walking direction.
#pragma once

#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

class Segment : public platform::Component {
  public:
    static constexpr float kMaxHalfWidth = 100;  // metres on either side of the centre

    static void Reflect(platform::Registrar<Segment>& r);
    float Point1 = 0;  // metres from the centre to end A, along the right axis
    float Point2 = 0;  // metres from the centre to end B, along the left axis
    std::vector<platform::Ref<Segment>> TargetSegments;

    void Awake() override;

    // A successor drawn uniformly; nothing at the end of the network.
    Segment* pickNextTarget() const;
    // The point at p (clamped to the line) and p itself, unclamped.
    std::pair<platform::Vector3, float> getPositionAtPercent(float p) const;
    std::pair<platform::Vector3, float> getMiddle() const { return getPositionAtPercent(0.5f); }
    std::pair<platform::Vector3, float> getRandPos() const;
    // The bounded lateral move: a percent within maxPercentRange of currentPercent but at least
    // minPercentRange away from it, on the side the draw fell (ranges in percent of the line).
    std::pair<platform::Vector3, float> getRandPos(float maxPercentRange, float minPercentRange,
                                                   float currentPercent) const;

    platform::Vector3 EndA() const;
    platform::Vector3 EndB() const;
};
