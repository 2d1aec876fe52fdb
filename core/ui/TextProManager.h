#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"

namespace zirvel {

class TextPro;

// A pooled vertical label of the manager.
struct TextInfo {
    engine::Ref<TextPro> text;
    engine::Ref<engine::GameObject> obj;
    bool isuse = false;
};

// Free vertical labels on the canvas under the game root, shown and freed by the scripts.
class TextProManager {
public:
    // Made on first use while the game root exists; null (and nothing made) before.
    static TextProManager* Instance();

    // Shows `str` in a free label (a new one when none is free) at the anchored position
    // (pos.x, pos.y); nothing without a canvas.
    void ShowText(const std::string& str, engine::Vector2 size, engine::Vector3 pos, int fontsize, float linespace,
                  engine::Color cor);
    // Hides and frees the label shown last.
    void UnUse();
    void UnUseAll();
    void SetTextData() {}

    const std::vector<TextInfo>& listpool() const { return m_listpool; }
    engine::ui::Canvas* canvas_t() const { return m_canvas.get(); }
    TextPro* nowTex() const { return m_nowTex.text.get(); }

private:
    TextProManager();
    static void Prepare(engine::GameObject* go, TextPro* text);
    TextInfo* FreeLabel();

    std::vector<TextInfo> m_listpool;
    engine::Ref<engine::ui::Canvas> m_canvas;
    TextInfo m_nowTex;
};

}  // namespace zirvel
