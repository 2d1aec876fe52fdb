#pragma once

#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/gui/DisplayObject.h"
#include "engine/ui/gui/EventListener.h"

#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
}  // namespace engine

namespace engine::gui {

// The engine component that drives the stage: while it is enabled, the stage reads the
// frame's touches (or the mouse) from Input at the start of each frame.
class StageEngine : public Behaviour {};

// The camera the UI is seen through: an orthographic engine camera on the stage's "Stage
// Camera" object, one stage pixel per world unit. A stage point (x, y) lies at world (x, -y, 0);
// the camera is centred on the screen's rectangle there and follows the screen's size.
class StageCamera : public Behaviour {
public:
    static Camera* main();
    void OnEnable() override;
};

// The top of the display tree, as large as the screen. Stage coordinates have their origin at
// the top left with y down; the screen's are bottom left with y up.
class Stage : public Container {
public:
    static Stage* inst();
    static bool isInstantiated();
    // Creates the stage with its scene objects ("Stage" with the StageEngine, "Stage Camera"
    // with the camera); they survive scene loads.
    static void Instantiate();

    ~Stage() override;

    int stageWidth() const;
    int stageHeight() const;
    GameObject* gameObject() const { return m_gameObject.get(); }
    StageEngine* engineComponent() const;

    // Where the touch being followed is (the last one to begin, move or end).
    Vector2 touchPosition() const { return m_touchPosition; }
    // The node under that touch when it was last seen, null when none.
    DisplayObject* touchTarget() const { return m_touchTarget; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    // Whether the stage holds the touch: the finger is on a UI node rather than on the bare
    // stage (touch-driven scene controls leave such touches alone).
    bool isTouchOnUI() const;

    // Raised for every touch, whatever lies under it; sender is null, initiator the target.
    EventListener onTouchBegin;
    EventListener onTouchMove;
    EventListener onTouchEnd;

    // Screen point (pixels, bottom left) to stage point and back.
    Vector2 ScreenToStage(Vector2 screen) const;
    Vector2 StageToScreen(Vector2 stage) const;

    // Where a stage point lies in the world the stage camera sees.
    Vector3 StageToWorld(Vector2 stage) const;
    // Fits the stage camera to the screen (each frame, before the input).
    void UpdateCamera();

    // Runs the frame's input: touches from Input (or the left mouse button when there are
    // none). Called from the input phase while the engine component is enabled.
    void HandleInput();
    // The same steps for one touch (fingerId; stage coordinates), for the input handling and
    // for tests.
    void TouchBegin(int touchId, Vector2 stagePos);
    void TouchMove(int touchId, Vector2 stagePos);
    void TouchEnd(int touchId, Vector2 stagePos);
    // The mouse pointer is at `stagePos`: objects it has left hear roll out (inner first), then
    // those it has come onto hear roll over (outer first). The input handling calls it each
    // frame the mouse is present.
    void Hover(Vector2 stagePos);

    // The stage itself catches every point its children do not.
    DisplayObject* HitTest(Vector2 local) override;

    // Forgets a node that is going away (the touch target of a removed node).
    void OnNodeRemoved(const DisplayObject* node);

private:
    Stage();
    struct TouchInfo {
        int id;
        Vector2 position;
        DisplayObject* beginTarget;  // the node the touch began on (receives move and end)
        Ref<Object> beginOwner;      // its owner, to tell whether it is still there
    };
    TouchInfo* FindTouch(int id);
    // Calls a stage listener for the touch at `pos` (its target already found).
    InputEvent RaiseStageEvent(EventListener& listener, int touchId, Vector2 pos);
    void Bubble(DisplayObject* target, int kind, const InputEvent& input, DisplayObject* beginTarget);

    Ref<GameObject> m_gameObject;
    Vector2 m_touchPosition;
    DisplayObject* m_touchTarget = nullptr;
    std::vector<TouchInfo> m_touches;
    bool m_mouseDown = false;
    std::vector<Ref<Object>> m_hovered;  // the objects under the mouse pointer, inner first
};

}  // namespace engine::gui
