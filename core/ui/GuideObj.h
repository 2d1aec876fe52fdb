#pragma once

#include <string>

#include "core/base/IGuideable.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/canvas/ExecuteEvents.h"

#include "engine/render/Camera.h"

namespace zirvel {

// A target of the scripts' tutorial guide: it reports itself to the script module
// "GuideWrapper" while enabled and calls the script's callback when the player did what the
// guide asked.
class GuideObj : public engine::Behaviour, public IGuideable {
    ZIRVEL_TYPE(GuideObj, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<GuideObj>& t) {
        t.Field("m_name", &GuideObj::m_name).Field("id", &GuideObj::id);
    }

    std::string m_name;
    std::string id;

    // Whether its own object is active.
    bool CanGuide() override;
    // Subclasses say where they are: this one fails with a not-implemented error.
    engine::Rect GetBounds() override;

    void RegistOnComplete(engine::lua::LuaFunctionRef callback) { onComplete = std::move(callback); }
    void RemoveOnComplete() { onComplete = engine::lua::LuaFunctionRef(); }
    void OnComplete();

    void OnEnable() override;
    void OnDisable() override;

    engine::lua::LuaFunctionRef onComplete;
};

// The guide over the on-screen move stick: touching the stick completes it, and every pointer
// event passes on to the stick below so that the overlay swallows nothing.
class JoystickGuide : public GuideObj,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IPointerUpHandler {
    ZIRVEL_TYPE(JoystickGuide, GuideObj)

public:
    static void Describe(engine::TypeBuilder<JoystickGuide>& t) { t.Field("uiCam", &JoystickGuide::uiCam); }

    // The canvas camera; the main camera when not set.
    engine::Ref<engine::Camera> uiCam;

    // Its rectangle in the coordinates of the UI framework's root.
    engine::Rect GetBounds() override;

    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;
};

}  // namespace zirvel
