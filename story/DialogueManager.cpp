/*
 * Decides whether dialogue and studio-room requests may go ahead, stops a dialogue, and looks up
 * the actors and points of a scene. The loading, current and studio paths are the shared state: an
 * empty path means that nothing is in that state, so the checks treat an empty argument
 * separately. First-person pausing is counted, so that nested pauses and resumes pair up.
 */
#include "story/DialogueManager.h"

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"
#include "story/ActorLoader.h"
#include "story/DialogueConfig.h"
#include "story/EventAreaLoader.h"
#include "story/RootService.h"
#include "story/WaypointLoader.h"

namespace zirvel {

namespace {

void NotAvailable(const char* what) {
    GameDebug::LogWarning(std::string("DialogueManager.") + what + ": the dialogue system is not available yet");
}

}  // namespace

engine::Ref<DialogueManager>& DialogueManager::Slot() {
    static engine::Ref<DialogueManager> instance;
    return instance;
}

DialogueManager* DialogueManager::Current() { return Slot().get(); }

DialogueManager* DialogueManager::Instance() { return AddToRoot(Slot(), "DialogueManager initialized"); }

void DialogueManager::OnDestroy() {
    // Only the instance held in the slot may empty it, so destroying a second one leaves the
    // service reachable.
    if (Slot().get() == this) Slot().reset();
}

std::optional<std::vector<engine::lua::Value>> DialogueManager::CallLua(const std::string& name,
                                                                        const std::vector<engine::lua::Value>& args) {
    return GameRoot::CallLua(name, args);
}

// Open is the default: no answer, an empty answer or one that is not a boolean all give true. Only
// an explicit false from the script closes the function.
bool DialogueManager::IsUsableFunctionOpen(const std::string& key) {
    auto result = CallLua("sequencer.IsUsableFunctionOpen", {engine::lua::Value(key)});
    if (!result || result->empty()) return true;
    const engine::lua::Value& first = result->front();
    // The type is tested before AsBool reads the value, and a wrong type is logged with its key.
    if (first.type() != engine::lua::Value::Type::Boolean) {
        GameDebug::LogError("sequencer.IsUsableFunctionOpen answered no flag for " + key);
        return true;
    }
    return first.AsBool();
}

bool DialogueManager::IsDialoguePlaying(const std::string& path) const {
    // An empty path asks whether any dialogue is loading or current. Without this branch it would
    // equal an empty member below and report a dialogue while idle.
    if (path.empty()) return !m_loadingPath.empty() || !m_currentPath.empty();
    return path == m_currentPath || path == m_loadingPath;
}

// While one path loads, every request is refused. Once loading is over only the current path is:
// with "a" current, "b" passes and "a" does not.
bool DialogueManager::Refuses(const std::string& path) const {
    return path.empty() || !m_loadingPath.empty() || path == m_currentPath;
}

bool DialogueManager::StartDialogueByPath(const std::string& path, bool, std::function<void()>, std::function<void()>) {
    if (Refuses(path)) return false;
    ResourceManager* res = GameRoot::ExistingResources();
    if (!res) return false;
    // The load takes a reference in every case; a configuration that is not used gives it back.
    auto* config = dynamic_cast<DialogueConfig*>(res->LoadSync(path));
    if (!config) {
        GameDebug::LogError(" StartDialogueByPath failed ,load dialogue config null: " + path);
        // A load that gave no usable configuration still took a reference, so it is returned here
        // too.
        res->Unload(path);
        return false;
    }
    res->Unload(path);
    NotAvailable("StartDialogueByPath");
    return false;
}

// The empty test matters because m_studioPath is empty outside a room, and two empty strings would
// match.
bool DialogueManager::InCurrentStudioRoom(const std::string& path) const { return !path.empty() && path == m_studioPath; }

bool DialogueManager::EnterStudioRoom(const std::string& path, std::function<void()> callback, std::function<void()>) {
    if (Refuses(path)) return false;
    // Being in the room already counts as arrival, so the callback runs at once; the result is
    // false as no new entry begins. The refusal test above comes first, so during a load the
    // callback does not run.
    if (InCurrentStudioRoom(path)) {
        if (callback) callback();
        return false;
    }
    NotAvailable("EnterStudioRoom");
    return false;
}

void DialogueManager::ExitStudioRoom(const std::string& path) {
    // Naming another room, or none, leaves the current one in place.
    if (InCurrentStudioRoom(path)) m_studioPath.clear();
}

void DialogueManager::StopDialogue(bool) {
    // Current is used rather than Instance, so stopping does not create a container just to clear
    // it. Passing true makes the clearing treat the player differently from the other actors.
    if (ActorLoader* actors = ActorLoader::Current()) actors->ClearActors(true);
    if (EventAreaLoader* areas = EventAreaLoader::Current()) areas->ClearProps(true);
    StopFirstPersonControl();
    // Once cleared, the same path is no longer refused and can be asked for again.
    m_currentPath.clear();
}

void DialogueManager::PlayConversation(const std::string&, std::function<void()>) { NotAvailable("PlayConversation"); }
void DialogueManager::PlayStudioConversation(const std::string&, std::function<void()>) {
    NotAvailable("PlayStudioConversation");
}

void DialogueManager::PlaySequence(const std::string&, engine::Transform*, engine::Transform*, bool, bool, const std::string&) {
    // Only a dialogue or a studio room with a database plays sequences; neither can be in use.
    if (m_currentPath.empty() && m_studioPath.empty()) return;
    NotAvailable("PlaySequence");
}

void DialogueManager::PlayWhiteAnimator(bool state, std::function<void()>) {
    if (state) NotAvailable("PlayWhiteAnimator");
}

// Actors win over way-points when both have the name. Only direct children of the actor container
// are compared, and a match is returned whether or not it carries an Actor.
engine::Transform* DialogueManager::FindActorOrProp(const std::string& name) const {
    if (ActorLoader* actors = ActorLoader::Current()) {
        for (int i = 0; i < actors->transform()->childCount(); ++i) {
            engine::Transform* child = actors->transform()->GetChild(i);
            if (child->name() == name) return child;
        }
    }
    if (WaypointLoader* points = WaypointLoader::Current()) return points->FindWaypoint(name);
    return nullptr;
}

Actor* DialogueManager::FindStudioActor() const { return nullptr; }  // no studio room can be in use

void DialogueManager::StartFirstPersonControl(engine::Transform*) { NotAvailable("StartFirstPersonControl"); }
void DialogueManager::SetFirstPersonControlPos(engine::Vector3, engine::Quaternion) {
    NotAvailable("SetFirstPersonControlPos");
}
void DialogueManager::SetFirstPersonControlToPoint(const std::string&) { NotAvailable("SetFirstPersonControlToPoint"); }
void DialogueManager::StopFirstPersonControl() {}  // no walk can be running
void DialogueManager::SwitchFirstPersonCamera(bool) { NotAvailable("SwitchFirstPersonCamera"); }

// Counts nested pauses: after two pauses, the first resume leaves the move stick hidden and the
// second shows it. Camera control stays shown throughout.
void DialogueManager::PauseFirstPersonControl() {
    ++m_pauseCount;
    m_moveStickShown = false;
    m_cameraControlShown = true;
}

void DialogueManager::ResumeFirstPersonControl() {
    --m_pauseCount;
    if (m_pauseCount <= 0) {
        // A resume without a pause would leave -1, and the next pause would then bring the count
        // only to 0. Resetting keeps the pairs in step.
        m_pauseCount = 0;
        m_moveStickShown = true;
        m_cameraControlShown = true;
    }
}

}  // namespace zirvel
