// ViewState: what a viewer sees of the running world, captured from the engine's own state
// (transforms, colliders, renderers, texts, lines, particles) without calling game code. The run
// record's snapshots and the live server's state stream are both this structure, quantised, so a
// replay shows exactly what a live view of the same run showed.
//
// Units. Positions and sizes are whole millimetres in world space; rotations are whole
// hundredths of a degree of the Euler angles Transform::eulerAngles gives (Z, then X, then Y,
// each in [0, 36000)); colours are RGBA bytes; bar fills are thousandths. Quantised values
// compare exactly, so "what changed" is a plain comparison and the same run gives the same
// values on every machine that gives the same floats.
//
// Which objects. Every object of the loaded world scenes that has a shown component (renderers,
// colliders, texts, particles, lights) or a tag other than "Untagged", inactive ones included
// (they read `active` false), in instance-id order. The look of an object is taken from the first
// of: an enabled collider (its box, sphere or capsule), a line or trail renderer, a text, a mesh
// (drawn as its bounds: the object's world scale) or an interface image, a particle system, a
// light.
//
// When. A capture runs between frames on the main thread (never inside Engine::Frame); it reads
// only, and reuses the frame's storage, so a steady capture allocates nothing new.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
class Component;
class Engine;
class GameObject;
class Scene;
}  // namespace platform

namespace platform::view {

using Int3 = std::array<int32_t, 3>;

enum class Shape : uint8_t {
    None,
    Box,
    Sphere,
    Capsule,
    Mesh,
    Text,
    Image,
    Line,
    Trail,
    Particles,
    Light
};

// "box", "sphere", ... as the record and the wire write them; Parse gives None for anything else.
const char* ShapeName(Shape s);
Shape ParseShape(const std::string& name);

struct ViewObject {
    uint64_t id = 0;
    std::string name;
    std::string scene;
    std::string tag;
    bool active = false;   // active in the hierarchy
    bool visible = false;  // the component its look comes from is enabled
    Int3 pos{0, 0, 0};     // mm, world
    Int3 rot{0, 0, 0};     // centidegrees, world Euler angles
    Shape shape = Shape::None;
    // Box: edges; Sphere: radius, 0, 0; Capsule: radius, height, axis (0 X, 1 Y, 2 Z); Mesh: the
    // object's world scale (its bounds are a unit box); Text: font size, and the character size
    // of a text placed in the world (0 for an interface text); Image: the object's world scale;
    // Line, Trail: start and end width, and 1 for a closed line; Light: range; others 0. In
    // thousandths (mm for lengths).
    Int3 size{0, 0, 0};
    Int3 center{0, 0, 0};  // mm, the shape's centre from `pos` along the object's own axes
    bool trigger = false;  // a collider that only detects (a gate's volume, an enemy's body)
    uint64_t parent = 0;   // the nearest ancestor that is listed too; 0: none
    uint32_t color = 0;    // RGBA; 0: none given (the viewer picks one by tag)
    int32_t fill = -1;     // thousandths: a bar's level (images, health bars); -1: not a bar
    std::string text;      // texts
    // Detailed captures only (the live view): world points of lines and trails (mm, x y z
    // triples) and the live particles of a particle system.
    std::vector<int32_t> points;
    int32_t count = 0;

    bool operator==(const ViewObject&) const = default;
};

struct ViewFrame {
    int64_t frame = 0;
    float time = 0;
    std::vector<ViewObject> objects;  // sorted by id

    // The object with `id`, or nullptr.
    const ViewObject* Find(uint64_t id) const;
    ViewObject* Find(uint64_t id);
    // The object with `id`, added in order (default state) when it is not there yet.
    ViewObject& Upsert(uint64_t id);
    void Erase(uint64_t id);
    void Clear() { objects.clear(); }
};

struct CaptureOptions {
    bool detail = false;  // line and trail points, particle counts
};

// The fields of a ViewObject, as bits: what a capture changed.
enum ViewField : uint32_t {
    kFieldName = 1u << 0,
    kFieldScene = 1u << 1,
    kFieldTag = 1u << 2,
    kFieldActive = 1u << 3,
    kFieldVisible = 1u << 4,
    kFieldPos = 1u << 5,
    kFieldRot = 1u << 6,
    kFieldShape = 1u << 7,
    kFieldSize = 1u << 8,
    kFieldCenter = 1u << 9,
    kFieldTrigger = 1u << 10,
    kFieldParent = 1u << 11,
    kFieldColor = 1u << 12,
    kFieldFill = 1u << 13,
    kFieldText = 1u << 14,
    kFieldPoints = 1u << 15,
    kFieldCount = 1u << 16,
    kObjectNew = 1u << 31,  // the object joined the frame (its fields: those not at default)
};

// What one capture changed in a frame: per object of the frame (in its order) the ViewField
// bits, and the ids of the objects that left it (ascending).
struct FrameChanges {
    std::vector<uint32_t> fields;
    std::vector<uint64_t> gone;
};

// Brings a frame to the engine's shown state (see above), in place, reusing its own scratch
// space: a steady world costs no allocation and no copy of an unchanged object.
class Capturer {
  public:
    explicit Capturer(CaptureOptions options = {}) : m_Options(options) {}

    // Updates `frame` to now and, when given, says in `changes` what changed. An object
    // inactive now keeps the pose and look it has in `frame` (what it showed when it was last
    // active; defaults for one never seen), as nothing of it is shown: pooled objects waiting in
    // their pool cost nothing.
    void Capture(const Engine& engine, ViewFrame& frame, FrameChanges* changes = nullptr);

  private:
    struct Item {
        uint64_t id;
        const GameObject* object;
        const Scene* scene;
        const Component* look;
        uint8_t kind;
        bool active;
    };
    uint8_t KindOf(const Component& c);
    void SortById();
    void Update(const Item& item, ViewObject& v, uint32_t& fields);
    // Marks ids in `marks` for this capture; Marked tells. Instance ids count up from 1, so
    // small ones index the marks directly; larger ones are looked up in `sorted`.
    void Mark(std::vector<uint32_t>& marks, uint64_t id);
    bool Listed(uint64_t id) const;

    CaptureOptions m_Options;
    std::vector<Item> m_Order;
    std::vector<Item> m_Merged;       // scratch of SortById
    std::vector<ViewObject> m_Spare;  // the frame's objects while the listed ids change
    std::vector<uint8_t> m_Kinds;     // the look kind of each component type, by type index
    std::vector<uint32_t> m_InFrame;  // by id: the capture that found it in the frame
    std::vector<uint32_t> m_Listed;   // by id: the capture that listed it
    uint32_t m_Capture = 0;           // this capture's number
    // The frame this capturer filled last, its frame number then and the transforms' change
    // counter at that capture: an object shown there whose transform has not changed since keeps
    // its pose without working it out again.
    const ViewFrame* m_PosedFrame = nullptr;
    int64_t m_PosedFrameNumber = 0;
    uint64_t m_PosedStamp = 0;
    bool m_PosesKept = false;  // for this capture
    ViewObject m_Look;         // the look being taken, before it is compared
    FrameChanges m_Changes;    // when the caller wants none
};

// Quantisation, shared by the capture and by readers of older records.
int32_t Millimetres(float metres);
Int3 Millimetres(const Vector3& metres);
Int3 Centidegrees(const Vector3& degrees);  // each wrapped into [0, 36000)
uint32_t Rgba(const Color& c);

}  // namespace platform::view
