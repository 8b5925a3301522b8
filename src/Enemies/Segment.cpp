#include "Enemies/Segment.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"

using platform::Vector3;

void Segment::Reflect(platform::Registrar<Segment>& r) {
    // Half-widths of a walkway, metres.
    r.Field("Point1", &Segment::Point1, {0, Segment::kMaxHalfWidth});
    r.Field("Point2", &Segment::Point2, {0, Segment::kMaxHalfWidth});
    GATEHOLD_FIELDS(r, TargetSegments);
}

void Segment::Awake() {
    // A negative half-width would turn the line inside out; it is taken as no width at all. The
    // content check reports both cases; a segment set up otherwise says so here.
    if (Point1 < 0 || Point2 < 0) {
        Debug::LogWarning(
            "Segment " + gameObject()->name + " has a negative half-width; it is taken as 0", this);
        Point1 = std::max(Point1, 0.0f);
        Point2 = std::max(Point2, 0.0f);
    }
    if (!(Point1 <= kMaxHalfWidth && Point2 <= kMaxHalfWidth)) {
        Debug::LogWarning("Segment " + gameObject()->name + " is wider than " +
                              platform::format::General(2 * kMaxHalfWidth) + " m; it is narrowed",
                          this);
        Point1 = std::min(Point1, kMaxHalfWidth);
        Point2 = std::min(Point2, kMaxHalfWidth);
    }
}

Segment* Segment::pickNextTarget() const {
    if (TargetSegments.empty()) return nullptr;
    const int i = Random::Range(0, static_cast<int>(TargetSegments.size()));
    return TargetSegments[static_cast<size_t>(i)].Get();
}

Vector3 Segment::EndA() const {
    return transform()->position() + transform()->right() * Point1;
}
Vector3 Segment::EndB() const {
    return transform()->position() - transform()->right() * Point2;
}

std::pair<Vector3, float> Segment::getPositionAtPercent(float p) const {
    const Vector3 a = EndA();
    const Vector3 b = EndB();
    return {a + platform::math::Clamp01(p) * (b - a), p};
}

std::pair<Vector3, float> Segment::getRandPos() const {
    return getPositionAtPercent(Random::value());
}

std::pair<Vector3, float> Segment::getRandPos(float maxPercentRange, float minPercentRange,
                                              float c) const {
    const float lo = platform::math::Clamp01(c - maxPercentRange / 100.0f);
    const float hi = platform::math::Clamp01(c + maxPercentRange / 100.0f);
    float a = ExtensionMethods::Remap(Random::value(), 0, 1, lo, hi);
    if (a <= c) {
        // With no room below the current percent (c = 0, or no range) the lane stays as it is.
        a = c - lo == 0.0f ? c
                           : ExtensionMethods::Remap(a, lo, c, lo, c - minPercentRange / 100.0f);
    } else {
        a = ExtensionMethods::Remap(a, c, hi, c + minPercentRange / 100.0f, hi);
    }
    return getPositionAtPercent(a);
}
