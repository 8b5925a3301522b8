#include "platform/view/ViewState.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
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

Kind KindOf(const Component& c) {
    // Decided once per type; captures run on the main thread only.
    static std::unordered_map<const TypeInfo*, Kind> cache;
    const TypeInfo* type = &c.GetType();
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<const BoxCollider*>(&c))
        k = Kind::Box;
    else if (dynamic_cast<const SphereCollider*>(&c))
        k = Kind::Sphere;
    else if (dynamic_cast<const CapsuleCollider*>(&c))
        k = Kind::Capsule;
    else if (dynamic_cast<const LineRenderer*>(&c))
        k = Kind::Line;
    else if (dynamic_cast<const TrailRenderer*>(&c))
        k = Kind::Trail;
    else if (dynamic_cast<const TextMesh*>(&c))
        k = Kind::TextMesh;
    else if (dynamic_cast<const Text*>(&c))
        k = Kind::Text;
    else if (dynamic_cast<const Image*>(&c))
        k = Kind::Image;
    else if (dynamic_cast<const Graphic*>(&c))
        k = Kind::Graphic;
    else if (dynamic_cast<const Renderer*>(&c))
        k = Kind::Mesh;
    else if (dynamic_cast<const ParticleSystem*>(&c))
        k = Kind::Particles;
    else if (dynamic_cast<const Light*>(&c))
        k = Kind::Light;
    cache.emplace(type, k);
    return k;
}

// Lower is preferred as the object's look.
int Rank(Kind k) {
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
    if (!(v > 0)) return 0;  // NaN too
    return v >= 1 ? 1000 : static_cast<int32_t>(std::lround(v * 1000.0f));
}

const Material* FirstMaterial(const Renderer& r) {
    return r.sharedMaterial();
}

uint32_t MaterialColor(const Renderer& r) {
    const Material* m = FirstMaterial(r);
    return m && m->HasColor("_Color") ? Rgba(m->color()) : 0;
}

// Health and progress bars are drawn from their material's level, as their shader does.
int32_t MaterialFill(const Renderer& r) {
    const Material* m = FirstMaterial(r);
    return m && m->HasFloat("_HealthLevel") ? Thousandths(m->GetFloat("_HealthLevel")) : -1;
}

void AddPoint(std::vector<int32_t>& points, const Vector3& p) {
    const Int3 q = Millimetres(p);
    points.insert(points.end(), q.begin(), q.end());
}

void Describe(const Component& c, Kind k, const Transform& t, bool detail, ViewObject& v) {
    const Vector3 scale = t.lossyScale();
    const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    v.visible = c.enabled();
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
            const float m = std::max({absScale.x, absScale.y, absScale.z});
            v.size = {Millimetres(s.radius() * m), 0, 0};
            v.center = Millimetres(s.center() * scale);
            break;
        }
        case Kind::Capsule: {
            const auto& s = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(s.direction(), 0, 2);
            float along = absScale[axis], across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, absScale[i]);
            v.shape = Shape::Capsule;
            v.trigger = s.isTrigger();
            v.size = {Millimetres(s.radius() * across), Millimetres(s.height() * along), axis};
            v.center = Millimetres(s.center() * scale);
            break;
        }
        case Kind::Line: {
            const auto& l = static_cast<const LineRenderer&>(c);
            v.shape = Shape::Line;
            v.size = {Millimetres(l.startWidth), Millimetres(l.endWidth), l.loop ? 1 : 0};
            v.color = Rgba(l.startColor);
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
    if (k == Kind::Mesh) {
        const auto& r = static_cast<const Renderer&>(c);
        if (!v.color) v.color = MaterialColor(r);
        if (v.fill < 0) v.fill = MaterialFill(r);
    }
}

}  // namespace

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
    for (int i = 1; i <= static_cast<int>(Shape::Light); ++i)
        if (name == ShapeName(static_cast<Shape>(i))) return static_cast<Shape>(i);
    return Shape::None;
}

int32_t Millimetres(float metres) {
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
        const long c = std::lround(static_cast<double>(d[i]) * 100.0);
        out[i] = static_cast<int32_t>(((c % 36000) + 36000) % 36000);
    }
    return out;
}

uint32_t Rgba(const Color& c) {
    auto byte = [](float v) -> uint32_t {
        if (!(v > 0)) return 0;
        return v >= 1 ? 255u : static_cast<uint32_t>(std::lround(v * 255.0f));
    };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

const ViewObject* ViewFrame::Find(uint64_t id) const {
    auto it = std::lower_bound(objects.begin(), objects.end(), id,
                               [](const ViewObject& o, uint64_t i) { return o.id < i; });
    return it != objects.end() && it->id == id ? &*it : nullptr;
}

ViewObject* ViewFrame::Find(uint64_t id) {
    return const_cast<ViewObject*>(static_cast<const ViewFrame&>(*this).Find(id));
}

ViewObject& ViewFrame::Upsert(uint64_t id) {
    auto it = std::lower_bound(objects.begin(), objects.end(), id,
                               [](const ViewObject& o, uint64_t i) { return o.id < i; });
    if (it != objects.end() && it->id == id) return *it;
    it = objects.insert(it, ViewObject{});
    it->id = id;
    return *it;
}

void ViewFrame::Erase(uint64_t id) {
    auto it = std::lower_bound(objects.begin(), objects.end(), id,
                               [](const ViewObject& o, uint64_t i) { return o.id < i; });
    if (it != objects.end() && it->id == id) objects.erase(it);
}

void Capturer::Capture(const Engine& engine, const ViewFrame* previous, ViewFrame& out) {
    const TimeState& t = const_cast<Engine&>(engine).time();
    out.frame = t.frameCount;
    out.time = t.time;
    m_Order.clear();
    for (const Scene* s : engine.LoadedScenes())
        for (const auto& o : s->objects()) {
            const GameObject& go = *o;
            const uint64_t id = go.GetInstanceID();
            const bool active = go.activeInHierarchy();
            // An inactive object listed before is listed again as it was: most of the world is
            // pooled copies waiting, and nothing of them shows.
            if (!active && previous && previous->Find(id)) {
                m_Order.push_back({id, &go, s, nullptr, 0, false});
                continue;
            }
            // The best look among the object's components, and whether anything shows at all.
            const Component* look = nullptr;
            Kind lookKind = Kind::Other;
            for (const auto& c : go.components()) {
                if (c->IsDestroyRequested()) continue;
                const Kind k = KindOf(*c);
                if (k == Kind::Other) continue;
                // An enabled component is preferred over a disabled one of any rank.
                const bool better = !look || (c->enabled() && !look->enabled()) ||
                                    (c->enabled() == look->enabled() && Rank(k) < Rank(lookKind));
                if (better) {
                    look = c.get();
                    lookKind = k;
                }
            }
            if (!look && go.tag == "Untagged") continue;
            m_Order.push_back({id, &go, s, look, static_cast<uint8_t>(lookKind), active});
        }
    // Scenes list their objects in creation order, so this is mostly sorted already.
    auto byId = [](const Item& a, const Item& b) { return a.id < b.id; };
    if (!std::is_sorted(m_Order.begin(), m_Order.end(), byId))
        std::sort(m_Order.begin(), m_Order.end(), byId);

    out.objects.resize(m_Order.size());
    auto listed = [&](uint64_t id) {
        return std::binary_search(m_Order.begin(), m_Order.end(),
                                  Item{id, nullptr, nullptr, nullptr, 0, false}, byId);
    };
    size_t before = 0;
    for (size_t i = 0; i < m_Order.size(); ++i) {
        const Item& item = m_Order[i];
        const GameObject& go = *item.object;
        ViewObject& v = out.objects[i];
        if (!item.active) {
            const ViewObject* last = nullptr;
            if (previous) {
                const auto& prev = previous->objects;
                while (before < prev.size() && prev[before].id < item.id)
                    ++before;
                if (before < prev.size() && prev[before].id == item.id) last = &prev[before];
            }
            if (last)
                v = *last;  // storage reused: nothing new is allocated for a steady object
            else
                v = ViewObject{};
            v.points.clear();
            v.count = 0;
        }
        v.id = item.id;
        v.name = go.name;
        v.scene = item.scene->name();
        v.tag = go.tag;
        v.active = item.active;
        if (!item.active && v.parent) continue;
        v.parent = 0;
        for (const Transform* up = go.transform()->parent(); up; up = up->parent())
            if (listed(up->gameObject()->GetInstanceID())) {
                v.parent = up->gameObject()->GetInstanceID();
                break;
            }
        if (!item.active) continue;
        const Transform& tr = *go.transform();
        const Vector3 p = tr.position();
        v.pos = Finite(p) ? Millimetres(p) : Int3{0, 0, 0};
        v.rot = Centidegrees(tr.eulerAngles());
        v.visible = false;
        v.shape = Shape::None;
        v.size = v.center = Int3{0, 0, 0};
        v.trigger = false;
        v.color = 0;
        v.fill = -1;
        v.text.clear();
        v.points.clear();
        v.count = 0;
        if (!item.look) continue;
        const Kind kind = static_cast<Kind>(item.kind);
        Describe(*item.look, kind, tr, m_Options.detail, v);
        if (Rank(kind) == 0)
            for (const auto& c : go.components())
                if (c.get() != item.look && !c->IsDestroyRequested())
                    TakeRendererLook(*c, KindOf(*c), v);
    }
}

}  // namespace platform::view
