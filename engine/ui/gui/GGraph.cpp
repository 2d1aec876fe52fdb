/*
 * Implements a graph that records a shape, size and colour, and can hold one native display node
 * inside its own container. The drawing calls and Setup go through SetShape, which also decides
 * whether the container catches touches.
 */
#include "engine/ui/gui/GGraph.h"

#include <nlohmann/json.hpp>

namespace engine::gui {

GGraph::GGraph() : GObject(ObjectType::Graph, std::make_unique<Container>()) {}

void GGraph::SetShape(Shape shape) {
    m_shape = shape;
    static_cast<Container*>(displayObject())->opaque = shape != Shape::Empty;
}

void GGraph::Clear() { SetShape(Shape::Empty); }

void GGraph::DrawRect(float w, float h, Color color) {
    SetSize(w, h);
    SetShape(Shape::Rect);
    m_color = color;
}

void GGraph::DrawEllipse(float w, float h, Color color) {
    SetSize(w, h);
    SetShape(Shape::Ellipse);
    m_color = color;
}

void GGraph::SetNativeObject(std::unique_ptr<DisplayObject> node) {
    // The old node leaves the container while it is still alive, because the assignment below
    // destroys it.
    if (m_native) m_native->RemoveFromParent();
    m_native = std::move(node);
    if (!m_native) return;
    m_native->gOwner = this;
    static_cast<Container*>(displayObject())->AddChild(m_native.get());
}

void GGraph::Setup(const nlohmann::ordered_json& desc) {
    GObject::Setup(desc);
    if (auto it = desc.find("shape"); it != desc.end() && it->is_string()) {
        const std::string s = it->get<std::string>();
        // Any other string selects Empty, which also turns off touch catching.
        SetShape(s == "rect" ? Shape::Rect : s == "ellipse" ? Shape::Ellipse : Shape::Empty);
    }
    // An array of any other length leaves the colour unchanged.
    if (auto it = desc.find("color"); it != desc.end() && it->is_array() && it->size() == 4)
        m_color = Color((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>());
}

void GGraph::OnDestroyObject() {
    NotifyDisposed();
    // Only detached here; m_native keeps owning the node until the graph itself is destroyed.
    if (m_native) m_native->RemoveFromParent();
    GObject::OnDestroyObject();
}

}  // namespace engine::gui
