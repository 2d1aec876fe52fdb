#pragma once

#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/ui/gui/GObject.h"
#include "engine/ui/gui/NTexture.h"

#include "engine/scene/GameObject.h"

namespace engine::gui {

// A display node that shows a scene object (a model, effects) inside the UI.
class GoWrapper : public DisplayObject {
public:
    explicit GoWrapper(GameObject* go = nullptr) : wrapTarget(go) {}
    Ref<GameObject> wrapTarget;
    // The scene object is drawn through the stencil of the UI's masks.
    bool supportStencil = false;
};

// A display node that shows a texture (a still of the scene, a render texture).
class Image : public DisplayObject {
public:
    explicit Image(std::shared_ptr<NTexture> tex = nullptr) : texture(std::move(tex)) {}
    std::shared_ptr<NTexture> texture;
};

// A plain shape (empty, rectangle, ellipse) or the holder of a native display node.
class GGraph : public GObject {
public:
    enum class Shape { Empty, Rect, Ellipse };

    GGraph();

    Shape shape() const { return m_shape; }
    Color color() const { return m_color; }
    void DrawRect(float w, float h, Color color);
    void DrawEllipse(float w, float h, Color color);
    void Clear();

    // Shows `node` inside this graph (replacing and destroying the previous one); the graph
    // owns it. Null removes it.
    void SetNativeObject(std::unique_ptr<DisplayObject> node);
    DisplayObject* nativeObject() const { return m_native.get(); }

    void Setup(const nlohmann::ordered_json& desc) override;

protected:
    void OnDestroyObject() override;

private:
    Shape m_shape = Shape::Empty;
    Color m_color{1, 1, 1, 1};
    void SetShape(Shape shape);
    // A child of the graph's node (a container that catches touches only with a shape).
    std::unique_ptr<DisplayObject> m_native;
};

}  // namespace engine::gui
