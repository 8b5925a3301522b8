// Component and record types for the data and scene tests, and a journal of the lifecycle hooks
// they see, so tests can pin the order in which things happen.
#pragma once

#include <string>
#include <vector>

#include "platform/data/Codec.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/scene/LayerMask.h"

namespace gatehold::test {

using namespace platform;

// "Awake Gate", "Start Gate", "Ping Door", ... in the order they happened.
std::vector<std::string>& Journal();

enum class Element { Fire, Ice, Storm = 7 };

class IMarked {
  public:
    virtual ~IMarked() = default;
    virtual int Mark() const = 0;
};

struct Stats {
    static void Reflect(platform::Registrar<Stats>& r);
    int32_t hp = 10;
    float speed = 1.5f;
    Ref<GameObject> marker;
};

struct WaveData {
    static void Reflect(platform::Registrar<WaveData>& r);
    std::string title;
    int32_t count = 0;
    Template enemy;
    std::vector<int32_t> delays;
};

struct LoopRecord {
    static void Reflect(platform::Registrar<LoopRecord>& r);
    RecordRef<LoopRecord> next;
};

// Takes part in every lifecycle hook and holds references of every kind.
class Probe : public Component {
  public:
    static void Reflect(platform::Registrar<Probe>& r);
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Ping() { Journal().push_back("Ping " + gameObject()->name); }
    void SetCount(int value) { count = value; }
    void SetLabel(const std::string& value) { label = value; }
    void Scale(float value) { speed = value; }
    void Aim(GameObject* value) { aimed = value; }
    void AimAt(Probe* value) { aimedProbe = value; }

    std::string label;
    int32_t count = 0;
    float speed = 0;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Probe> partner;
    Ref<IMarked> marked;
    std::vector<Ref<GameObject>> list;
    Template spawn;
    RecordRef<WaveData> wave;
    EventList onFire;
    Stats stats;
    // Not registered: a copy starts with the constructor's value.
    int32_t unregistered = 5;

    Ref<GameObject> aimed;
    Ref<Probe> aimedProbe;
};

class Marker : public Component, public IMarked {
  public:
    static void Reflect(platform::Registrar<Marker>& r);
    int Mark() const override { return mark; }
    int32_t mark = 0;
};

// Every value kind a field can have.
class Values : public Component {
  public:
    static void Reflect(platform::Registrar<Values>& r);
    bool flag = false;
    int32_t count = 0;
    uint32_t bits = 0;
    int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string text;
    Element element = Element::Fire;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Vector4 v4{0, 0, 0, 0};
    Quaternion turn{1, 0, 0, 0};
    Color tint = Color::White();
    Curve curve;
    LayerMask mask;
    std::vector<bool> bools;
    std::vector<std::string> names;
    OrderedMap<std::string, int32_t> table;
    OrderedMap<Element, float> resist;
    OrderedMap<int32_t, std::string> byNumber;
    std::vector<Stats> stats;
};

// A derived component: base fields come first, methods are inherited.
class SpecialProbe : public Probe {
  public:
    static void Reflect(platform::Registrar<SpecialProbe>& r);
    int32_t extra = 0;
};

// The data types the engine tests define, registered by the engine test program's main.
void RegisterEngineTestTypes();
void RegisterAudioTestTypes();  // audio/SoundDataTest.cpp
void RegisterAnimTestTypes();   // anim/AnimatorTest.cpp

}  // namespace gatehold::test
