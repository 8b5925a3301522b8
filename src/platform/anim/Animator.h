// Animator: runs an animation state machine (an AnimatorController record) for one object.
//
// Parameters (floats, ints, bools, triggers) are addressed by text or by their CRC-32 hash
// (StringToHash), as the controller stores them. Setting or reading a parameter the controller
// lacks, or one of another type, logs a warning once per (controller, parameter) and is ignored.
//
// Animators update at frame step 6 (after tweens), in game time: scaled by the time scale, so
// they stand still while it is 0 (updateMode UnscaledTime runs on real frame time instead),
// then by `speed` and by each state's speed. Each update of a layer advances the current state,
// delivers its event keyframes, then takes at most one transition: any-state transitions first,
// then the state's own, in authored order; the triggers in the taken transition's conditions
// are consumed. A transition switches the current state at once; during its crossfade
// (`duration` seconds) no other transition is taken, and the state left is reported when the
// crossfade ends (at once without one). A new state's time starts at 0 and advances from the
// next update; an event at time t fires in the update whose advance reaches t.
//
// Notifications go to the components of the animator's own object: IAnimatorStateListener for
// states entered and left, IAnimationEventReceiver and data-bound methods (Reflect.h) named like
// the event for event keyframes. Callbacks may set parameters; one that calls Play or Rebind,
// or deactivates the object, ends that layer's update for this frame. Rebind and the reset
// after a disable send no notifications, so a pooled object brought back to its default state is
// never told that it "left" the state it died in. Play does notify: it is a real state change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/RecordRef.h"
#include "platform/object/Component.h"

namespace platform {

class AnimatorSystem;
struct AnimatorController;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int32_t defaultInt = 0;
    bool defaultBool = false;
    int32_t nameHash() const;
};

// The current state of a layer, as a value.
struct AnimatorStateInfo {
    int32_t shortNameHash = 0;  // hash of the state's name
    int32_t fullPathHash = 0;   // hash of "Layer.State"
    float normalizedTime = 0;   // plays so far; past 1 once a state has played through
    float length = 0;           // seconds at speed 1
    float speed = 1;            // the state's own speed (without parameters or the animator's)
    bool loop = false;
    // True for the state's name or "Layer.State".
    bool IsName(std::string_view name) const;
};

class Animator;

// Components of the animator's object that want to know when states are entered or left.
class IAnimatorStateListener {
  public:
    virtual ~IAnimatorStateListener() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

// Components of the animator's object that receive every event keyframe by name.
class IAnimationEventReceiver {
  public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

class Animator : public Component {
  public:
    static void Reflect(Registrar<Animator>& r);
    static int32_t StringToHash(std::string_view name);  // CRC-32 of the text

    // Data fields.
    RecordRef<AnimatorController> controller;
    float speed = 1;
    bool keepAnimatorStateOnDisable = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    ~Animator() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Uses another controller (or none); states and parameters start from its defaults.
    // A controller that does not Build is refused with an error and leaves the animator empty.
    void SetController(RecordRef<AnimatorController> value);
    // True once a controller (or a parameter set) is bound.
    bool isInitialized() const;

    // A parameter set without states, for code that drives no state machine.
    void SetParameters(std::vector<AnimatorControllerParameter> parameters);
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }

    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v, name); }
    void SetFloat(int32_t hash, float v) { SetFloat(hash, v, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
    float GetFloat(int32_t hash) const { return GetFloat(hash, {}); }
    void SetInteger(std::string_view name, int32_t v) { SetInteger(StringToHash(name), v, name); }
    void SetInteger(int32_t hash, int32_t v) { SetInteger(hash, v, {}); }
    int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
    int32_t GetInteger(int32_t hash) const { return GetInteger(hash, {}); }
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v, name); }
    void SetBool(int32_t hash, bool v) { SetBool(hash, v, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
    bool GetBool(int32_t hash) const { return GetBool(hash, {}); }
    void SetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), true, name); }
    void SetTrigger(int32_t hash) { SetTriggerValue(hash, true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), false, name); }
    void ResetTrigger(int32_t hash) { SetTriggerValue(hash, false, {}); }
    bool IsTriggerSet(std::string_view name) const;

    // States.
    int layerCount() const { return static_cast<int>(m_Layers.size()); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // "" when the layer does not exist.
    const std::string& GetCurrentStateName(int layer) const;
    bool IsInTransition(int layer) const;
    // Switches a layer to a state at once (ending any crossfade), at a normalised time. The
    // states left and entered are notified. An unknown state logs a warning once.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    // Back to the default states at time 0, parameters (triggers too) to their defaults.
    void Rebind();

    // One update of `dt` seconds of the animator's clock (the system calls it).
    void Advance(float dt);

  private:
    friend class AnimatorSystem;
    struct Value {
        int32_t hash = 0;
        float f = 0;
        int32_t i = 0;
        bool b = false;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    };
    // Values and layer states live in the animator itself up to a small count, so the per-frame
    // parameter writes and state updates touch no other memory.
    template <class T, size_t N>
    class InlineList {
      public:
        size_t size() const { return m_Size; }
        T* data() { return m_Size <= N ? m_Inline : m_Heap.data(); }
        const T* data() const { return m_Size <= N ? m_Inline : m_Heap.data(); }
        T& operator[](size_t i) { return data()[i]; }
        const T& operator[](size_t i) const { return data()[i]; }
        T* begin() { return data(); }
        T* end() { return data() + m_Size; }
        // n default values.
        void Reset(size_t n) {
            m_Size = n;
            if (n > N) {
                m_Heap.assign(n, T{});
            } else {
                m_Heap.clear();
                for (size_t k = 0; k < n; ++k)
                    m_Inline[k] = T{};
            }
        }

      private:
        size_t m_Size = 0;  // first: read with the first elements
        T m_Inline[N];
        std::vector<T> m_Heap;
    };
    struct LayerState {
        int state = -1;
        float time = 0;          // normalised
        bool fresh = true;       // entered and not yet advanced: events and exit times at the start
        int previous = -1;       // the state being faded out, during a crossfade
        float previousTime = 0;  // its time when it was left
        float fadeElapsed = 0;
        float fadeDuration = 0;
    };

    void Bind() const;
    void ResetState() const;
    bool CheckBound() const { return m_Bound == controller.get() || m_OwnParameters; }
    int Index(int32_t hash, AnimatorControllerParameterType type, std::string_view name) const;
    void Warn(int32_t hash, int kind, std::string_view name, const std::string& what) const;
    void SetFloat(int32_t hash, float v, std::string_view name);
    float GetFloat(int32_t hash, std::string_view name) const;
    void SetInteger(int32_t hash, int32_t v, std::string_view name);
    int32_t GetInteger(int32_t hash, std::string_view name) const;
    void SetBool(int32_t hash, bool v, std::string_view name);
    bool GetBool(int32_t hash, std::string_view name) const;
    void SetTriggerValue(int32_t hash, bool v, std::string_view name);

    AnimatorStateInfo InfoOf(int layer, int state, float time) const;
    bool AdvanceLayer(int layer, float dt);  // false when a callback changed the animator
    bool TryTransitions(int layer, const std::vector<int>& list, float prev, float now, bool fresh);
    void TakeTransition(int layer, int transition);
    void NotifyEnter(int layer, int state, float time);
    void NotifyExit(int layer, int state, float time);
    void FireEvent(const std::string& name);

    // Bound lazily, so code that sets the controller field directly is served too. What an
    // update reads comes first and together.
    mutable const AnimatorController* m_Bound = nullptr;
    mutable uint32_t m_Epoch = 0;  // changes whenever states are reset from outside an update
    int m_Slot = -1;
    mutable bool m_OwnParameters = false;  // SetParameters without a controller
    bool m_ResetOnEnable = false;
    mutable InlineList<Value, 8> m_Values;
    mutable InlineList<LayerState, 2> m_Layers;
    AnimatorSystem* m_System = nullptr;
    mutable std::vector<AnimatorControllerParameter> m_Parameters;
};

}  // namespace platform
