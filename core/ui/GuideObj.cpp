/*
 * Announces guide targets to the scripts as they are enabled and disabled, and gives the move
 * stick's overlay its rectangle in UI coordinates. Pointer events that reach the overlay are
 * handed on to a handler further up the hierarchy. Completion is tied to dragging: a press alone
 * is only passed on, while each drag event first runs the registered callback.
 */
#include "core/ui/GuideObj.h"

#include <stdexcept>

#include "core/root/GameZirvel.h"
#include "core/lua/LuaManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/EventData.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/gui/GRoot.h"

namespace zirvel {

namespace {

void CallGuideModule(const char* function, std::vector<engine::lua::Value> args) {
    GameZirvel* root = GameZirvel::existing();
    LuaManager* lua = root ? root->luaManager.get() : nullptr;
    if (lua) lua->CallFunction(function, args);
}

// Passes the event to the nearest ancestor above `self` that handles its kind.
template <class H>
void PassOn(engine::Component* self, engine::ui::PointerEventData& data, void (H::*fn)(engine::ui::PointerEventData&)) {
    // The search starts at the parent because starting at this object would find its own handler
    // again and recurse.
    engine::Transform* parent = self->transform()->parent();
    if (!parent) return;
    engine::ui::ExecuteEvents::ExecuteHierarchy<H>(parent->gameObject(), data, fn);
}

}  // namespace

bool GuideObj::CanGuide() { return gameObject()->activeSelf(); }

engine::Rect GuideObj::GetBounds() { throw std::logic_error("The method or operation is not implemented."); }

void GuideObj::OnComplete() {
    if (!onComplete.empty()) onComplete.Call();
}

void GuideObj::OnEnable() { CallGuideModule("GuideWrapper.ReportGuideObj", {engine::lua::Value(this), id, m_name}); }

// Removal names the target by id and m_name alone, so both must still hold the values that
// OnEnable reported.
void GuideObj::OnDisable() { CallGuideModule("GuideWrapper.RemoveGuideObj", {id, m_name}); }

engine::Rect JoystickGuide::GetBounds() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return engine::Rect();
    engine::Camera* cam = uiCam ? uiCam.get() : engine::Camera::main();
    // The transform's position is the pivot point, not a corner.
    engine::Vector2 screen = engine::ui::RectTransformUtility::WorldToScreenPoint(cam, transform()->position());
    // Screen points grow upwards, the UI framework's downwards.
    engine::Vector2 local(screen.x, static_cast<float>(engine::Screen::height()) - screen.y);
    // Without a UI root the point stays in flipped screen pixels.
    if (engine::gui::GRoot::isInstantiated()) local = engine::gui::GRoot::inst()->GlobalToLocal(local);
    engine::Rect r = rect->rect();
    engine::Vector2 pivot = rect->pivot();
    // Steps back from the pivot to the corner: a 200 by 100 rectangle with pivot (0.5, 0.5) at
    // (400, 300) starts at (300, 250).
    return engine::Rect(local.x - pivot.x * r.width, local.y - pivot.y * r.height, r.width, r.height);
}

void JoystickGuide::OnPointerDown(engine::ui::PointerEventData& data) {
    PassOn<engine::ui::IPointerDownHandler>(this, data, &engine::ui::IPointerDownHandler::OnPointerDown);
}

void JoystickGuide::OnDrag(engine::ui::PointerEventData& data) {
    OnComplete();
    PassOn<engine::ui::IDragHandler>(this, data, &engine::ui::IDragHandler::OnDrag);
}

void JoystickGuide::OnPointerUp(engine::ui::PointerEventData& data) {
    PassOn<engine::ui::IPointerUpHandler>(this, data, &engine::ui::IPointerUpHandler::OnPointerUp);
}

}  // namespace zirvel
