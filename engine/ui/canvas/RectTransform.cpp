/*
 * Derives rectangles on demand from the parent's rectangle, the anchors, the pivot and sizeDelta;
 * nothing is cached, and rect() recurses up through ParentRect. The anchored position is the
 * Transform's local position minus AnchorReference, so changing anchors, pivot or size can shift
 * it here and in the rectangles below. The setters for those values therefore go through Relayout,
 * which records the positions first and writes them back afterwards. RectTransformUtility maps
 * screen points onto the plane of such a rectangle.
 */
#include "engine/ui/canvas/RectTransform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

namespace {

void CollectLaidOut(RectTransform* rt, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    Transform* t = rt->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        // A child without a RectTransform ends the descent: rectangles under it are laid out
        // against an empty parent rectangle, so a change above leaves their reference point alone.
        if (auto* child = t->GetChild(i)->gameObject()->GetComponent<RectTransform>()) {
            out.emplace_back(child, child->anchoredPosition());
            CollectLaidOut(child, out);
        }
    }
}

}  // namespace

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

template <class F>
void RectTransform::Relayout(F&& change) {
    std::vector<std::pair<RectTransform*, Vector2>> kept;
    // Must be read before change() runs, because the getter already uses the new layout
    // afterwards.
    kept.emplace_back(this, anchoredPosition());
    CollectLaidOut(this, kept);
    change();
    // For example, a child anchored to the right edge at anchored x -10, in a centre-pivoted
    // rectangle 100 wide, sits at local x 40; when the width becomes 200 it is moved to 90.
    for (auto& [rt, pos] : kept) rt->set_anchoredPosition(pos);
}

void RectTransform::set_anchorMin(Vector2 v) {
    if (v.x == m_anchorMin.x && v.y == m_anchorMin.y) return;
    Relayout([&] { m_anchorMin = v; });
}
void RectTransform::set_anchorMax(Vector2 v) {
    if (v.x == m_anchorMax.x && v.y == m_anchorMax.y) return;
    Relayout([&] { m_anchorMax = v; });
}
void RectTransform::set_pivot(Vector2 v) {
    if (v.x == m_pivot.x && v.y == m_pivot.y) return;
    Relayout([&] { m_pivot = v; });
}
void RectTransform::set_sizeDelta(Vector2 v) {
    if (v.x == m_sizeDelta.x && v.y == m_sizeDelta.y) return;
    Relayout([&] { m_sizeDelta = v; });
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    RectTransform* p = parentRectTransform();
    // With an empty rectangle the reference point is (0, 0) and the size is sizeDelta alone.
    return p ? p->rect() : Rect();
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vector2 lo = pr.min() + pr.size() * m_anchorMin;
    Vector2 hi = pr.min() + pr.size() * m_anchorMax;
    // In a centre-pivoted parent 200 wide, anchors 0 and 1 give lo -100 and hi 100; a pivot of
    // 0.25 puts the reference at -50.
    return lo + (hi - lo) * m_pivot;
}

Rect RectTransform::rect() const {
    // A parent 400 wide with anchors 0.25 and 0.75 and a sizeDelta of 20 gives 400 * 0.5 + 20 =
    // 220; a pivot of 0.5 then makes x run from -110 to 110.
    Vector2 size = ParentRect().size() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
}

Vector2 RectTransform::anchoredPosition() const {
    return Vector2(transform()->localPosition()) - AnchorReference();
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    Vector3 local = transform()->localPosition();
    Vector2 p = AnchorReference() + v;
    // Spares the Transform a write when Relayout restores a rectangle that has not moved.
    if (local.x == p.x && local.y == p.y) return;
    transform()->set_localPosition(Vector3(p.x, p.y, local.z));
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return Vector3(a.x, a.y, transform()->localPosition().z);
}

void RectTransform::set_anchoredPosition3D(Vector3 v) {
    Vector2 p = AnchorReference() + Vector2(v.x, v.y);
    transform()->set_localPosition(Vector3(p.x, p.y, v.z));
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_sizeDelta * m_pivot;
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (Vector2::one - m_pivot);
}

void RectTransform::set_offsetMin(Vector2 v) {
    // Moves the lower-left corner and leaves the upper-right one in place. With size 100, pivot
    // 0.5 and position 0, going from -50 to -30 gives size 80 and position 10, so the far edge
    // stays at 50.
    Vector2 offset = v - offsetMin();
    Vector2 pos = anchoredPosition();
    set_sizeDelta(m_sizeDelta - offset);
    set_anchoredPosition(pos + offset * (Vector2::one - m_pivot));
}

void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    Vector2 pos = anchoredPosition();
    set_sizeDelta(m_sizeDelta + offset);
    // The mirror case: the lower-left corner stays, so the pivot moves by its own share of the
    // growth.
    set_anchoredPosition(pos + offset * m_pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 d = m_sizeDelta;
    // The size formula of rect() solved for sizeDelta: for a size of 220 with a parent of 400 and
    // anchors 0.25 and 0.75, it is 20.
    d[i] = size - ParentRect().size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
    set_sizeDelta(d);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    for (Vector3& c : corners) c = transform()->TransformPoint(c);
    return corners;
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screenPoint) {
    if (!cam) return Ray(Vector3(screenPoint.x, screenPoint.y, 0.0f), Vector3::forward);
    float vx = screenPoint.x / static_cast<float>(cam->pixelWidth());
    float vy = screenPoint.y / static_cast<float>(cam->pixelHeight());
    // Joining the points on the near and far planes gives the ray without a separate case for
    // perspective and orthographic cameras.
    Vector3 nearPoint = cam->ViewportToWorldPoint(Vector3(vx, vy, cam->nearClipPlane()));
    Vector3 farPoint = cam->ViewportToWorldPoint(Vector3(vx, vy, cam->farClipPlane()));
    return Ray(nearPoint, farPoint - nearPoint);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
    if (!cam) return Vector2(worldPoint.x, worldPoint.y);
    return Vector2(cam->WorldToScreenPoint(worldPoint));
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    worldPoint = Vector3::zero;
    if (!rect) return false;
    Ray ray = ScreenPointToRay(cam, screenPoint);
    const Transform* t = rect->transform();
    Vector3 normal = t->rotation() * Vector3::back;
    float denom = Vector3::Dot(ray.direction(), normal);
    // The ray is almost parallel to the plane, and the division below would blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    float enter = Vector3::Dot(t->position() - ray.origin, normal) / denom;
    // An overlay canvas has no camera to be behind: its plane may lie on either side of z = 0.
    if (cam && enter < 0.0f) return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    localPoint = Vector2::zero;
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    // Local space has the pivot at the origin, as rect() does, so the two can be compared
    // directly.
    localPoint = Vector2(rect->transform()->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    // Also covers a null rect, which must not reach the call below.
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    Rect r = rect->rect();
    // Both edges inclusive, so that a point on the far border of a full-screen panel still hits.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine::ui
