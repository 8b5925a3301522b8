// Transform: position, rotation and scale of a GameObject, and the object hierarchy.
//
// Local values are stored; world values are derived from the parent chain on each call (the
// hierarchy is shallow in practice). Children keep the order in which they were attached.
// Reparenting moves the child into its new parent's scene.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace platform {

enum class Space { World, Self };

class Transform final : public Component {
  public:
    static void Reflect(Registrar<Transform>& r);
    Transform() = default;

    Vector3 localPosition() const { return m_LocalPosition; }
    Quaternion localRotation() const { return m_LocalRotation; }
    Vector3 localScale() const { return m_LocalScale; }
    Vector3 localEulerAngles() const { return math::ToEuler(m_LocalRotation); }
    void SetLocalPosition(const Vector3& p) {
        m_LocalPosition = p;
        Touch();
    }
    void SetLocalRotation(const Quaternion& q) {
        m_LocalRotation = glm::normalize(q);
        Touch();
    }
    void SetLocalScale(const Vector3& s) {
        m_LocalScale = s;
        Touch();
    }
    void SetLocalEulerAngles(const Vector3& e) {
        m_LocalRotation = math::Euler(e);
        Touch();
    }

    // Roots (most objects that move) answer inline.
    Vector3 position() const { return m_Parent ? ParentedPosition() : m_LocalPosition; }
    Quaternion rotation() const { return m_Parent ? ParentedRotation() : m_LocalRotation; }
    Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 right() const { return rotation() * math::Right; }
    Vector3 up() const { return rotation() * math::Up; }
    Vector3 forward() const { return rotation() * math::Forward; }
    void SetForward(const Vector3& f) { SetRotation(math::LookRotation(f, math::Up, rotation())); }

    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = math::Up);
    void LookAt(const Transform& target, const Vector3& worldUp = math::Up) {
        LookAt(target.position(), worldUp);
    }
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void Translate(const Vector3& delta, Space space = Space::Self);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    Transform* parent() const { return m_Parent; }
    // keepWorld: the world pose stays as it was (local values are recomputed).
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform* root();
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_Children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A path of child names below this transform ("Body/Head"); nullptr when none matches.
    Transform* Find(std::string_view path) const;

    // Engine use: detach from the parent without touching the scene bookkeeping.
    void DetachFromParentInternal();

    // Change tracking for services that mirror poses (physics). Every change of a local value or
    // of the parent takes a new stamp from one process-wide counter, so "has anything moved" is
    // one comparison and "has this one moved" is a walk up its parents.
    uint64_t changeStamp() const { return m_ChangeStamp; }
    // True when this transform or one of its parents changed after `stamp`.
    bool ChangedSince(uint64_t stamp) const;
    static uint64_t ChangeCounter() { return s_ChangeCounter; }
    // Advances on reparenting only.
    static uint64_t HierarchyCounter() { return s_HierarchyCounter; }

  private:
    void Touch() { m_ChangeStamp = ++s_ChangeCounter; }
    Vector3 ParentedPosition() const;
    Quaternion ParentedRotation() const;

    inline static uint64_t s_ChangeCounter = 0;
    inline static uint64_t s_HierarchyCounter = 0;
    uint64_t m_ChangeStamp = 0;
    Vector3 m_LocalPosition{0, 0, 0};
    Quaternion m_LocalRotation{1, 0, 0, 0};
    Vector3 m_LocalScale{1, 1, 1};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
};

}  // namespace platform
