// Object and Ref<T>: the base of everything that can be destroyed, and the only safe way to keep a
// reference to it beyond the current call.
//
// Every Object owns a slot in a process-wide handle table. A Ref<T> remembers the slot and its
// generation; once the object is deleted the generation moves on and every Ref to it reads empty.
// Deletion of scene objects is deferred to the end of the frame in which Destroy was called, so
// Refs read empty from then on. Raw T* / T& are for the duration of a call only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole run, never reused; creation order.
    uint64_t GetInstanceID() const { return m_InstanceId; }
    virtual std::string GetName() const = 0;

    // True between Destroy() and the deferred deletion at the end of the frame.
    bool IsDestroyRequested() const { return m_DestroyRequested; }

    uint32_t HandleSlot() const { return m_Slot; }
    uint32_t HandleGeneration() const { return m_Generation; }
    // Inline: every Ref read asks it.
    static bool IsHandleAlive(uint32_t slot, uint32_t generation) {
        return slot != 0 && slot < s_GenerationCount && s_Generations[slot] == generation;
    }

  protected:
    bool m_DestroyRequested = false;

  private:
    // A view of the handle table's generations, refreshed whenever the table grows.
    static inline const uint32_t* s_Generations = nullptr;
    static inline size_t s_GenerationCount = 0;

    uint32_t m_Slot;
    uint32_t m_Generation;
    uint64_t m_InstanceId;
};

// A generation-checked handle. `T` may be an Object type or an interface that Objects implement.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(static_cast<T*>(other.Get()));
    }

    T* Get() const {
        return m_Ptr && Object::IsHandleAlive(m_Slot, m_Generation) ? m_Ptr : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return Get() != nullptr; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }

    void Reset(T* p = nullptr) {
        m_Ptr = p;
        if (!p) {
            m_Slot = m_Generation = 0;
            return;
        }
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>) {
            o = p;
        } else {
            o = dynamic_cast<const Object*>(p);
        }
        if (!o) {
            m_Ptr = nullptr;
            m_Slot = m_Generation = 0;
            return;
        }
        m_Slot = o->HandleSlot();
        m_Generation = o->HandleGeneration();
    }

    // The raw pointer even if the object is gone; only for identity comparisons.
    const void* Identity() const { return m_Ptr; }

  private:
    T* m_Ptr = nullptr;
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

}  // namespace platform
