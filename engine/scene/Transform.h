#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Matrix4x4.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/SiblingList.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of an object, relative to its parent, and its place in the
// hierarchy. World values are cached and recomputed only after something above changed.
class Transform final : public Component {
public:
    Transform* parent() const { return m_parent; }
    void set_parent(Transform* parent) { SetParent(parent, true); }
    // Keeps the world pose when worldPositionStays, else the local one. A null parent makes
    // the object a root of its scene. Parenting under itself or a descendant is refused.
    // Components of active objects hear OnTransformParentChanged; activeInHierarchy follows
    // the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    // Among the parent's children, or among the scene's roots for a root.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child path "a/b" (inactive children included); empty path gives this transform.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    // True for this transform itself and for its descendants of `parent`.
    bool IsChildOf(const Transform* parent) const;
    // Makes every child a root (keeping world poses).
    void DetachChildren();

    Vector3 localPosition() const { return m_localPosition; }
    void set_localPosition(Vector3 p);
    Quaternion localRotation() const { return m_localRotation; }
    void set_localRotation(Quaternion q);
    Vector3 localScale() const { return m_localScale; }
    void set_localScale(Vector3 s);
    // Degrees in 0..360.
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    // The world scale as far as a scale vector can tell (exact without skew).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    void set_forward(Vector3 v) { set_rotation(Quaternion::LookRotation(v)); }
    Vector3 right() const { return rotation() * Vector3::right; }
    void set_right(Vector3 v) { set_rotation(Quaternion::FromToRotation(Vector3::right, v)); }
    Vector3 up() const { return rotation() * Vector3::up; }
    void set_up(Vector3 v) { set_rotation(Quaternion::FromToRotation(Vector3::up, v)); }

    // Local to world: points (translation, rotation, scale), directions (rotation only),
    // vectors (rotation and scale).
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    // Turns forward toward the target, up as close to worldUp as it can be.
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);
    // Euler angles in degrees (Z, then X, then Y) about the local or world axes.
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(float x, float y, float z, Space relativeTo = Space::Self) { Rotate(Vector3(x, y, z), relativeTo); }
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    // Turns position and rotation about a world axis through `point`.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Translate(float x, float y, float z, Space relativeTo = Space::Self) { Translate(Vector3(x, y, z), relativeTo); }
    // Along the axes of `relativeTo` (world axes when null).
    void Translate(Vector3 translation, const Transform* relativeTo);

    // Set when the pose changes; cleared by whoever watches it.
    bool hasChanged() const { return m_hasChanged; }
    void set_hasChanged(bool v) { m_hasChanged = v; }

    // For modules that mirror world poses (the collision world): a watched transform is queued
    // once whenever its world pose changes, by itself or through a parent, until the queue is
    // taken. Watches are counted; the last RemoveWatch (or destruction) takes it off the queue.
    void AddWatch() { ++m_watchers; }
    void RemoveWatch();
    static void TakeWatchedChanges(std::vector<Transform*>& out);

private:
    friend class GameObject;
    friend class SceneManager;
    template <class>
    friend class SiblingList;

    Transform() = default;
    ~Transform() override;
    bool AllowDestroy() const override;

    void MarkDirty();
    void UpdateWorld() const;
    void RemoveFromParentList();
    SiblingList<GameObject>* RootList() const;

    Transform* m_parent = nullptr;
    SiblingList<Transform> m_children;
    // Place in the parent's children, or in the scene's roots.
    uint32_t m_siblingSlot = 0;

    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3(1.0f, 1.0f, 1.0f);

    mutable Matrix4x4 m_localToWorld = Matrix4x4::identity;
    mutable Matrix4x4 m_worldToLocal = Matrix4x4::identity;
    mutable Quaternion m_worldRotation;
    mutable bool m_worldDirty = true;
    mutable bool m_inverseDirty = true;
    bool m_hasChanged = true;
    bool m_queued = false;
    uint16_t m_watchers = 0;
};

}  // namespace engine
