// TrailRenderer: a ribbon left behind a moving object (arrows, bullets). Headless, the trail is
// its list of points: while emitting, each frame adds the object's world position when it is at
// least minVertexDistance from the newest point, and points older than `time` seconds (game
// time) drop off. Points are kept in a fixed ring of kMaxPoints; the oldest go first when it is
// full. Clear() removes every point; becoming active starts with no points, so a pooled
// projectile never draws a streak from where it waited.
#pragma once

#include <vector>

#include "platform/data/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/render/Renderer.h"

namespace platform {

class TrailRenderer : public Renderer {
  public:
    static void Reflect(Registrar<TrailRenderer>& r);
    static constexpr int kMaxPoints = 256;

    float time = 5;  // seconds a point lives
    float minVertexDistance = 0.1f;
    bool emitting = true;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();

    void Clear() { m_Count = m_Head = 0; }
    int positionCount() const { return static_cast<int>(m_Count); }
    // Oldest first; index out of range gives zero.
    Vector3 GetPosition(int index) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // PresentationSystem use.
    void Advance(float dt);

  private:
    struct Point {
        Vector3 position;
        double birth;
    };
    std::vector<Point> m_Points;
    size_t m_Head = 0;
    size_t m_Count = 0;
    double m_Clock = 0;
};

}  // namespace platform
