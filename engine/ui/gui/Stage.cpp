/*
 * Owns the single UI stage and its camera, and turns each frame's touches or left mouse button
 * into events on the display tree. A hook in the input phase fits the camera to the screen and
 * then, while the engine component is active, runs HandleInput, which passes each pointer to the
 * begin, move and end steps. Each step hit-tests the point, raises the stage's own listener and
 * then bubbles through the owning objects. Listeners may change the tree, so raw node pointers are
 * cleared by OnNodeRemoved and objects are held in Ref handles that are read again after calls.
 */
#include "engine/ui/gui/Stage.h"

#include <utility>

#include <algorithm>
#include <memory>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/GComponent.h"

namespace engine::gui {

namespace detail {
void DisposeAllObjects();
}

namespace {

// Owned here and deleted only by TearDown (engine reset or shutdown): a static owner would
// destroy the stage at exit, after the objects that call back into it.
Stage*& Instance() {
    static Stage* stage = nullptr;
    return stage;
}

Ref<Camera>& MainCamera() {
    static Ref<Camera> camera;
    return camera;
}

// The objects first (they leave the stage as they go), then the stage with its scene object.
void TearDown() {
    detail::DisposeAllObjects();
    // The pointer is cleared before the destructor runs, so code reached from there sees no stage
    // instead of one half destroyed.
    delete std::exchange(Instance(), nullptr);
    MainCamera().reset();
}

void EnsureWiring() {
    // The flag outlives TearDown, so a stage created again later adds no second hook, which would
    // run the input twice a frame.
    static bool wired = false;
    if (wired) return;
    wired = true;
    Engine::AddHook(
        EnginePhase::Input,
        [] {
            // Looked up on each run because the hook stays registered while stages come and go.
            Stage* s = Instance();
            if (s) s->UpdateCamera();
            StageEngine* e = s ? s->engineComponent() : nullptr;
            if (e && e->isActiveAndEnabled()) s->HandleInput();
        },
        0, HookLifetime::Permanent);
    Engine::AddResetHandler(&TearDown);
    Engine::AddShutdownHandler(&TearDown);
}

enum Kind { kBegin, kMove, kEnd, kClick };

}  // namespace

Camera* StageCamera::main() { return MainCamera().get(); }

void StageCamera::OnEnable() {
    if (auto* cam = gameObject()->GetComponent<Camera>()) MainCamera() = cam;
}

Stage* Stage::inst() {
    if (!Instance()) Instantiate();
    return Instance();
}

bool Stage::isInstantiated() { return Instance() != nullptr; }

void Stage::Instantiate() {
    if (Instance()) return;
    EnsureWiring();
    // The pointer is set only once the constructor returns, so nothing the constructor calls may
    // use inst(): it would start building another stage.
    Instance() = new Stage();
}

Stage::Stage() {
    name = "Stage";
    GameObject* go = GameObject::Create("Stage");
    GameObject::DontDestroyOnLoad(go);
    go->AddComponent<StageEngine>();
    m_gameObject = go;
    GameObject* camGo = GameObject::Create("Stage Camera", go->transform());
    auto* cam = camGo->AddComponent<Camera>();
    cam->set_orthographic(true);
    // The camera sits at z 0, the same plane as the UI, so the near plane must be negative for the
    // UI to fall inside the view.
    cam->set_nearClipPlane(-30.0f);
    cam->set_farClipPlane(30.0f);
    cam->set_depth(1.0f);
    camGo->AddComponent<StageCamera>();
    // Set here so that UpdateCamera below finds the camera without depending on when OnEnable
    // runs.
    MainCamera() = cam;
    UpdateCamera();
}

void Stage::UpdateCamera() {
    Camera* cam = MainCamera().get();
    if (!cam) return;
    const float w = static_cast<float>(stageWidth()), h = static_cast<float>(stageHeight());
    // The orthographic size is half the visible height. On a 1280 x 720 screen it is 360 with the
    // centre at (640, -360), so the view spans world y from 0 down to -720.
    cam->set_orthographicSize(h / 2.0f);
    cam->transform()->set_position({w / 2.0f, -h / 2.0f, 0.0f});
}

Vector3 Stage::StageToWorld(Vector2 stage) const { return {stage.x, -stage.y, 0.0f}; }

Stage::~Stage() {
    // The handle is empty if the scene object was destroyed first; otherwise the camera object,
    // its child, goes with it.
    if (GameObject* go = m_gameObject.get()) Object::DestroyImmediate(go);
}

int Stage::stageWidth() const { return Screen::width(); }
int Stage::stageHeight() const { return Screen::height(); }

StageEngine* Stage::engineComponent() const {
    GameObject* go = m_gameObject.get();
    return go ? go->GetComponent<StageEngine>() : nullptr;
}

DisplayObject* Stage::HitTest(Vector2 local) {
    DisplayObject* hit = Container::HitTest(local);
    return hit ? hit : this;
}

// HitTest returns the stage itself for a bare point, so a non-null target is not enough to mean a
// UI node.
bool Stage::isTouchOnUI() const { return m_touchTarget && m_touchTarget != this; }

Vector2 Stage::ScreenToStage(Vector2 screen) const {
    return {screen.x, static_cast<float>(stageHeight()) - screen.y};
}

Vector2 Stage::StageToScreen(Vector2 stage) const {
    return {stage.x, static_cast<float>(stageHeight()) - stage.y};
}

Stage::TouchInfo* Stage::FindTouch(int id) {
    // The pointer is into m_touches and is invalid once an entry is added or erased, so callers
    // look it up again after running listeners.
    for (TouchInfo& t : m_touches) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void Stage::OnNodeRemoved(const DisplayObject* node) {
    // The touch record itself stays until TouchEnd; with its node cleared, later moves and the end
    // no longer bubble.
    if (m_touchTarget == node) m_touchTarget = nullptr;
    for (TouchInfo& t : m_touches) {
        if (t.beginTarget == node) t.beginTarget = nullptr;
    }
}

void Stage::Bubble(DisplayObject* target, int kind, const InputEvent& input, DisplayObject* initiator) {
    // From the owner of the node up through the parents; a node's owner is found on the node
    // or its nearest ancestor that has one.
    GObject* owner = nullptr;
    for (DisplayObject* d = target; d && !owner; d = d->parent()) owner = d->gOwner;
    // The route is fixed before the first call, so reparenting during a listener does not change
    // it, while objects destroyed on the way read as null and are skipped.
    std::vector<Ref<GObject>> chain;
    for (GObject* o = owner; o; o = o->parent()) chain.emplace_back(o);
    EventContext context;
    context.initiator = initiator;
    context.inputEvent = input;
    for (const Ref<GObject>& ref : chain) {
        GObject* o = ref.get();
        if (!o) continue;
        context.sender = o;
        EventListener& l = kind == kBegin ? o->onTouchBegin : kind == kMove ? o->onTouchMove
                                        : kind == kEnd  ? o->onTouchEnd
                                                        : o->onClick;
        l.Call(context);
        if (context.stopped) break;
    }
}

InputEvent Stage::RaiseStageEvent(EventListener& listener, int touchId, Vector2 pos) {
    const InputEvent input{pos.x, pos.y, touchId};
    EventContext context;
    context.initiator = m_touchTarget;
    context.inputEvent = input;
    listener.Call(context);
    return input;
}

// Listeners may dispose nodes or start other touches: after each call the target and the
// touch record are read again (a destroyed node clears itself from both).
void Stage::TouchBegin(int touchId, Vector2 pos) {
    m_touchPosition = pos;
    DisplayObject* hit = HitTest(pos);
    m_touchTarget = hit;
    TouchInfo* t = FindTouch(touchId);
    // A begin for an id that is still recorded reuses its entry, which keeps ids unique in the
    // list.
    if (!t) {
        m_touches.push_back({touchId, pos, nullptr, {}});
        t = &m_touches.back();
    }
    t->position = pos;
    t->beginTarget = hit;
    GObject* owner = nullptr;
    for (DisplayObject* d = hit; d && !owner; d = d->parent()) owner = d->gOwner;
    // Stays null when no node on the path has an owner; the touch then bubbles no move or end and
    // cannot click.
    t->beginOwner = owner;
    const InputEvent input = RaiseStageEvent(onTouchBegin, touchId, pos);
    if (m_touchTarget && m_touchTarget != this) Bubble(m_touchTarget, kBegin, input, m_touchTarget);
}

void Stage::TouchMove(int touchId, Vector2 pos) {
    m_touchPosition = pos;
    m_touchTarget = HitTest(pos);
    if (TouchInfo* t = FindTouch(touchId)) t->position = pos;
    const InputEvent input = RaiseStageEvent(onTouchMove, touchId, pos);
    TouchInfo* t = FindTouch(touchId);
    // Moves go to the node the touch began on even after the finger has left it; the initiator
    // tells which node is under it now.
    if (t && t->beginTarget && t->beginOwner) Bubble(t->beginTarget, kMove, input, m_touchTarget);
}

void Stage::TouchEnd(int touchId, Vector2 pos) {
    m_touchPosition = pos;
    m_touchTarget = HitTest(pos);
    const InputEvent input = RaiseStageEvent(onTouchEnd, touchId, pos);
    TouchInfo* t = FindTouch(touchId);
    if (t && t->beginTarget && t->beginOwner) Bubble(t->beginTarget, kEnd, input, m_touchTarget);
    // The end listeners may have changed the list or destroyed the owner, so the record is read
    // again before deciding on a click.
    t = FindTouch(touchId);
    DisplayObject* begin = t && t->beginOwner ? t->beginTarget : nullptr;
    DisplayObject* hit = m_touchTarget;
    // A click: the touch ends inside the object that listens for it, the nearest one above
    // the node it began on; a button is clicked when released on any part of it.
    if (begin && hit) {
        GObject* listener = nullptr;
        // Pressing a button's label and releasing on its icon clicks: the climb from the label
        // stops at the button, the first object with an onClick listener, and the icon lies inside
        // it. Releasing outside the button gives no click.
        for (DisplayObject* d = begin; d && !listener; d = d->parent()) listener = d->gOwner;
        while (listener && listener->onClick.isEmpty()) listener = listener->parent();
        DisplayObject* area = listener ? listener->displayObject() : nullptr;
        if (area && (hit == area || (area->isContainer() && static_cast<Container*>(area)->IsAncestorOf(hit))))
            Bubble(area, kClick, input, hit);
    }
    // Erased by id and only now, since the click test needs the record and listeners may have
    // shifted the entries.
    std::erase_if(m_touches, [touchId](const TouchInfo& i) { return i.id == touchId; });
}

void Stage::HandleInput() {
    const auto& touches = Input::touches();
    // Any touch in the frame, even a stationary one, means the mouse and hover are not processed.
    if (!touches.empty()) {
        for (const Touch& t : touches) {
            const Vector2 p = ScreenToStage(t.position);
            switch (t.phase) {
                case TouchPhase::Began: TouchBegin(t.fingerId, p); break;
                case TouchPhase::Moved: TouchMove(t.fingerId, p); break;
                case TouchPhase::Stationary: break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled: TouchEnd(t.fingerId, p); break;
            }
        }
        return;
    }
    if (!Input::mousePresent()) return;
    const Vector3 m = Input::mousePosition();
    const Vector2 p = ScreenToStage({m.x, m.y});
    if (Input::GetMouseButtonDown(0)) {
        // Remembered so that moves and releases count only after a press seen here. The mouse uses
        // touch id 0.
        m_mouseDown = true;
        TouchBegin(0, p);
    } else if (m_mouseDown && Input::GetMouseButtonUp(0)) {
        m_mouseDown = false;
        TouchEnd(0, p);
    } else if (m_mouseDown && (p.x != m_touchPosition.x || p.y != m_touchPosition.y)) {
        TouchMove(0, p);
    }
    // Runs after the press or release, so it hit-tests the tree as those listeners left it.
    Hover(p);
}

void Stage::Hover(Vector2 pos) {
    DisplayObject* hit = HitTest(pos);
    GObject* owner = nullptr;
    for (DisplayObject* d = hit; d && !owner; d = d->parent()) owner = d->gOwner;
    std::vector<Ref<Object>> now;
    for (GObject* o = owner; o; o = o->parent()) now.emplace_back(o);
    auto holds = [](const std::vector<Ref<Object>>& list, const Object* o) {
        return std::any_of(list.begin(), list.end(), [o](const Ref<Object>& r) { return r.get() == o; });
    };
    // Listeners may change the tree: each object is read through its handle when its turn comes.
    const std::vector<Ref<Object>> before = std::move(m_hovered);
    // Stored before any listener runs, so a nested call compares against the new list. Moving from
    // A to its sibling B inside P turns {A, P} into {B, P}: A hears roll out, B roll over, and P
    // nothing.
    m_hovered = now;
    EventContext context;
    context.initiator = hit;
    context.inputEvent = InputEvent{pos.x, pos.y, 0};
    for (const Ref<Object>& r : before) {
        // The cast is valid because only GObjects are ever put in these lists.
        auto* o = static_cast<GObject*>(r.get());
        if (!o || holds(now, o)) continue;
        context.sender = o;
        o->onRollOut.Call(context);
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        auto* o = static_cast<GObject*>(it->get());
        if (!o || holds(before, o)) continue;
        context.sender = o;
        o->onRollOver.Call(context);
    }
}

}  // namespace engine::gui
