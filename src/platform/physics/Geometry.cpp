#include "platform/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::geometry {

namespace {

constexpr float kTiny = 1e-12f;
constexpr float kInf = std::numeric_limits<float>::infinity();

Vector3 ToLocal(const WorldShape& s, const Vector3& p) {
    return glm::conjugate(s.rotation) * (p - s.center);
}

float PointBoxDistanceSq(const Vector3& p, const Vector3& h) {
    float d = 0;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < -h[i]) {
            d += (p[i] + h[i]) * (p[i] + h[i]);
        } else if (p[i] > h[i]) {
            d += (p[i] - h[i]) * (p[i] - h[i]);
        }
    }
    return d;
}

float SegmentParameter(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= kTiny) return 0;
    return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

float PointSegmentDistanceSq(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 c = a + (b - a) * SegmentParameter(p, a, b);
    return glm::dot(p - c, p - c);
}

// Does the segment a-b touch the box of half extents h (box frame)?
bool SegmentTouchesBox(const Vector3& a, const Vector3& b, const Vector3& h) {
    const Vector3 d = b - a;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float ta = (-h[i] - a[i]) * inv, tb = (h[i] - a[i]) * inv;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

template <class Fn>
void ForEachBoxEdge(const Vector3& h, Fn&& fn) {
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float sj : {-1.0f, 1.0f})
            for (float sk : {-1.0f, 1.0f}) {
                Vector3 e0, e1;
                e0[i] = -h[i];
                e1[i] = h[i];
                e0[j] = e1[j] = sj * h[j];
                e0[k] = e1[k] = sk * h[k];
                fn(e0, e1);
            }
    }
}

// Entry of a ray into an axis-aligned box (its own frame); false when the ray misses it within
// maxDistance or is already inside or leaving it.
bool SlabEntry(const Vector3& o, const Vector3& d, const Vector3& h, float maxDistance,
               float& distance, Vector3& normal) {
    float enter = -kInf, exit = maxDistance;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float ta = (-h[i] - o[i]) * inv, tb = (h[i] - o[i]) * inv;
        if (ta > tb) std::swap(ta, tb);
        if (ta > enter) {
            enter = ta;
            axis = i;
            sign = d[i] > 0 ? -1.0f : 1.0f;  // the face the ray comes through faces against it
        }
        exit = std::min(exit, tb);
        if (enter > exit) return false;
    }
    if (axis < 0 || enter < 0 || enter > maxDistance) return false;
    distance = enter;
    normal = Vector3(0);
    normal[axis] = sign;
    return true;
}

// Entry of a ray into a capsule (segment p0-p1, radius r) from outside it.
bool SweptEntry(const Vector3& p0, const Vector3& p1, float r, const Vector3& o, const Vector3& d,
                float maxDistance, float& distance, Vector3& normal) {
    float best = kInf;
    Vector3 bestNormal(0);
    auto sphere = [&](const Vector3& c) {
        const Vector3 m = o - c;
        const float b = glm::dot(m, d);
        const float cc = glm::dot(m, m) - r * r;
        if (b > 0 && cc > 0) return;  // outside and moving away
        const float disc = b * b - cc;
        if (disc < 0) return;
        const float t = std::max(0.0f, -b - std::sqrt(disc));
        if (t < best) {
            best = t;
            bestNormal = math::Normalize(o + d * t - c);
        }
    };
    sphere(p0);
    if (p1 != p0) sphere(p1);
    const Vector3 ab = p1 - p0;
    const float len = glm::length(ab);
    if (len > 1e-6f) {
        const Vector3 axis = ab / len;
        const Vector3 m = o - p0;
        const float md = glm::dot(m, axis), dd = glm::dot(d, axis);
        const Vector3 mp = m - axis * md, dp = d - axis * dd;
        const float a = glm::dot(dp, dp);
        if (a > kTiny) {
            const float b = glm::dot(mp, dp);
            const float c = glm::dot(mp, mp) - r * r;
            const float disc = b * b - a * c;
            if (disc >= 0 && c >= 0) {
                const float t = (-b - std::sqrt(disc)) / a;
                const float s = md + t * dd;
                if (t >= 0 && s >= 0 && s <= len && t < best) {
                    best = t;
                    bestNormal = math::Normalize(mp + dp * t);
                }
            }
        }
    }
    // Nothing met: with an infinite maxDistance, kInf must still read as a miss.
    if (best == kInf || best > maxDistance) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

bool BoxBoxOverlap(const WorldShape& a, const WorldShape& b) {
    const glm::mat3 ma = glm::mat3_cast(a.rotation), mb = glm::mat3_cast(b.rotation);
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ma[i], mb[j]);
            // The epsilon keeps near-parallel edge pairs from producing a null cross axis.
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    const Vector3 tw = b.center - a.center;
    const float t[3] = {glm::dot(tw, ma[0]), glm::dot(tw, ma[1]), glm::dot(tw, ma[2])};
    const Vector3& ha = a.half;
    const Vector3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float d = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (d > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

float SegmentSegmentDistanceSq(const Vector3& p0, const Vector3& p1, const Vector3& q0,
                               const Vector3& q1) {
    const Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments: any point of the first will do as a start.
            s = denom > 1e-7f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vector3 c1 = p0 + d1 * s, c2 = q0 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

float SegmentBoxDistanceSq(const Vector3& a, const Vector3& b, const Vector3& half) {
    if (SegmentTouchesBox(a, b, half)) return 0;
    // Apart, the nearest pair has a segment end on one side or a box edge on the other: a
    // segment parallel to a face can slide until one of the two holds.
    float best = std::min(PointBoxDistanceSq(a, half), PointBoxDistanceSq(b, half));
    ForEachBoxEdge(half, [&](const Vector3& e0, const Vector3& e1) {
        best = std::min(best, SegmentSegmentDistanceSq(a, b, e0, e1));
    });
    return best;
}

Aabb BoundsOf(const WorldShape& s) {
    if (s.kind == ShapeKind::Swept) {
        const Vector3 r(s.radius);
        return {glm::min(s.p0, s.p1) - r, glm::max(s.p0, s.p1) + r};
    }
    const glm::mat3 m = glm::mat3_cast(s.rotation);
    Vector3 e;
    for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(m[0][i]) * s.half[0] + std::fabs(m[1][i]) * s.half[1] +
               std::fabs(m[2][i]) * s.half[2];
    return {s.center - e, s.center + e};
}

CastResult Cast(const WorldShape& s, const Vector3& origin, const Vector3& dir, float maxDistance,
                float inflate, CastHit& hit) {
    if (s.kind == ShapeKind::Swept) {
        const float r = s.radius + inflate;
        if (PointSegmentDistanceSq(origin, s.p0, s.p1) < r * r) return CastResult::StartsInside;
        return SweptEntry(s.p0, s.p1, r, origin, dir, maxDistance, hit.distance, hit.normal)
                   ? CastResult::Hit
                   : CastResult::Miss;
    }
    const Vector3 o = ToLocal(s, origin);
    const Vector3 d = glm::conjugate(s.rotation) * dir;
    const Vector3& h = s.half;
    float best = kInf;
    Vector3 normal(0);
    if (inflate <= 0) {
        if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z)
            return CastResult::StartsInside;
        if (!SlabEntry(o, d, h, maxDistance, best, normal)) return CastResult::Miss;
    } else {
        // The box grown by a sphere is the union of three boxes each grown along one axis and
        // twelve capsules around the edges; the first entry into any of them is the hit.
        if (PointBoxDistanceSq(o, h) < inflate * inflate) return CastResult::StartsInside;
        float t;
        Vector3 n;
        // The box grown by the radius on every side holds the union: a ray that never enters it
        // misses. A start inside it (near an edge or corner, outside the rounded shape) still
        // has every part to test.
        const Vector3 outer = h + Vector3(inflate);
        const bool inOuter =
            std::fabs(o.x) <= outer.x && std::fabs(o.y) <= outer.y && std::fabs(o.z) <= outer.z;
        if (!inOuter && !SlabEntry(o, d, outer, maxDistance, t, n)) return CastResult::Miss;
        for (int i = 0; i < 3; ++i) {
            Vector3 grown = h;
            grown[i] += inflate;
            if (SlabEntry(o, d, grown, std::min(best, maxDistance), t, n) && t < best) {
                best = t;
                normal = n;
            }
        }
        ForEachBoxEdge(h, [&](const Vector3& e0, const Vector3& e1) {
            if (SweptEntry(e0, e1, inflate, o, d, std::min(best, maxDistance), t, n) && t < best) {
                best = t;
                normal = n;
            }
        });
        if (best == kInf || best > maxDistance) return CastResult::Miss;
        // Where the parts meet (a face's rim on an edge's round) two of them are entered at
        // once, and a grown box names whichever slab it met first: the normal of the rounded
        // shape is the way from the box's nearest point to the sphere's centre.
        const Vector3 centre = o + d * best;
        const Vector3 away = centre - glm::clamp(centre, -h, h);
        if (glm::dot(away, away) > kTiny) normal = glm::normalize(away);
    }
    hit.distance = best;
    hit.normal = s.rotation * normal;
    return CastResult::Hit;
}

Vector3 ClosestPoint(const WorldShape& s, const Vector3& p) {
    if (s.kind == ShapeKind::Swept) {
        const Vector3 c = s.p0 + (s.p1 - s.p0) * SegmentParameter(p, s.p0, s.p1);
        const Vector3 v = p - c;
        const float len = glm::length(v);
        if (len <= s.radius) return p;
        return c + v * (s.radius / len);
    }
    const Vector3 l = glm::clamp(ToLocal(s, p), -s.half, s.half);
    return s.center + s.rotation * l;
}

float DistanceSqToPoint(const WorldShape& s, const Vector3& p) {
    if (s.kind == ShapeKind::Swept) {
        const float d = std::sqrt(PointSegmentDistanceSq(p, s.p0, s.p1)) - s.radius;
        return d > 0 ? d * d : 0.0f;
    }
    return PointBoxDistanceSq(ToLocal(s, p), s.half);
}

bool OverlapSphere(const WorldShape& s, const Vector3& center, float radius) {
    if (s.kind == ShapeKind::Swept) {
        const float r = s.radius + radius;
        return PointSegmentDistanceSq(center, s.p0, s.p1) <= r * r;
    }
    return PointBoxDistanceSq(ToLocal(s, center), s.half) <= radius * radius;
}

namespace {

// SegmentBoxDistanceSq(a, b, h) <= r2, with the cheap cases first: a segment end within reach
// decides alone (it is one of the candidates the minimum is taken over), and so does a gap along
// one box axis wider than the reach by far more than rounding could close. The rest takes the
// full distance, so every answer is the one it would give.
bool SegmentWithinBox(const Vector3& a, const Vector3& b, const Vector3& h, float r2) {
    const float r = std::sqrt(r2);
    float scale = r;
    for (int i = 0; i < 3; ++i)
        scale = std::max({scale, std::fabs(a[i]), std::fabs(b[i]), h[i]});
    const float reach = r + 1e-4f + 1e-5f * scale;
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
        if (lo - h[i] > reach || -h[i] - hi > reach) return false;
    }
    if (PointBoxDistanceSq(a, h) <= r2 || PointBoxDistanceSq(b, h) <= r2) return true;
    return SegmentBoxDistanceSq(a, b, h) <= r2;
}

}  // namespace

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Swept && b.kind == ShapeKind::Swept) {
        const float r = a.radius + b.radius;
        return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) <= r * r;
    }
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxBoxOverlap(a, b);
    const WorldShape& box = a.kind == ShapeKind::Box ? a : b;
    const WorldShape& swept = a.kind == ShapeKind::Box ? b : a;
    return SegmentWithinBox(ToLocal(box, swept.p0), ToLocal(box, swept.p1), box.half,
                            swept.radius * swept.radius);
}

}  // namespace platform::geometry
