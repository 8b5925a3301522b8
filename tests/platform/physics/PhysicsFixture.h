// Builders for small physics scenes on top of the headless world fixture.
#pragma once

#include <cmath>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/World.h"

namespace gatehold::test {

// Builds scene objects for physics tests and advances the simulation by whole physics steps. Box
// and Sphere both go through At to get a positioned object, then add and size a collider; the
// collider they return can be passed to Body, which adds a rigidbody to that same object. Step and
// Steps run frames and watch StepIndex to tell when physics has advanced.
class PhysicsTest : public WorldTest {
  protected:
    // The parent is given at creation, so the position is applied to a transform that is already
    // parented.
    platform::GameObject* At(const std::string& name, const platform::Vector3& position,
                             platform::Transform* parent = nullptr) {
        platform::GameObject* go = Create(name, parent);
        go->transform()->SetPosition(position);
        return go;
    }
    platform::BoxCollider* Box(const std::string& name, const platform::Vector3& position,
                               const platform::Vector3& size = {1, 1, 1}, int layer = 0) {
        platform::GameObject* go = At(name, position);
        go->layer = layer;
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    platform::SphereCollider* Sphere(const std::string& name, const platform::Vector3& position,
                                     float radius = 0.5f, int layer = 0) {
        platform::GameObject* go = At(name, position);
        go->layer = layer;
        auto* sphere = go->AddComponent<platform::SphereCollider>();
        sphere->SetRadius(radius);
        return sphere;
    }
    platform::Rigidbody* Body(platform::Component& on, bool kinematic, bool gravity = true) {
        auto* rb = on.gameObject()->AddComponent<platform::Rigidbody>();
        rb->SetIsKinematic(kinematic);
        rb->SetUseGravity(gravity);
        return rb;
    }

    // The number of physics steps run so far.
    long StepIndex() {
        // Rounding absorbs floating-point error: a quotient of 2.9999 counts as 3, where
        // truncation would give 2. The result is a step count only while fixedDeltaTime stays
        // constant.
        return std::lround(engine().time().fixedTime / engine().settings().fixedDeltaTime);
    }
    // Runs frames until exactly one more physics step has run.
    void Step() {
        const long before = StepIndex();
        // A frame may run no physics step, so frames repeat until the index changes.
        while (StepIndex() == before)
            Frame();
    }
    // Zero or a negative n runs nothing.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }
};

}  // namespace gatehold::test
