// PoolDemo: a small driver for the demo scene. It takes copies from the pools it names at a
// steady rate, sends each on a short tweened flight and gives it back after its lifetime, so a
// run shows pools, routines, tweens and delayed calls at work together.
#pragma once

#include <vector>

#include "core/PooledObject.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/runtime/Coroutine.h"

class PoolDemo : public platform::Component {
  public:
    static void Reflect(platform::Registrar<PoolDemo>& r);
    std::vector<PooledObject> m_Pools;
    float m_Interval = 0.25f;   // seconds between two takes
    float m_Lifetime = 1.5f;    // seconds a copy stays out
    float m_Radius = 4.0f;      // copies fly to a random point within this radius
    float m_StartDelay = 1.0f;  // lets the pools warm up first

    void Start() override;

    int taken() const { return m_Taken; }

  private:
    platform::Routine Run();
    int m_Taken = 0;
    size_t m_Next = 0;
};
