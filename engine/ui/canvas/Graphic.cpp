/*
 * Builds the meshes of UI graphics and answers where a graphic sits in drawing order and whether a
 * screen point hits it. A mesh is made lazily: changes only mark it dirty, and mesh() rebuilds it
 * when next asked. Drawing order comes from a walk of the hierarchy at each call, so nothing has
 * to be kept in step when objects move.
 */
#include "engine/ui/canvas/Graphic.h"

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/RectTransform.h"

namespace engine::ui {

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Read before the vertices are added, as indices count from the start of the whole mesh: a
    // second quad gets 4 5 6 and 6 7 4.
    int start = currentVertCount();
    for (const UIVertex& v : quad) m_vertices.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddRect(Rect r, Rect uv, Color32 c) {
    // Each corner takes the matching corner of `uv`, clockwise from the bottom left.
    AddUIVertexQuad({UIVertex{Vector3(r.xMin(), r.yMin(), 0.0f), c, Vector2(uv.xMin(), uv.yMin())},
                     UIVertex{Vector3(r.xMin(), r.yMax(), 0.0f), c, Vector2(uv.xMin(), uv.yMax())},
                     UIVertex{Vector3(r.xMax(), r.yMax(), 0.0f), c, Vector2(uv.xMax(), uv.yMax())},
                     UIVertex{Vector3(r.xMax(), r.yMin(), 0.0f), c, Vector2(uv.xMax(), uv.yMin())}});
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
    if (index < 0 || index >= currentVertCount()) {
        Debug::LogError("VertexHelper: vertex index out of range.");
        return;
    }
    vertex = m_vertices[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
    if (index < 0 || index >= currentVertCount()) {
        Debug::LogError("VertexHelper: vertex index out of range.");
        return;
    }
    m_vertices[static_cast<size_t>(index)] = vertex;
}

void Graphic::Awake() { RectTransform::Of(gameObject()); }

void Graphic::set_color(Color c) {
    // Setting the same colour again costs no rebuild.
    if (m_color.Equals(c)) return;
    m_color = c;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

// Tests the canvas's own enabled flag, not whether its object is active.
Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    }
    return nullptr;
}

namespace {

// An inactive object cuts off its whole subtree, while a disabled graphic is left out alone and
// its children are still visited. For P with children A and B, and C under A, the order is P, A,
// C, B.
void CollectDrawn(const Transform* t, std::vector<Graphic*>& out) {
    const GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (int i = 0; i < t->childCount(); ++i) CollectDrawn(t->GetChild(i), out);
}

}  // namespace

std::vector<Graphic*> Graphic::GraphicsInDrawOrder(const Canvas* root) {
    std::vector<Graphic*> out;
    if (root) CollectDrawn(root->transform(), out);
    return out;
}

int Graphic::depth() const {
    Canvas* c = canvas();
    if (!c) return -1;
    // Walks the whole root canvas on every call, so avoid it in loops over many graphics.
    auto drawn = GraphicsInDrawOrder(c->rootCanvas());
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] == this) return static_cast<int>(i);
    return -1;
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return false;
    if (!CanvasGroup::AllowsRaycasts(gameObject())) return false;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

const VertexHelper& Graphic::mesh() {
    // The size comparison catches a resized rectangle that nobody marked dirty. The returned
    // reference is to the stored mesh, whose contents change at the next rebuild.
    if (m_dirty || NeedsRebuild() || rectTransform()->rect().size() != m_builtSize) Rebuild();
    return m_mesh;
}

void Graphic::Rebuild() {
    m_mesh.Clear();
    OnPopulateMesh(m_mesh);
    ModifyMesh(m_mesh);
    for (Component* c : gameObject()->components()) {
        auto* modifier = dynamic_cast<IMeshModifier*>(c);
        if (!modifier) continue;
        // Disabled modifiers are passed over; one that is not a Behaviour has no such flag and is
        // applied.
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) continue;
        modifier->ModifyMesh(m_mesh);
    }
    // Records the size this mesh was built for, which mesh() compares against.
    m_builtSize = rectTransform()->rect().size();
    m_dirty = false;
    ++m_rebuildCount;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    // The texture coordinates span 0 to 1, so a texture would cover the rectangle once.
    vh.AddRect(rectTransform()->rect(), Rect(0.0f, 0.0f, 1.0f, 1.0f), m_color);
}

}  // namespace engine::ui
