#pragma once

#include "engine/assets/TypeRegistry.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class Canvas;
class RectTransform;

// One vertex of a UI mesh, in the graphic's local space.
struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

// The mesh a graphic builds: vertices and triangles (three indices each).
class VertexHelper {
public:
    int currentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }
    void Clear() {
        m_vertices.clear();
        m_indices.clear();
    }
    void AddVert(const UIVertex& v) { m_vertices.push_back(v); }
    void AddTriangle(int a, int b, int c) { m_indices.insert(m_indices.end(), {a, b, c}); }
    // Four vertices in order, two triangles (0 1 2, 2 3 0).
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
    // A quad over `r` (bottom left, top left, top right, bottom right) with texture coordinates
    // from `uv`.
    void AddRect(Rect r, Rect uv, Color32 color);
    // Out of range: an error, and nothing changes.
    void PopulateUIVertex(UIVertex& vertex, int index) const;
    void SetUIVertex(const UIVertex& vertex, int index);

    std::vector<UIVertex>& vertices() { return m_vertices; }
    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }

private:
    std::vector<UIVertex> m_vertices;
    std::vector<int> m_indices;
};

// A component beside a graphic that changes its mesh after the graphic built it (in component
// order).
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Something a canvas shows: a colour, a rectangle and a mesh. Raycast targets are what pointer
// events hit. The mesh is built when asked for after a change (nothing is drawn).
class Graphic : public Behaviour {
    ZIRVEL_TYPE(Graphic, Behaviour)

public:
    static void Describe(TypeBuilder<Graphic>& t) {
        t.Field("color", &Graphic::m_color).Field("raycastTarget", &Graphic::m_raycastTarget);
    }

public:
    Color color() const { return m_color; }
    void set_color(Color c);
    bool raycastTarget() const { return m_raycastTarget; }
    void set_raycastTarget(bool v) { m_raycastTarget = v; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (this object included), or null.
    Canvas* canvas() const;
    // The place among the graphics of its root canvas in drawing order (later is in front);
    // -1 when it is not drawn.
    int depth() const;

    // Whether a screen point seen through `eventCamera` hits this graphic: inside its rectangle
    // and not let through by a canvas group above.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // The mesh, rebuilt first when something changed (the rectangle's size included).
    const VertexHelper& mesh();
    void SetVerticesDirty() { m_dirty = true; }
    // Builds the mesh now: OnPopulateMesh, ModifyMesh, then every IMeshModifier beside it.
    void Rebuild();
    int rebuildCount() const { return m_rebuildCount; }

    void Awake() override;
    void OnEnable() override { SetVerticesDirty(); }

    // The enabled graphics under a root canvas (nested canvases included) in drawing order:
    // depth first, parents before children, siblings in order.
    static std::vector<Graphic*> GraphicsInDrawOrder(const Canvas* root);

protected:
    // Default: one quad covering the rectangle, in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // The graphic's own hook on the mesh it built.
    virtual void ModifyMesh(VertexHelper&) {}
    // True when the mesh depends on something other than colour and rectangle that changed.
    virtual bool NeedsRebuild() const { return false; }

    Color m_color = Color::white;

private:
    bool m_raycastTarget = true;
    bool m_dirty = true;
    Vector2 m_builtSize{-1.0f, -1.0f};
    int m_rebuildCount = 0;
    VertexHelper m_mesh;
};

}  // namespace engine::ui
