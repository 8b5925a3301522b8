// Pathfinder: walks an enemy along the path network, one target point per segment, and turns
// its visible body (the first child) along its motion. The navigation agent moves the enemy
// between two targets; the enemy's root never rotates after spawning.
#pragma once

#include "Enemies/Segment.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/object/Component.h"

enum class PathfindingMode { Erratic = 0, Smooth = 1, Optimized = 2, Straight = 3 };

class Pathfinder : public platform::Component {
  public:
    static void Reflect(platform::Registrar<Pathfinder>& r);
    PathfindingMode m_PathfindMode = PathfindingMode::Erratic;
    float m_MaxPercentRange = 0;  // Smooth: largest lateral move per segment, percent of the line
    float m_MinPercentRange = 0;  // Smooth: smallest lateral move per segment
    float m_DistanceToCheck = 0;  // metres from the target at which the next one is chosen
    float m_rotSpeed = 20;        // fraction of the remaining turn per second
    bool MatchFloor = false;      // the body also pitches with the slope of its motion

    platform::Ref<Segment> m_nextSegment;
    platform::Vector3 m_TargetPosition{0, 0, 0};
    float m_currentPercent = 0;

    void Awake() override;
    void Update() override;

    // Chooses the target after `from` and sends the agent there.
    void SetNextTarget(Segment* from);

    platform::NavMeshAgent* agent() const { return m_Agent.Get(); }
    platform::Transform* display() const { return m_Display.Get(); }

  private:
    void AcquireReferences();

    platform::Ref<platform::NavMeshAgent> m_Agent;
    platform::Ref<platform::Transform> m_Display;
};
