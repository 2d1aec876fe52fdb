/*
 * Keeps a single root object on the stage and lays popups and one tooltip over it as children. The
 * popup stack runs beside the child list: showing adds to both and hiding takes from both, so they
 * must change together. Stage touches drive the rest: a touch begin hides the tooltip and records
 * time and place, and the touch end decides whether it was a short tap to report. Objects are
 * placed in root units, while tap distance is measured in stage units.
 */
#include "engine/ui/gui/GRoot.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/ui/gui/GTextField.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

namespace {

Ref<GRoot>& Instance() {
    static Ref<GRoot> root;
    return root;
}

}  // namespace

GRoot* GRoot::inst() {
    if (!Instance()) {
        Stage::Instantiate();
        auto* root = new GRoot();
        Instance() = root;
        // The static initializer runs once per process, so making the root again does not register
        // the handler twice.
        static const bool reset = (Engine::AddResetHandler([] { contentScaleFactor = 1.0f; }), true);
        (void)reset;
    }
    return Instance().get();
}

bool GRoot::isInstantiated() { return static_cast<bool>(Instance()); }

GRoot::GRoot() {
    set_name("GRoot");
    Stage* stage = Stage::inst();
    stage->AddChild(displayObject());
    ApplyContentScaleFactor();
    m_beginListener = stage->onTouchBegin.AddFirst([this](EventContext&) {
        HideTooltips();
        CheckPopups(true);
    });
    m_endListener = stage->onTouchEnd.AddFirst([this](EventContext&) { CheckPopups(false); });
}

// The listeners capture this object, so they come off before it goes; the stage may already be
// gone by then.
void GRoot::OnDestroyObject() {
    NotifyDisposed();
    if (Stage::isInstantiated()) {
        Stage::inst()->onTouchBegin.Remove(m_beginListener);
        Stage::inst()->onTouchEnd.Remove(m_endListener);
    }
    m_popupStack.clear();
    // A default tooltip that is hidden has no parent, so it is disposed here directly.
    if (GObject* t = m_defaultTooltip.get(); t && !t->parent()) t->Dispose();
    GComponent::OnDestroyObject();
}

void GRoot::ApplyContentScaleFactor() {
    // A factor of zero or less counts as 1. A stage of 1920 x 1080 with factor 2 gives a root of
    // 960 x 540 scaled by 2, which covers the stage again.
    const float f = contentScaleFactor > 0.0f ? contentScaleFactor : 1.0f;
    Stage* stage = Stage::inst();
    SetSize(static_cast<float>(stage->stageWidth()) / f, static_cast<float>(stage->stageHeight()) / f);
    SetScale(f, f);
}

void GRoot::ClampIntoRoot(GObject* obj) {
    float x = obj->x(), y = obj->y();
    if (x + obj->width() > width()) x = width() - obj->width();
    if (y + obj->height() > height()) y = height() - obj->height();
    // The clamp to zero comes last, so an object larger than the root keeps its top left corner
    // visible: in a root 800 wide, a width of 300 at x 600 moves to 500, and a width of 1000 ends
    // at 0.
    obj->SetXY(std::max(0.0f, x), std::max(0.0f, y));
}

void GRoot::ShowPopup(GObject* popup, GObject* target) {
    if (!popup || popup == this) return;
    // A popup that is already shown moves to the top instead of being listed twice.
    std::erase_if(m_popupStack, [popup](const Ref<GObject>& r) { return r.get() == popup || !r; });
    AddChild(popup);
    m_popupStack.emplace_back(popup);
    Vector2 at;
    if (target) {
        at = GlobalToLocal(target->LocalToGlobal({0.0f, target->height()}));
    } else {
        at = GlobalToLocal(Stage::inst()->touchPosition());
    }
    popup->SetXY(at.x, at.y);
    ClampIntoRoot(popup);
}

void GRoot::TogglePopup(GObject* popup, GObject* target) {
    for (const Ref<GObject>& r : m_popupStack) {
        if (r.get() == popup) {
            HidePopup(popup);
            return;
        }
    }
    ShowPopup(popup, target);
}

void GRoot::HidePopup(GObject* popup) {
    if (!popup) {
        // The stack is emptied before the children are removed, so code that runs during a removal
        // already sees no popups.
        auto all = std::move(m_popupStack);
        m_popupStack.clear();
        for (const Ref<GObject>& r : all) {
            if (GObject* p = r.get(); p && p->parent() == this) RemoveChild(p);
        }
        return;
    }
    std::erase_if(m_popupStack, [popup](const Ref<GObject>& r) { return r.get() == popup || !r; });
    if (popup->parent() == this) RemoveChild(popup);
}

bool GRoot::hasAnyPopup() const {
    return std::any_of(m_popupStack.begin(), m_popupStack.end(), [](const Ref<GObject>& r) { return r; });
}

std::vector<GObject*> GRoot::popupStack() const {
    std::vector<GObject*> out;
    for (const Ref<GObject>& r : m_popupStack) {
        if (GObject* p = r.get()) out.push_back(p);
    }
    return out;
}

void GRoot::ShowTooltips(const std::string& msg) {
    GObject* win = m_defaultTooltip.get();
    if (!win) {
        // The URL is read only while no default tooltip exists; a later change has no effect until
        // that one is gone.
        if (!tooltipsWinURL.empty()) win = UIPackage::CreateObjectFromURL(tooltipsWinURL);
        if (!win) win = new GTextField();
        m_defaultTooltip = win;
    }
    if (auto* text = dynamic_cast<GTextField*>(win)) {
        text->set_text(msg);
    } else if (auto* c = dynamic_cast<GComponent*>(win)) {
        if (auto* title = dynamic_cast<GTextField*>(c->GetChild("title"))) title->set_text(msg);
    }
    ShowTooltipsWin(win);
}

void GRoot::ShowTooltipsWin(GObject* win) {
    HideTooltips();
    if (!win) return;
    m_tooltip = win;
    const Vector2 at = GlobalToLocal(Stage::inst()->touchPosition());
    AddChild(win);
    win->SetXY(at.x + 10.0f, at.y + 20.0f);
    ClampIntoRoot(win);
}

void GRoot::HideTooltips() {
    GObject* t = m_tooltip.get();
    m_tooltip.reset();
    if (t && t->parent() == this) RemoveChild(t);
}

void GRoot::CheckPopups(bool touchBegin) {
    Stage* stage = Stage::inst();
    const Vector2 pos = stage->touchPosition();
    if (touchBegin) {
        _touchexTime = Time::realtimeSinceStartup();
        _touchexPosition[0] = pos.x;
        _touchexPosition[1] = pos.y;
        return;
    }
    // Both limits are inclusive: a tap that moved by 60 and 80 has a distance of exactly 100 and
    // still passes.
    const float dx = pos.x - _touchexPosition[0];
    const float dy = pos.y - _touchexPosition[1];
    if (Time::realtimeSinceStartup() - _touchexTime > 0.2f ||
        std::sqrt(dx * dx + dy * dy) > static_cast<float>(ToucheEXMaxMoveDistance))
        return;
    _touchexTime = 0.0f;
    _touchexPosition[0] = _touchexPosition[1] = 0.0f;

    GObject* popup = nullptr;
    for (auto it = m_popupStack.rbegin(); it != m_popupStack.rend() && !popup; ++it) popup = it->get();
    if (!popup) return;
    DisplayObject* t = stage->touchTarget();
    if (t && t->parent() && t->parent()->gOwner == popup) {
        if (checkPopupsEX) checkPopupsEX(popup);
        return;
    }
    // Walking up from the touched object, whichever owner comes first decides: the popup means a
    // tap deeper inside it, which is ignored, and the root means a tap outside it, which is
    // reported.
    for (DisplayObject* d = t; d; d = d->parent()) {
        if (d == stage) return;
        if (d->gOwner == this) {
            if (checkPopupsEX) checkPopupsEX(popup);
            return;
        }
        if (d->gOwner == popup) return;
    }
}

}  // namespace engine::gui
