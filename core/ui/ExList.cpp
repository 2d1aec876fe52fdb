/*
 * Keeps a vertical stack of items and a background sized to fit them. Insert places an item from
 * the heights of those before it, and changes to the width, margins or contents end by resizing
 * the background. Items already placed are not moved, so new margins affect only the background
 * and later insertions.
 */
#include "core/ui/ExList.h"

#include "core/ui/ExListLayout.h"
#include "engine/base/Debug.h"
#include "resources/DebugRefInfo.h"

namespace zirvel {

namespace gui = engine::gui;

ExList::ExList() { DebugRefInfo::AddDebugWeakRefObject(this); }

void ExList::ConstructFromXML(const nlohmann::ordered_json& desc) {
    GComponent::ConstructFromXML(desc);
    m_background = dynamic_cast<gui::GLoader*>(GetChild("background"));
    m_items.clear();
    ItemCount = 0.0f;
    // The width starts as the background's own, so it has to be read before ResizeBackground
    // changes that size.
    ItemWidth = m_background ? m_background->width() : 0.0f;
    boundTop = boundBottom = boundLeft = boundRight = 0.0f;
    ResizeBackground();
}

void ExList::SetWidth(float width) {
    ItemWidth = width;
    ResizeBackground();
}

void ExList::SetBound(float top, float bottom, float left, float right) {
    boundTop = top;
    boundBottom = bottom;
    boundLeft = left;
    boundRight = right;
    ResizeBackground();
}

void ExList::SetBackground(const std::string& url) {
    if (gui::GLoader* bg = m_background.get()) bg->set_url(url);
}

void ExList::Insert(gui::GComponent* item) {
    if (!item) {
        engine::Debug::LogError("ExList.Insert: no item");
        return;
    }
    // Measured before the new item is recorded, so its own height does not push it down: with a
    // top margin of 10 and items of 30 and 20, it lands at y = 60.
    const std::vector<float> before = Heights();
    AddChild(item);
    const ExListLayout layout{ItemWidth, boundTop, boundBottom, boundLeft, boundRight};
    const engine::Vector2 at = layout.NextItemPosition(before);
    item->SetXY(at.x, at.y);
    m_items.emplace_back(item);
    ItemCount += 1.0f;
    ResizeBackground();
}

void ExList::Clear() {
    // Items already disposed elsewhere are skipped; the references themselves are dropped together
    // after the loop.
    for (const auto& ref : m_items)
        if (gui::GComponent* item = ref.get()) RemoveChild(item, true);
    m_items.clear();
    ItemCount = 0.0f;
    ResizeBackground();
}

std::vector<gui::GComponent*> ExList::items() const {
    std::vector<gui::GComponent*> out;
    for (const auto& ref : m_items) out.push_back(ref.get());
    return out;
}

std::vector<float> ExList::Heights() const {
    std::vector<float> h;
    h.reserve(m_items.size());
    // A disposed item keeps its slot with height 0, so the heights stay in step with m_items.
    for (const auto& ref : m_items) h.push_back(ref ? ref->height() : 0.0f);
    return h;
}

void ExList::ResizeBackground() {
    gui::GLoader* bg = m_background.get();
    if (!bg) return;
    const ExListLayout layout{ItemWidth, boundTop, boundBottom, boundLeft, boundRight};
    // ItemCount limits how many heights are added up, so the background depends on it as well as
    // on the items.
    const engine::Vector2 size = layout.BackgroundSize(Heights(), static_cast<int>(ItemCount));
    bg->SetSize(size.x, size.y);
}

}  // namespace zirvel
