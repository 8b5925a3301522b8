/*
 * Turns the objects of the loaded scenes into a frame of whole-number values sorted by id, noting
 * which fields changed and which ids vanished. A capture lists the objects worth showing, sorts
 * them, lines the frame's old objects up with that list, and then refreshes each one in place,
 * marking a bit where a value differs. Rounding to integers comes before the comparison, so
 * movement too small to alter the rounded value marks nothing. The capturer keeps type kinds, id
 * marks and the stamp of the last poses between calls, and the frame's lookups depend on the id
 * order being kept.
 */
#include "platform/view/ViewState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Graphic.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Text.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

namespace platform::view {
namespace {

// What a component contributes to the look, decided once per type (a type never changes kind).
enum class Kind : uint8_t {
    // Contributes nothing to the look; Capture passes over such components.
    Other,
    Box,
    Sphere,
    Capsule,
    Line,
    Trail,
    Text,
    TextMesh,
    Image,
    Graphic,
    Mesh,  // any other renderer
    Particles,
    Light
};

// The order of the tests matters. Describe reads a TextMesh as a Text and an Image as a Graphic,
// so the narrower type is asked for first; with Text in front, a TextMesh would lose its character
// size. Renderer likewise follows the line and trail renderers.
Kind Classify(const Component& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return Kind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return Kind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return Kind::Capsule;
    if (dynamic_cast<const LineRenderer*>(&c)) return Kind::Line;
    if (dynamic_cast<const TrailRenderer*>(&c)) return Kind::Trail;
    if (dynamic_cast<const TextMesh*>(&c)) return Kind::TextMesh;
    if (dynamic_cast<const Text*>(&c)) return Kind::Text;
    if (dynamic_cast<const Image*>(&c)) return Kind::Image;
    if (dynamic_cast<const Graphic*>(&c)) return Kind::Graphic;
    if (dynamic_cast<const Renderer*>(&c)) return Kind::Mesh;
    if (dynamic_cast<const ParticleSystem*>(&c)) return Kind::Particles;
    if (dynamic_cast<const Light*>(&c)) return Kind::Light;
    return Kind::Other;
}

// Lower is preferred as the object's look.
int Rank(Kind k) {
    // Rank 0 also has a second meaning: Update takes it as "the look is a collider" and then asks
    // the other components for colour and fill. Another kind given rank 0 would get that treatment
    // too.
    switch (k) {
        case Kind::Box:
        case Kind::Sphere:
        case Kind::Capsule:
            return 0;
        case Kind::Line:
        case Kind::Trail:
            return 1;
        case Kind::Text:
        case Kind::TextMesh:
            return 2;
        case Kind::Image:
        case Kind::Graphic:
        case Kind::Mesh:
            return 3;
        case Kind::Particles:
            return 4;
        case Kind::Light:
            return 5;
        case Kind::Other:
            break;
    }
    return 99;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

int32_t Thousandths(float v) {
    // Results run from 0 to 1000: 0.25 gives 250, and anything from 1 up, infinity included, gives
    // 1000.
    if (!(v > 0)) return 0;  // NaN too
    return v >= 1 ? 1000 : static_cast<int32_t>(std::lround(v * 1000.0f));
}

const Material* FirstMaterial(const Renderer& r) {
    return r.sharedMaterial();
}

uint32_t MaterialColor(const Renderer& r) {
    // Zero means no colour, which lets TakeRendererLook go on to the next renderer.
    const Material* m = FirstMaterial(r);
    return m && m->HasColor("_Color") ? Rgba(m->color()) : 0;
}

// Health and progress bars are drawn from their material's level, as their shader does.
int32_t MaterialFill(const Renderer& r) {
    // -1 stands for no bar at all and is distinct from 0, an empty bar.
    const Material* m = FirstMaterial(r);
    return m && m->HasFloat("_HealthLevel") ? Thousandths(m->GetFloat("_HealthLevel")) : -1;
}

void AddPoint(std::vector<int32_t>& points, const Vector3& p) {
    // Points are stored flat, three integers apiece, so the length of the list stays a multiple of
    // three.
    const Int3 q = Millimetres(p);
    points.insert(points.end(), q.begin(), q.end());
}

void Describe(const Component& c, Kind k, const Transform& t, bool detail, ViewObject& v) {
    // Sizes use the absolute scale and centres the signed one, so a mirrored object keeps a
    // positive size while its offset flips. With an x scale of -2, a box 1 m wide centred at 0.5 m
    // gets size 2000 and centre -1000.
    const Vector3 scale = t.lossyScale();
    const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    v.visible = c.enabled();
    // The casts below rely on `k` being what Classify gave for this component. A case writes just
    // the fields its kind uses, so the caller must have reset `v` beforehand, as Update does.
    switch (k) {
        case Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            v.shape = Shape::Box;
            v.trigger = b.isTrigger();
            v.size = Millimetres(b.size() * absScale);
            v.center = Millimetres(b.center() * scale);
            break;
        }
        case Kind::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            v.shape = Shape::Sphere;
            v.trigger = s.isTrigger();
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) gives 1500.
            const float m = std::max({absScale.x, absScale.y, absScale.z});
            v.size = {Millimetres(s.radius() * m), 0, 0};
            v.center = Millimetres(s.center() * scale);
            break;
        }
        case Kind::Capsule: {
            const auto& s = static_cast<const CapsuleCollider&>(c);
            // The clamp keeps the index into absScale within the three axes.
            const int axis = std::clamp(s.direction(), 0, 2);
            float along = absScale[axis], across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, absScale[i]);
            v.shape = Shape::Capsule;
            v.trigger = s.isTrigger();
            // Height follows the scale along the axis, and radius the larger of the other two.
            // Radius 0.5 and height 2 on axis 1 at scale (1, 3, 2) give {1000, 6000, 1}.
            v.size = {Millimetres(s.radius() * across), Millimetres(s.height() * along), axis};
            v.center = Millimetres(s.center() * scale);
            break;
        }
        case Kind::Line: {
            const auto& l = static_cast<const LineRenderer&>(c);
            v.shape = Shape::Line;
            v.size = {Millimetres(l.startWidth), Millimetres(l.endWidth), l.loop ? 1 : 0};
            v.color = Rgba(l.startColor);
            // Points come out in world space either way; those relative to the object are
            // transformed first.
            if (detail)
                for (const Vector3& p : l.positions)
                    AddPoint(v.points, l.useWorldSpace ? p : t.TransformPoint(p));
            break;
        }
        case Kind::Trail: {
            const auto& tr = static_cast<const TrailRenderer&>(c);
            v.shape = Shape::Trail;
            v.size = {Millimetres(tr.startWidth), Millimetres(tr.endWidth), 0};
            v.color = Rgba(tr.startColor);
            // Unlike a line's points, these are stored as they come, with no transform applied.
            if (detail)
                for (int i = 0; i < tr.positionCount(); ++i)
                    AddPoint(v.points, tr.GetPosition(i));
            break;
        }
        case Kind::Text:
        case Kind::TextMesh: {
            const auto& tx = static_cast<const Text&>(c);
            v.shape = Shape::Text;
            const float character =
                k == Kind::TextMesh ? static_cast<const TextMesh&>(c).characterSize : 0.0f;
            // The font size goes through the same conversion as a length, so 14 is stored as
            // 14000. The second slot is 0 for a plain Text.
            v.size = {Millimetres(tx.fontSize), Millimetres(character), 0};
            v.color = Rgba(tx.color);
            v.text = tx.text;
            break;
        }
        case Kind::Image:
        case Kind::Graphic: {
            const auto& g = static_cast<const Graphic&>(c);
            v.shape = Shape::Image;
            v.size = Millimetres(absScale);
            v.color = Rgba(g.color);
            if (k == Kind::Image) {
                const auto& img = static_cast<const Image&>(c);
                // Other image types keep the -1 that Update set before the call.
                if (img.imageType == ImageType::Filled) v.fill = Thousandths(img.fillAmount());
            }
            break;
        }
        case Kind::Mesh: {
            const auto& r = static_cast<const Renderer&>(c);
            v.shape = Shape::Mesh;
            v.size = Millimetres(absScale);
            v.color = MaterialColor(r);
            v.fill = MaterialFill(r);
            break;
        }
        case Kind::Particles: {
            const auto& p = static_cast<const ParticleSystem&>(c);
            v.shape = Shape::Particles;
            // Without detail the count stays 0, so a changing number of particles does not mark
            // the object as changed.
            if (detail) v.count = p.particleCount();
            break;
        }
        case Kind::Light: {
            const auto& l = static_cast<const Light&>(c);
            v.shape = Shape::Light;
            v.size = {Millimetres(l.range), 0, 0};
            v.color = Rgba(l.color);
            break;
        }
        case Kind::Other:
            break;
    }
}

// Colliders give the shape; a renderer beside one still gives its colour and bar level.
void TakeRendererLook(const Component& c, Kind k, ViewObject& v) {
    // Called for one component after another, so the first renderer that has a colour or a level
    // wins and later ones do not replace it. The enabled flag plays no part here.
    if (k == Kind::Mesh) {
        const auto& r = static_cast<const Renderer&>(c);
        if (!v.color) v.color = MaterialColor(r);
        if (v.fill < 0) v.fill = MaterialFill(r);
    }
}

}  // namespace

// These names are what the codec writes and ParseShape looks for, so changing one makes text that
// holds the old name read back as "none".
const char* ShapeName(Shape s) {
    switch (s) {
        case Shape::Box:
            return "box";
        case Shape::Sphere:
            return "sphere";
        case Shape::Capsule:
            return "capsule";
        case Shape::Mesh:
            return "mesh";
        case Shape::Text:
            return "text";
        case Shape::Image:
            return "image";
        case Shape::Line:
            return "line";
        case Shape::Trail:
            return "trail";
        case Shape::Particles:
            return "particles";
        case Shape::Light:
            return "light";
        case Shape::None:
            break;
    }
    return "none";
}

Shape ParseShape(const std::string& name) {
    // The scan assumes that None is 0 and Light is the last enumerator. A shape added after Light
    // would be written but not recognised on reading.
    for (int i = 1; i <= static_cast<int>(Shape::Light); ++i)
        if (name == ShapeName(static_cast<Shape>(i))) return static_cast<Shape>(i);
    return Shape::None;
}

int32_t Millimetres(float metres) {
    // NaN and infinities become 0, since std::lround has no usable result for them. A finite
    // 3,000,000 m is clamped to 2,000,000,000 instead of overflowing.
    if (!std::isfinite(metres)) return 0;
    // Far beyond any arena; keeps the product inside an int32.
    const float mm = std::clamp(metres * 1000.0f, -2.0e9f, 2.0e9f);
    return static_cast<int32_t>(std::lround(mm));
}

Int3 Millimetres(const Vector3& m) {
    return {Millimetres(m.x), Millimetres(m.y), Millimetres(m.z)};
}

Int3 Centidegrees(const Vector3& d) {
    Int3 out{};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(d[i])) continue;
        // In C++ the remainder keeps the sign of its left side, so a full turn is added and the
        // remainder taken again. For -90 degrees, -9000 becomes 27000; for 360, the result is 0.
        // Equal angles a whole turn apart thus compare equal.
        const long c = std::lround(static_cast<double>(d[i]) * 100.0);
        out[i] = static_cast<int32_t>(((c % 36000) + 36000) % 36000);
    }
    return out;
}

uint32_t Rgba(const Color& c) {
    auto byte = [](float v) -> uint32_t {
        // Written as a negated test so that NaN also gives 0. In the range between, 0.5 gives
        // 127.5 and rounds to 128.
        if (!(v > 0)) return 0;
        return v >= 1 ? 255u : static_cast<uint32_t>(std::lround(v * 255.0f));
    };
    // Red sits in the top byte, so opaque red is 0xff0000ff and prints in the "rrggbbaa" order of
    // the codec.
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// A binary search, which needs `objects` in ascending id order; code that fills the list by other
// means than Upsert must keep that order.
const ViewObject* ViewFrame::Find(uint64_t id) const {
    auto it = std::lower_bound(objects.begin(), objects.end(), id,
                               [](const ViewObject& o, uint64_t i) { return o.id < i; });
    return it != objects.end() && it->id == id ? &*it : nullptr;
}

ViewObject* ViewFrame::Find(uint64_t id) {
    // The cast merely restores the non-const access this overload was called with.
    return const_cast<ViewObject*>(static_cast<const ViewFrame&>(*this).Find(id));
}

ViewObject& ViewFrame::Upsert(uint64_t id) {
    auto it = std::lower_bound(objects.begin(), objects.end(), id,
                               [](const ViewObject& o, uint64_t i) { return o.id < i; });
    if (it != objects.end() && it->id == id) return *it;
    // Inserting at the lower bound keeps the list sorted. It may also move the other objects, so
    // references and pointers from earlier calls must not be used afterwards.
    it = objects.insert(it, ViewObject{});
    it->id = id;
    return *it;
}

void ViewFrame::Erase(uint64_t id) {
    auto it = std::lower_bound(objects.begin(), objects.end(), id,
                               [](const ViewObject& o, uint64_t i) { return o.id < i; });
    // An absent id is no error and changes nothing.
    if (it != objects.end() && it->id == id) objects.erase(it);
}

uint8_t Capturer::KindOf(const Component& c) {
    // A type never changes kind: decided once per type.
    constexpr uint8_t kUnknown = 0xff;
    const TypeInfo& type = c.GetType();
    const uint32_t index = type.Index();
    // The table is indexed by type and grows on demand. Its filler 0xff must stay outside the
    // values of Kind, or that kind would be classified again on each call.
    if (index >= m_Kinds.size()) m_Kinds.resize(index + 1, kUnknown);
    if (m_Kinds[index] == kUnknown) m_Kinds[index] = static_cast<uint8_t>(Classify(c));
    return m_Kinds[index];
}

namespace {
// Ids up to this index the marks; a larger one (never seen in practice) is searched for.
constexpr uint64_t kMarkedIds = 1u << 20;

// Sets `field` to `value` and marks `bit` when that changes it.
template <class T>
void Set(T& field, const T& value, uint32_t bit, uint32_t& fields) {
    // Leaving equal values alone keeps the bit clear and spares copying strings and point lists
    // that did not change.
    if (field == value) return;
    field = value;
    fields |= bit;
}
}  // namespace

void Capturer::Mark(std::vector<uint32_t>& marks, uint64_t id) {
    // Marks hold the number of the capture that set them rather than a flag, so the tables need no
    // clearing between captures.
    if (id >= kMarkedIds) return;
    // Growth at least doubles the table: with 4 slots, id 5 makes it 8 and id 100 makes it 101.
    if (id >= marks.size()) marks.resize(std::max<size_t>(id + 1, marks.size() * 2), 0);
    marks[id] = m_Capture;
}

bool Capturer::Listed(uint64_t id) const {
    // The answer is valid once Capture has sorted m_Order and marked it; the search for large ids
    // depends on that order too.
    if (id < kMarkedIds) return id < m_Listed.size() && m_Listed[id] == m_Capture;
    auto it = std::lower_bound(m_Order.begin(), m_Order.end(), id,
                               [](const Item& a, uint64_t i) { return a.id < i; });
    return it != m_Order.end() && it->id == id;
}

void Capturer::SortById() {
    // Each scene lists its objects in creation order, so the list is a few ascending runs: they
    // are merged, one after the other; a list of many runs is sorted instead.
    constexpr size_t kMergedRuns = 8;
    auto byId = [](const Item& a, const Item& b) { return a.id < b.id; };
    size_t runs = 1;
    // Ids 1 4 9 2 5 3 make three runs. Counting stops as soon as the limit is passed, since the
    // list is then sorted anyway.
    for (size_t i = 1; i < m_Order.size() && runs <= kMergedRuns; ++i)
        if (m_Order[i].id < m_Order[i - 1].id) ++runs;
    // Also taken by an empty list, so the merge below can count on a first element.
    if (runs == 1) return;
    if (runs > kMergedRuns) {
        std::sort(m_Order.begin(), m_Order.end(), byId);
        return;
    }
    size_t end = 1;  // m_Order[0, end) is sorted
    while (end < m_Order.size()) {
        size_t next = end + 1;
        while (next < m_Order.size() && m_Order[next].id >= m_Order[next - 1].id)
            ++next;
        // Sized to exactly the merged part, because the copy back takes the whole buffer. In the
        // example, 1 4 9 and 2 5 become 1 2 4 5 9, and the next round brings in 3.
        m_Merged.resize(next);
        std::merge(m_Order.begin(), m_Order.begin() + end, m_Order.begin() + end,
                   m_Order.begin() + next, m_Merged.begin(), byId);
        std::copy(m_Merged.begin(), m_Merged.end(), m_Order.begin());
        end = next;
    }
}

void Capturer::Capture(const Engine& engine, ViewFrame& frame, FrameChanges* changes) {
    // When the caller wants no change list, the member takes its place, so the code below need not
    // test for one.
    FrameChanges& c = changes ? *changes : m_Changes;
    const TimeState& t = const_cast<Engine&>(engine).time();
    // Must be decided before the next line overwrites the frame's number. Stored poses count as
    // current if this is the same frame object, still with the number the last capture gave it.
    m_PosesKept = &frame == m_PosedFrame && frame.frame == m_PosedFrameNumber;
    frame.frame = t.frameCount;
    frame.time = t.time;
    // Raising the number makes all earlier marks stale at once, in both tables.
    ++m_Capture;
    for (const ViewObject& v : frame.objects)
        Mark(m_InFrame, v.id);
    auto inFrame = [&](uint64_t id) {
        if (id < kMarkedIds) return id < m_InFrame.size() && m_InFrame[id] == m_Capture;
        return frame.Find(id) != nullptr;
    };
    m_Order.clear();
    for (const Scene* s : engine.LoadedScenes())
        for (const auto& o : s->objects()) {
            const GameObject& go = *o;
            const uint64_t id = go.GetInstanceID();
            const bool active = go.activeInHierarchy();
            // An inactive object listed before is listed again as it was: most of the world is
            // pooled copies waiting, and nothing of them shows.
            if (!active && inFrame(id)) {
                // Carries no component, which is fine because Update returns before the look for
                // an inactive object.
                m_Order.push_back({id, &go, s, nullptr, 0, false});
                continue;
            }
            // The best look among the object's components, and whether anything shows at all.
            const Component* look = nullptr;
            Kind lookKind = Kind::Other;
            for (const auto& comp : go.components()) {
                if (comp->IsDestroyRequested()) continue;
                const auto k = static_cast<Kind>(KindOf(*comp));
                if (k == Kind::Other) continue;
                // An enabled component is preferred over a disabled one of any rank.
                const bool better =
                    !look || (comp->enabled() && !look->enabled()) ||
                    (comp->enabled() == look->enabled() && Rank(k) < Rank(lookKind));
                // A disabled box loses to an enabled mesh despite its better rank. On a full tie
                // the earlier component stays, so the choice does not flip between captures.
                if (better) {
                    look = comp.get();
                    lookKind = k;
                }
            }
            // A tag of its own is enough to be listed; an object with neither look nor tag is left
            // out.
            if (!look && go.tag == "Untagged") continue;
            m_Order.push_back({id, &go, s, look, static_cast<uint8_t>(lookKind), active});
        }
    SortById();
    // The whole list is marked before any Update, because a child may come before its parent in id
    // order and still has to find it.
    for (const Item& item : m_Order)
        Mark(m_Listed, item.id);

    // The frame's objects follow the listed ids: kept ones move along, new ones start from
    // defaults, the others are gone.
    c.gone.clear();
    c.fields.assign(m_Order.size(), 0);
    std::vector<ViewObject>& old = frame.objects;
    // When the same ids are listed as last time, the objects stay where they are and the
    // realignment is skipped.
    const bool sameIds =
        old.size() == m_Order.size() &&
        std::equal(m_Order.begin(), m_Order.end(), old.begin(),
                   [](const Item& item, const ViewObject& v) { return item.id == v.id; });
    if (!sameIds) {
        m_Spare.resize(m_Order.size());
        size_t j = 0;
        // With old ids 1 2 4 and listed ids 2 3 4, 1 goes to `gone`, 2 and 4 are moved across with
        // their values, and 3 starts from defaults.
        for (size_t i = 0; i < m_Order.size(); ++i) {
            const uint64_t id = m_Order[i].id;
            while (j < old.size() && old[j].id < id)
                c.gone.push_back(old[j++].id);
            if (j < old.size() && old[j].id == id) {
                m_Spare[i] = std::move(old[j++]);
            } else {
                // m_Spare still holds objects from an earlier swap, so the slot has to be reset
                // before it is used for a new id.
                m_Spare[i] = ViewObject{};
                m_Spare[i].id = id;
                c.fields[i] = kObjectNew;
            }
        }
        for (; j < old.size(); ++j)
            c.gone.push_back(old[j].id);
        // `old` refers to frame.objects, so from here on it names the new list, lined up with
        // m_Order and c.fields. The previous vector is kept as the next spare.
        std::swap(old, m_Spare);
    }
    for (size_t i = 0; i < m_Order.size(); ++i)
        Update(m_Order[i], old[i], c.fields[i]);
    m_PosedFrame = &frame;
    m_PosedFrameNumber = frame.frame;
    // Taken after the poses were read, so the next capture can ask what has moved since.
    m_PosedStamp = Transform::ChangeCounter();
}

void Capturer::Update(const Item& item, ViewObject& v, uint32_t& fields) {
    const GameObject& go = *item.object;
    // Its pose as the last capture of this frame left it, when that capture showed it.
    const bool posed = m_PosesKept && v.active && (fields & kObjectNew) == 0;
    Set(v.name, go.name, kFieldName, fields);
    Set(v.scene, item.scene->name(), kFieldScene, fields);
    Set(v.tag, go.tag, kFieldTag, fields);
    // Overwrites the flag from the last capture, so the `posed` test above has to stay in front.
    // An object that was inactive then has a pose that was not refreshed.
    Set(v.active, item.active, kFieldActive, fields);
    // An inactive object drops its points and particle count, while its pose and the rest of its
    // look stay as last recorded.
    if (!item.active) {
        if (!v.points.empty()) v.points.clear(), fields |= kFieldPoints;
        Set(v.count, int32_t{0}, kFieldCount, fields);
        // A recorded parent is kept without walking the hierarchy. With 0 the walk below still
        // runs, since a newly listed object has no parent entered yet.
        if (v.parent) return;
    }
    uint64_t parent = 0;
    // Ancestors that are not listed are stepped over: if the direct parent 7 is unlisted and its
    // own parent 3 is listed, the result is 3. With none listed it stays 0.
    for (const Transform* up = go.transform()->parent(); up; up = up->parent())
        if (const uint64_t id = up->gameObject()->GetInstanceID(); Listed(id)) {
            parent = id;
            break;
        }
    Set(v.parent, parent, kFieldParent, fields);
    if (!item.active) return;

    const Transform& tr = *go.transform();
    if (!posed || tr.ChangedSince(m_PosedStamp)) {
        const Vector3 p = tr.position();
        // One non-finite coordinate zeroes the whole position, whereas Centidegrees zeroes just
        // the affected axis.
        Set(v.pos, Finite(p) ? Millimetres(p) : Int3{0, 0, 0}, kFieldPos, fields);
        Set(v.rot, Centidegrees(tr.eulerAngles()), kFieldRot, fields);
    }

    // The look is taken apart and then compared, field by field.
    ViewObject& look = m_Look;
    look.visible = false;
    look.shape = Shape::None;
    look.size = look.center = Int3{0, 0, 0};
    look.trigger = false;
    look.color = 0;
    look.fill = -1;
    look.text.clear();
    look.points.clear();
    look.count = 0;
    // An object listed for its tag alone has no component here and keeps these defaults:
    // invisible, with shape None.
    if (item.look) {
        const auto kind = static_cast<Kind>(item.kind);
        Describe(*item.look, kind, tr, m_Options.detail, look);
        if (Rank(kind) == 0)
            for (const auto& comp : go.components())
                if (comp.get() != item.look && !comp->IsDestroyRequested())
                    TakeRendererLook(*comp, static_cast<Kind>(KindOf(*comp)), look);
    }
    Set(v.visible, look.visible, kFieldVisible, fields);
    Set(v.shape, look.shape, kFieldShape, fields);
    Set(v.size, look.size, kFieldSize, fields);
    Set(v.center, look.center, kFieldCenter, fields);
    Set(v.trigger, look.trigger, kFieldTrigger, fields);
    Set(v.color, look.color, kFieldColor, fields);
    Set(v.fill, look.fill, kFieldFill, fields);
    Set(v.text, look.text, kFieldText, fields);
    Set(v.points, look.points, kFieldPoints, fields);
    Set(v.count, look.count, kFieldCount, fields);
}

}  // namespace platform::view
