/*
 * Keeps a pool of vertical labels under one canvas and hands them out for text. Instance makes the
 * single manager, whose constructor takes over the labels placed directly under the canvas.
 * ShowText gets a free label from FreeLabel, fills it and remembers it as the last shown; UnUse
 * and UnUseAll hide labels and mark them free again. Found and newly created labels both pass
 * through Prepare, so they start out hidden with the same layer and position.
 */
#include "core/ui/TextProManager.h"

#include <memory>

#include "core/base/ZirvelLayer.h"
#include "core/root/GameZirvel.h"
#include "core/ui/TextPro.h"
#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/gui/FontManager.h"

namespace zirvel {

namespace {

std::unique_ptr<TextProManager>& Slot() {
    static std::unique_ptr<TextProManager> s;
    // A static initialiser runs once, so the handler is added a single time however often Slot is
    // called. It drops the manager, and a later Instance call can build a new one.
    static const bool reset = (engine::Engine::AddResetHandler([] { s.reset(); }), true);
    (void)reset;
    return s;
}

constexpr const char* kFontName = "KaiTi";

}  // namespace

TextProManager* TextProManager::Instance() {
    auto& slot = Slot();
    if (!slot) {
        if (!GameZirvel::existing()) return nullptr;
        slot.reset(new TextProManager());
        engine::Debug::LogWarning("TextProManager initialized");
    }
    return slot.get();
}

TextProManager::TextProManager() {
    GameZirvel* root = GameZirvel::existing();
    m_canvas = root->GetComponentInChildren<engine::ui::Canvas>(true);
    engine::ui::Canvas* canvas = m_canvas.get();
    if (!canvas) return;
    engine::Transform* ct = canvas->transform();
    for (int i = 0; i < ct->childCount(); ++i) {
        engine::GameObject* child = ct->GetChild(i)->gameObject();
        TextPro* text = child->GetComponent<TextPro>();
        if (!text) continue;
        Prepare(child, text);
        m_listpool.push_back({text, child, false});
    }
}

void TextProManager::Prepare(engine::GameObject* go, TextPro* text) {
    go->set_layer(static_cast<int>(ZirvelLayer::UI));
    engine::ui::RectTransform::Of(go)->set_anchoredPosition3D({0, 0, 0});
    // Without this font the label keeps the one it has.
    if (const engine::gui::DynamicFont* font = engine::gui::FontManager::GetFont(kFontName))
        text->set_font(font->nativeFont.get());
    go->SetActive(false);
}

TextInfo* TextProManager::FreeLabel() {
    // Searched from the back, so the free label added last is taken first. Entries whose object or
    // text was destroyed are passed over.
    for (auto it = m_listpool.rbegin(); it != m_listpool.rend(); ++it)
        if (!it->isuse && it->obj && it->text) return &*it;
    engine::ui::Canvas* canvas = m_canvas.get();
    if (!canvas) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("TextPro");
    go->transform()->SetParent(canvas->transform(), false);
    engine::ui::RectTransform::Of(go);
    auto* text = go->AddComponent<TextPro>();
    Prepare(go, text);
    m_listpool.push_back({text, go, false});
    // Points into the vector, so it holds only until the next push_back.
    return &m_listpool.back();
}

void TextProManager::ShowText(const std::string& str, engine::Vector2 size, engine::Vector3 pos, int fontsize,
                              float linespace, engine::Color cor) {
    TextInfo* info = FreeLabel();
    if (!info) return;
    info->isuse = true;
    engine::GameObject* go = info->obj.get();
    TextPro* text = info->text.get();
    go->SetActive(true);
    auto* rt = engine::ui::RectTransform::Of(go);
    rt->set_anchoredPosition({pos.x, pos.y});
    text->set_text(str);
    text->set_vertical(true);
    text->set_fontSize(fontsize);
    text->set_color(cor);
    rt->set_sizeDelta(size);
    text->set_lineSpacing(linespace);
    // A copy, because pool elements can move when the vector grows; UnUse finds the label again by
    // its object.
    m_nowTex = *info;
}

void TextProManager::UnUse() {
    for (TextInfo& info : m_listpool) {
        // The first test keeps entries with a destroyed object from matching an empty m_nowTex.
        if (info.obj && info.obj == m_nowTex.obj) {
            info.isuse = false;
            info.obj->SetActive(false);
        }
    }
}

void TextProManager::UnUseAll() {
    for (TextInfo& info : m_listpool) {
        info.isuse = false;
        if (engine::GameObject* go = info.obj.get()) go->SetActive(false);
    }
}

}  // namespace zirvel
