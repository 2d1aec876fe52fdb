/*
 * Publishes CoreUtil's view operations to Lua as static functions of "Zirvel.CoreUtil".
 * BindCoreUtilView first binds engine types that appear as arguments, then runs one function per
 * group of operations. Each group opens the same class name and adds its own entries, so a new
 * operation belongs in the group it fits. The entries hold no logic: they forward their arguments
 * to CoreUtil, which does the null checks for the UI operations.
 */
#include "core/facade/CoreUtilViewBindings.h"

#include "core/facade/CoreUtil.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/GTweenBindings.h"
#include "engine/vcam/FreeLook.h"
#include "render/VirtCamFreeLookZoom.h"

namespace zirvel {

namespace {

using engine::lua::Class;
using engine::lua::LuaFunctionRef;
using engine::lua::LuaRef;
using engine::Vector2;
using engine::Vector3;

// True when the state already has a class registered for T. It sees just the bindings made before
// the call, so the result depends on the order in which the binding functions run.
template <class T>
bool Bound(engine::lua::State& s) {
    return engine::lua::detail::ClassOf<T>(s.L()) != nullptr;
}

// The engine classes the operations take, each bound here only when no other binding has
// given it to the scripts already.
void BindArgumentClasses(engine::lua::State& s) {
    // When BindEngineMediaTypes has run first, Animation already exists with a wider set of
    // methods and this block is skipped. Otherwise scripts get this smaller set, in which Play
    // needs a clip name.
    if (!Bound<engine::Animation>(s)) {
        Class<engine::Animation>(s, "Animation")
            .Base<engine::Behaviour>()
            .Field("playAutomatically", &engine::Animation::playAutomatically)
            .Property("isPlaying", [](const engine::Animation& a) { return a.isPlaying(); })
            .Method("IsPlaying", [](const engine::Animation& a, const std::string& name) { return a.IsPlaying(name); })
            .Method("GetClipCount", [](const engine::Animation& a) { return a.GetClipCount(); })
            .Method("Play", [](engine::Animation& a, const std::string& name) { return a.Play(name); })
            .Method("Stop", [](engine::Animation& a) { a.Stop(); });
    }
    // Has no members of its own here; it lets a script hold a button and pass it on, with clicks
    // attached through RegisterButtonClick.
    if (!Bound<engine::ui::Button>(s)) Class<engine::ui::Button>(s, "Button").Base<engine::Behaviour>();
    // This is the value type stored in the table that CoreUtil::Emojies builds; its fields are
    // bound directly, so scripts can read and write them.
    if (!Bound<engine::gui::Emoji>(s)) {
        Class<engine::gui::Emoji>(s, "GuiKit.Emoji")
            .Field("url", &engine::gui::Emoji::url)
            .Field("width", &engine::gui::Emoji::width)
            .Field("height", &engine::gui::Emoji::height);
    }
    // What scripts read and set on the cameras the operations work on.
    Class<engine::Camera>(s, "Camera")
        .Base<engine::Behaviour>()
        .Property("cullingMask", &engine::Camera::cullingMask, &engine::Camera::set_cullingMask)
        .Property("targetTexture", [](const engine::Camera& c) { return c.targetTexture(); },
                  [](engine::Camera& c, engine::RenderTexture* rt) { c.set_targetTexture(rt); })
        .StaticProperty("main", [] { return engine::Camera::main(); });
}

void BindCameraRows(engine::lua::State& s) {
    using engine::AnimationClip;
    using engine::Transform;
    // The strings are the names scripts call, so changing one breaks the scripts that use it,
    // whatever the C++ function is called.
    Class<CoreUtil>(s, "Zirvel.CoreUtil")
        .Static("MoveCamera", [](Transform* cameraTr, Vector3 endLocalPos, float speed) {
            CoreUtil::MoveCamera(cameraTr, endLocalPos, speed);
        })
        .Static("PlayCameraAnimation",
                [](AnimationClip* anim, engine::Camera* camera, LuaRef table, LuaFunctionRef callback,
                   bool hideUI) {
                    // The table and callback references arrive by value and are moved on, so this
                    // wrapper keeps no reference of its own to the Lua objects. PlayAnimation
                    // follows the same pattern but accepts any component in place of the camera.
                    CoreUtil::PlayCameraAnimation(anim, camera, std::move(table), std::move(callback), hideUI);
                })
        .Static("PlayAnimation",
                [](AnimationClip* anim, engine::Component* treasure, LuaRef table, LuaFunctionRef callback,
                   bool hideUI) {
                    CoreUtil::PlayAnimation(anim, treasure, std::move(table), std::move(callback), hideUI);
                })
        .Static("ChangeVirtCamFreeLookYAxis", [](engine::CinemachineFreeLook* c, float v) {
            // The Y axis and Fov entries take the free-look camera itself, while the two Z axis
            // entries further down take a VirtCamFreeLookZoom. A script must pass the matching
            // object for each.
            CoreUtil::ChangeVirtCamFreeLookYAxis(c, v);
        })
        .Static("ChangeVirtCamFreeLookYAxisValue", [](engine::CinemachineFreeLook* c, float v) {
            CoreUtil::ChangeVirtCamFreeLookYAxisValue(c, v);
        })
        .Static("ChangeVirtCamFreeLookFov", [](engine::CinemachineFreeLook* c, float v) {
            CoreUtil::ChangeVirtCamFreeLookFov(c, v);
        })
        .Static("ChangeVirtCamFreeLookZAxis",
                [](VirtCamFreeLookZoom* z, float v) { CoreUtil::ChangeVirtCamFreeLookZAxis(z, v); })
        .Static("ChangeVirtCamFreeLookZAxisValue",
                [](VirtCamFreeLookZoom* z, float v) { CoreUtil::ChangeVirtCamFreeLookZAxisValue(z, v); })
        .Static("ToggleLevelCamera", &CoreUtil::ToggleLevelCamera)
        .Static("RefreshGyro", &CoreUtil::RefreshGyro)
        .Static("ForceStopGyro", &CoreUtil::ForceStopGyro);
}

void BindRenderingRows(engine::lua::State& s) {
    using engine::gui::GGraph;
    // Functions with plain arguments are bound by address, so their script signature follows the
    // C++ declaration: a parameter added to SetScreenResolution, for example, changes what scripts
    // have to pass. Names such as ToggleReflectiong must keep their exact spelling on the script
    // side.
    Class<CoreUtil>(s, "Zirvel.CoreUtil")
        .Static("EnableStencilBlur", [](GGraph* g) { CoreUtil::EnableStencilBlur(g); })
        .Static("PrepareBlurImage", &CoreUtil::PrepareBlurImage)
        .Static("DisableStencilBlur", [](GGraph* g) { CoreUtil::DisableStencilBlur(g); })
        .Static("PrewarmShaders", &CoreUtil::PrewarmShaders)
        .Static("SetScreenResolution", &CoreUtil::SetScreenResolution)
        .Static("ToggleSpringSystem", &CoreUtil::ToggleSpringSystem)
        .Static("ToggleReflectiong", &CoreUtil::ToggleReflectiong)
        .Static("ToggleActorRender", &CoreUtil::ToggleActorRender)
        .Static("ToggleBgRender", &CoreUtil::ToggleBgRender)
        .Static("SetGameObjectLayer",
                [](engine::GameObject* obj, int32_t layer) { CoreUtil::SetGameObjectLayer(obj, layer); });
}

void BindUIRows(engine::lua::State& s) {
    using engine::Transform;
    using engine::gui::GRichTextField;
    using engine::gui::GTextInput;
    // These forward to functions that tolerate a null object: a missing input, text field, tween
    // or button makes the call do nothing, and SetGObj returns null when there is no camera with a
    // target texture. ParseEmojiText and Emojies have no entry in this group; scripts reach them
    // through ShowMsgText and the two text input calls.
    Class<CoreUtil>(s, "Zirvel.CoreUtil")
        .Static("GuiKitPos2WorldPos", &CoreUtil::GuiKitPos2WorldPos)
        .Static("SetGObj", [](Transform* ca) { return CoreUtil::SetGObj(ca); })
        .Static("ShowText", &CoreUtil::ShowText)
        .Static("UnUseText", &CoreUtil::UnUseText)
        .Static("UnUseAllText", &CoreUtil::UnUseAllText)
        .Static("InitTextInputEmoji", [](GTextInput* input) { CoreUtil::InitTextInputEmoji(input); })
        .Static("ShowTextInputEmoji", [](GTextInput* input, const std::string& iconname) {
            CoreUtil::ShowTextInputEmoji(input, iconname);
        })
        .Static("ShowMsgText",
                [](GRichTextField* tf, const std::string& msg) { CoreUtil::ShowMsgText(tf, msg); })
        .Static("ChangeClickEffect", &CoreUtil::ChangeClickEffect)
        .Static("SetModelControl", &CoreUtil::SetModelControl)
        .Static("PlayScreenFx", &CoreUtil::PlayScreenFx)
        .Static("SetGTweenOnStartCB", [](engine::gui::GTweener* gt, LuaFunctionRef cb) {
            CoreUtil::SetGTweenOnStartCB(gt, std::move(cb));
        })
        .Static("RegisterButtonClick", [](engine::ui::Button* button, LuaFunctionRef callback) {
            // Moving the callback hands the one reference on to the listener stored on the button.
            // That listener, not this wrapper, then keeps the Lua function reachable.
            CoreUtil::RegisterButtonClick(button, std::move(callback));
        })
        .Static("FindChild", [](Transform* root, const std::string& childName) {
            // The returned transform goes back to the script as the call's result, so the return
            // is part of the binding's contract.
            return CoreUtil::FindChild(root, childName);
        });
}

void BindTransformRows(engine::lua::State& s) {
    using engine::Transform;
    Class<CoreUtil>(s, "Zirvel.CoreUtil")
        .Static("SetPositionAndRotation",
                [](Transform* source, float px, float py, float pz, float rx, float ry, float rz) {
                    // Takes six separate numbers instead of two vectors, so a script need not
                    // build vector objects for each call. The order is position x, y, z, then
                    // rotation x, y, z.
                    CoreUtil::SetPositionAndRotation(source, px, py, pz, rx, ry, rz);
                })
        .Static("SetPositionAndRotationAndScale", [](Transform* source, float px, float py, float pz, float rx,
                                                     float ry, float rz, float sx, float sy, float sz) {
            // Adds three scale numbers after the six above. With 0, 1, 0, 0, 90, 0, 2, 2, 2 the
            // position is (0, 1, 0), the rotation numbers are (0, 90, 0) and the scale is (2, 2,
            // 2). The arguments are all floats, so the compiler cannot catch two that are swapped.
            CoreUtil::SetPositionAndRotationAndScale(source, px, py, pz, rx, ry, rz, sx, sy, sz);
        });
}

}  // namespace

// Argument classes go first, so the types are known to the state before the functions that take
// them are added. Bindings that should win over the conditional ones must run before this call.
void BindCoreUtilView(engine::lua::State& state) {
    BindArgumentClasses(state);
    BindCameraRows(state);
    BindRenderingRows(state);
    BindUIRows(state);
    BindTransformRows(state);
}

}  // namespace zirvel
