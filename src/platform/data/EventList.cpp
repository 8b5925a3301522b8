/*
 * Runs the bound calls and then the code listeners, while letting them change the very list being
 * walked. m_Invoking counts nested Invokes; while it is above zero, additions wait in the pending
 * lists and a removal only sets a flag. The outermost Invoke applies both at its end.
 */
#include "platform/data/EventList.h"

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

namespace platform {

void* EventList::SelfOf(Object* target) {
    if (!target) return nullptr;
    // The cast comes before the conversion to void*, since a base and a derived pointer to one
    // object may hold different addresses.
    if (auto* c = dynamic_cast<Component*>(target)) return c;
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    return nullptr;
}

void EventList::Invoke() const {
    static const BoundArg kNoObject = [] {
        BoundArg a;
        a.kind = BoundArg::Kind::Object;
        return a;
    }();
    ++m_Invoking;
    for (size_t i = 0; i < m_Calls.size(); ++i) {
        const Call& c = m_Calls[i];
        if (!c.method || !c.target.Get()) continue;
        // The argument was set but its object has since died, so the method gets kNoObject instead
        // of the stale pointer.
        if (c.arg.kind == BoundArg::Kind::Object && c.arg.object && !c.argObject.Get()) {
            c.method->Invoke(c.self, kNoObject);
        } else {
            c.method->Invoke(c.self, c.arg);
        }
    }
    for (size_t i = 0; i < m_Listeners.size() && !m_ClearListeners; ++i) {
        if (m_Listeners[i]) m_Listeners[i]();
    }
    if (--m_Invoking > 0) return;
    // Clearing comes before merging, so listeners added after a RemoveAllListeners in the same
    // walk survive it.
    if (m_ClearListeners) {
        m_Listeners.clear();
        m_ClearListeners = false;
    }
    for (auto& c : m_PendingCalls)
        m_Calls.push_back(std::move(c));
    m_PendingCalls.clear();
    for (auto& fn : m_PendingListeners)
        m_Listeners.push_back(std::move(fn));
    m_PendingListeners.clear();
}

void EventList::AddListener(std::function<void()> fn) {
    if (m_Invoking > 0)
        m_PendingListeners.push_back(std::move(fn));
    else
        m_Listeners.push_back(std::move(fn));
}

void EventList::RemoveAllListeners() {
    m_PendingListeners.clear();
    if (m_Invoking > 0)
        m_ClearListeners = true;
    else
        m_Listeners.clear();
}

void EventList::AddCall(Object& target, const MethodBase& method, BoundArg arg) {
    Call c;
    c.target = &target;
    c.self = SelfOf(&target);
    c.method = &method;
    if (arg.kind == BoundArg::Kind::Object) c.argObject = arg.object;
    c.arg = std::move(arg);
    if (m_Invoking > 0)
        m_PendingCalls.push_back(std::move(c));
    else
        m_Calls.push_back(std::move(c));
}

}  // namespace platform
