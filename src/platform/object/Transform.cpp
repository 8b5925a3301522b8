/*
 * Derives world values by recursing up the parent chain and turns world-space writes back into
 * local values through the parent's inverse. Writes end in Touch, whose stamp lets ChangedSince
 * detect movement; a change of parent also advances the hierarchy counter. The link between parent
 * and child is stored at both ends, in m_Parent and in the parent's m_Children, without ownership,
 * so both must change together.
 */
#include "platform/object/Transform.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/Scene.h"

namespace platform {

Vector3 Transform::ParentedPosition() const {
    return m_Parent->TransformPoint(m_LocalPosition);
}

Quaternion Transform::ParentedRotation() const {
    // Normalized because rounding in a chain of products drifts away from unit length.
    return glm::normalize(m_Parent->rotation() * m_LocalRotation);
}

// A per-axis product of the scales up the chain; rotations between the levels are not taken into
// account.
Vector3 Transform::lossyScale() const {
    return m_Parent ? m_Parent->lossyScale() * m_LocalScale : m_LocalScale;
}

// Only the parent enters the conversion, not this transform's own rotation or scale, so position
// and rotation can be set in either order.
void Transform::SetPosition(const Vector3& p) {
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quaternion& q) {
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->rotation()) * q : q);
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    SetRotation(math::LookRotation(worldPoint - position(), worldUp, rotation()));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion q = math::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left to turn about the world's.
        m_LocalRotation = glm::normalize(m_LocalRotation * q);
        Touch();
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        m_LocalRotation = glm::normalize(m_LocalRotation * math::AngleAxis(degrees, axis));
        Touch();
    } else {
        SetRotation(math::AngleAxis(degrees, axis) * rotation());
    }
}

// A Self delta is rotated but not scaled, so its length is in world units whatever the object's
// scale.
void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    const Vector3 local = m_LocalRotation * (m_LocalScale * p) + m_LocalPosition;
    return m_Parent ? m_Parent->TransformPoint(local) : local;
}

// Undoes TransformPoint from the outermost parent inwards: position, then rotation, then scale.
// For a root at (1, 0, 0) with scale 2 and no rotation, (5, 0, 0) gives (5 - 1) / 2 = 2 on x. An
// axis with zero scale has no inverse and yields 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 inParent = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
    const Vector3 unrotated = glm::inverse(m_LocalRotation) * (inParent - m_LocalPosition);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, m_LocalScale.x), safeDiv(unrotated.y, m_LocalScale.y),
            safeDiv(unrotated.z, m_LocalScale.z)};
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

// Leaves out the positions, but unlike TransformDirection applies the scale of each level, so the
// length can change.
Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 local = m_LocalRotation * (m_LocalScale * v);
    return m_Parent ? m_Parent->TransformVector(local) : local;
}

// Local values stay as they are, so the world pose may jump; SetParent reads the pose beforehand
// for this reason.
void Transform::DetachFromParentInternal() {
    if (!m_Parent) return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
    Touch();
    ++s_HierarchyCounter;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    GameObject* go = gameObject();
    // Activity and world pose depend on the old parent chain, so they are read before the detach.
    const bool wasActive = go->activeInHierarchy();
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    DetachFromParentInternal();
    if (parent) {
        m_Parent = parent;
        parent->m_Children.push_back(this);
        Touch();
        ++s_HierarchyCounter;
        Scene* to = parent->gameObject()->scene();
        if (to && go->scene() && to != go->scene())
            Scene::MoveHierarchyInternal(*go, *go->scene(), *to);
    }
    // Without keepWorld the local values are kept and the object takes its place relative to the
    // new parent.
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        if (m_Parent) {
            const Vector3 ps = m_Parent->lossyScale();
            auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
            // A world scale of 1 under a parent scaled by 2 gives a local scale of 0.5.
            m_LocalScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        } else {
            m_LocalScale = ws;
        }
        // The scale was written directly, so it needs a stamp of its own.
        Touch();
    }
    // Reparenting under an inactive (or active) parent changes what is active.
    if (Engine* e = Engine::TryCurrent()) e->OnActivityChanged(*go, wasActive);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_Parent) return 0;
    auto& s = m_Parent->m_Children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after this transform is taken out. With children A, B, C, moving A to
// 2 leaves B, C and inserts at the end: B, C, A. Out-of-range values are clamped, which
// SetAsLastSibling relies on when it passes the full count. Reordering takes no change stamp.
void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) return;
    auto& s = m_Parent->m_Children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_Parent) SetSiblingIndex(static_cast<int>(m_Parent->m_Children.size()));
}

// Parents count because world values derive from them. A change stamped exactly `stamp` is already
// known to the caller and does not count.
bool Transform::ChangedSince(uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t->m_ChangeStamp > stamp) return true;
    return false;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &other) return true;
    return false;
}

// At each level the first child with a matching name is taken, without going back to try a later
// one of the same name. An empty path returns this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_Children)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // When no slash is left the path becomes empty, which ends the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

}  // namespace platform
