// EventList: calls configured in data, invoked at the moments the game names ("on death", "on
// open"). Each call names a target object, a method its type registered for data binding and at
// most one argument; all are checked when the data loads. Invoke() calls the targets that are
// still alive, in order, then the listeners added in code. Calls return nothing.
//
// In data: [{"target": "Gate/Door", "call": "Open", "args": []}, ...]. A target without ":Type"
// takes the method from the object itself (SetActive) or else from its first component that has
// it; "Gate/Door:Door" picks the component.
//
// Calls may add listeners to the list they are called from; those run from the next Invoke.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data/TypeInfo.h"
#include "platform/object/Object.h"

namespace platform {

class EventList {
  public:
    struct Call {
        Ref<Object> target;
        void* self = nullptr;  // what the method expects: the Component* or the GameObject*
        const MethodBase* method = nullptr;
        BoundArg arg;
        Ref<Object> argObject;  // the weak side of an object argument
    };

    void Invoke() const;

    // A data-bound call in code. `target` is a GameObject or a Component.
    void AddCall(Object& target, const MethodBase& method, BoundArg arg = {});
    // Code listeners; they are not copied by Instantiate.
    void AddListener(std::function<void()> fn);
    void RemoveAllListeners();

    const std::vector<Call>& calls() const { return m_Calls; }
    std::vector<Call>& mutableCalls() { return m_Calls; }
    size_t listenerCount() const { return m_Listeners.size(); }
    bool empty() const { return m_Calls.empty() && m_Listeners.empty(); }

    // The pointer a method of `target`'s type expects (see MethodBase).
    static void* SelfOf(Object* target);

  private:
    // Mutable so a const list can still take in what its calls added once its walk ends.
    mutable std::vector<Call> m_Calls;
    mutable std::vector<std::function<void()>> m_Listeners;
    // Changes made while Invoke walks the lists wait here until the walk ends.
    mutable std::vector<Call> m_PendingCalls;
    mutable std::vector<std::function<void()>> m_PendingListeners;
    mutable bool m_ClearListeners = false;
    mutable int m_Invoking = 0;
};

}  // namespace platform
