// SpineDemo: drives the spine arena until the wave director and the gate take over. It asks the
// enemy manager for rows of enemies at its spawners, alternating spawners and cycling through
// the enemy kinds, and starts the path of copies that have no enemy model of their own (enable
// the agent, first target after the spawn segment). An enemy that reaches the end of the network
// is struck down there (so its death plays and it returns to its pool); a bare walker is simply
// given back.
#pragma once

#include <string>
#include <vector>

#include "core/PooledObject.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Coroutine.h"

class SpineDemo : public platform::Component {
  public:
    static void Reflect(platform::Registrar<SpineDemo>& r);
    std::vector<std::string> m_Spawners;
    std::vector<PooledObject> m_Enemies;  // one kind per row, in turn
    float m_Health = 10.0f;
    int m_RowSize = 3;
    float m_Interval = 2.0f;
    float m_Speed = 3.5f;
    float m_StartDelay = 1.0f;
    float m_ArrivalDistance = 1.5f;

    void Start() override;
    void Update() override;

    int spawned() const { return m_Spawned; }
    int reachedEnd() const { return m_Reached; }

  private:
    platform::Routine Run();

    std::vector<platform::Ref<platform::GameObject>> m_Walking;
    int m_Spawned = 0;
    int m_Reached = 0;
};
