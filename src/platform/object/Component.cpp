/*
 * Ties a component to its owner and hands the timed work to the engine. Attaching records the
 * owner, its transform and the type, then lists the component in the engine's registry;
 * destruction tells the engine to forget it. Routines and delayed calls are held by the engine,
 * which receives this component as their owner with each request.
 */
#include "platform/object/Component.h"

#include "platform/object/ComponentRegistry.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace platform {

Component::~Component() {
    // With no current engine there is nothing to notify, so a component can also be destroyed
    // outside an engine's lifetime.
    if (Engine* e = Engine::TryCurrent()) e->ForgetComponent(*this);
}

void Component::AttachInternal(GameObject* owner, const TypeInfo* type) {
    m_GameObject = owner;
    m_Transform = owner ? owner->transform() : nullptr;
    m_Type = type;
    // Comes last because Add reads the type through GetType, which dereferences m_Type.
    if (Engine* e = Engine::TryCurrent(); e && owner && type) e->components().Add(*this);
}

std::string Component::GetName() const {
    return m_GameObject ? m_GameObject->name : std::string();
}

void Component::SetEnabled(bool value) {
    // Before attachment only the flag changes; the engine is not involved.
    if (!m_GameObject) {
        m_Enabled = value;
        return;
    }
    Engine::Current().SetEnabled(*this, value);
}

bool Component::isActiveAndEnabled() const {
    return m_Enabled && m_GameObject && m_GameObject->activeInHierarchy();
}

bool Component::CompareTag(const std::string& tag) const {
    return m_GameObject && m_GameObject->tag == tag;
}

Coroutine Component::StartCoroutine(Routine routine) {
    if (!m_GameObject || !m_GameObject->activeInHierarchy()) {
        Debug::LogWarning("A routine cannot start on an inactive object", this);
        return {};
    }
    return Coroutine(Engine::Current().StartRoutine(*this, std::move(routine)));
}

void Component::StopCoroutine(const Coroutine& handle) {
    if (handle.Id() != 0) Engine::Current().StopRoutine(handle.Id());
}

// Routines only; delayed calls have CancelInvoke.
void Component::StopAllCoroutines() {
    Engine::Current().StopRoutinesOf(*this);
}

void Component::Invoke(float delaySeconds, std::function<void()> fn, std::string name) {
    Engine::Current().AddInvoke(*this, delaySeconds, std::move(fn), std::move(name));
}

void Component::CancelInvoke() {
    // Null means no name was given. The overload below passes a pointer even for an empty string,
    // so the two requests differ.
    Engine::Current().CancelInvokes(*this, nullptr);
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Current().CancelInvokes(*this, &name);
}
bool Component::IsInvoking() const {
    return Engine::Current().HasInvokes(*this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Current().HasInvokes(*this, &name);
}

}  // namespace platform
