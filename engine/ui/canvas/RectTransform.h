#pragma once

#include "engine/assets/TypeRegistry.h"

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace engine::ui {

// The rectangle of a UI object, laid out against the rectangle of its parent. The object's
// Transform stays the one truth for placement: its local x and y are the pivot's place in the
// parent's local space, and the anchored position is read back from them. Anchors are fractions
// of the parent rectangle (a parent without a RectTransform counts as an empty rectangle at its
// origin); the size is the anchors' span plus sizeDelta. Changing a rectangle keeps the anchored
// positions of everything laid out inside it.
class RectTransform final : public Component {
    ZIRVEL_TYPE(RectTransform, Component)

public:
    static void Describe(TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::m_anchorMin)
            .Field("anchorMax", &RectTransform::m_anchorMax)
            .Field("pivot", &RectTransform::m_pivot)
            .Field("sizeDelta", &RectTransform::m_sizeDelta);
    }

public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* go);

    Vector2 anchorMin() const { return m_anchorMin; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void set_anchorMax(Vector2 v);
    // 0..1 within the own rectangle: the point that sits at the anchored position.
    Vector2 pivot() const { return m_pivot; }
    void set_pivot(Vector2 v);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void set_sizeDelta(Vector2 v);

    // The pivot relative to the anchor reference point (the anchors' rectangle at the pivot).
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(Vector3 v);

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    // In the own local space: the pivot is at (0, 0).
    Rect rect() const;
    // Sets sizeDelta so that the rectangle has this size along the axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // The parent's RectTransform, or null.
    RectTransform* parentRectTransform() const;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // Runs `change` keeping the anchored positions of this rectangle and of everything laid out
    // in it.
    template <class F>
    void Relayout(F&& change);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
};

// Conversions between screen points and UI rectangles. The camera is the canvas's event camera:
// null for a screen-space overlay canvas, whose world units are screen pixels.
class RectTransformUtility {
public:
    // The ray through a screen point; with a null camera, along +Z through (x, y, 0).
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
    // Where the screen point's ray meets the rectangle's plane, in world space or in the
    // rectangle's local space. False when the ray runs along the plane, or the plane lies behind
    // the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam = nullptr);
};

}  // namespace engine::ui
