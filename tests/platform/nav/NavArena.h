// Small arenas for the navigation tests, built in code: walkable boxes whose top face is at the
// object's position, obstacles, and agents.
#pragma once

#include <string>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/object/GameObject.h"
#include "support/World.h"

namespace gatehold::test {

class NavTest : public WorldTest {
  protected:
    platform::NavigationWorld& nav() { return platform::NavigationWorld::Current(); }

    // A box `size` whose top face lies at `top`, turned by `yaw` degrees.
    platform::GameObject* Floor(const platform::Vector3& top, const platform::Vector3& size,
                                float yaw = 0, const std::string& name = "Floor") {
        platform::GameObject* go = Create(name);
        go->transform()->SetPosition(top);
        go->transform()->SetEulerAngles({0, yaw, 0});
        auto* w = go->AddComponent<platform::NavWalkable>();
        w->size = size;
        w->center = {0, -size.y / 2, 0};
        return go;
    }
    // The 20 x 20 m ground the agent tests walk on, top at y = 0, centred on the origin.
    platform::GameObject* Ground() { return Floor({0, 0, 0}, {20, 1, 20}, 0, "Ground"); }

    // An L-shaped corridor, 4 m wide: east along z = 0 from x = 0 to 20, then north along
    // x = 18 up to z = 20. Only the two strips are walkable.
    void Corridor() {
        Floor({10, 0, 0}, {20, 1, 4}, 0, "East");
        Floor({18, 0, 10}, {4, 1, 20}, 0, "North");
    }

    platform::NavMeshAgent* Agent(const platform::Vector3& at, const std::string& name = "Agent") {
        platform::GameObject* go = Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<platform::NavMeshAgent>();
    }

    static ::testing::AssertionResult Close(const platform::Vector3& a, const platform::Vector3& b,
                                            float tolerance = 0.01f) {
        if (platform::math::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is "
                                             << platform::math::Distance(a, b) << " from (" << b.x
                                             << ", " << b.y << ", " << b.z << ")";
    }
    static platform::Vector3 Flat(const platform::Vector3& v) { return {v.x, 0, v.z}; }
    static float FlatDistance(const platform::Vector3& a, const platform::Vector3& b) {
        return platform::math::Distance(Flat(a), Flat(b));
    }
};

}  // namespace gatehold::test
