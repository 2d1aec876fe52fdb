#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Object.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GLoader.h"

namespace zirvel {

// Stacks components one under another over the loader named "background", which grows with
// them and the margins around them. Items are placed once, when inserted.
class ExList : public engine::gui::GComponent {
public:
    ExList();

    void ConstructFromXML(const nlohmann::ordered_json& desc) override;

    void SetWidth(float width);
    void SetBound(float top, float bottom, float left, float right);
    void SetBackground(const std::string& url);
    // Appends an item under the ones before it; the list owns it.
    void Insert(engine::gui::GComponent* item);
    // Removes and disposes every item.
    void Clear();

    engine::gui::GLoader* background() const { return m_background.get(); }
    // The inserted items in order (null where one was disposed elsewhere).
    std::vector<engine::gui::GComponent*> items() const;
    float ItemWidth = 0.0f;
    float ItemCount = 0.0f;
    float boundTop = 0.0f;
    float boundBottom = 0.0f;
    float boundLeft = 0.0f;
    float boundRight = 0.0f;

private:
    void ResizeBackground();
    std::vector<float> Heights() const;

    engine::Ref<engine::gui::GLoader> m_background;
    std::vector<engine::Ref<engine::gui::GComponent>> m_items;
};

}  // namespace zirvel
