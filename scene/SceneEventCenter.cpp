/*
 * Keeps the listeners of the two door events and calls them in registration order when an event is
 * triggered. Registering, removing, triggering and counting find their list through handlesDic,
 * whose entries point at the two member vectors, so an event without an entry does nothing or
 * counts as zero. The one instance is built on demand and dropped by the engine's reset handler,
 * so a pointer from Instance() must not be kept across a reset.
 */
#include "scene/SceneEventCenter.h"

#include <algorithm>
#include <memory>

#include "engine/scene/Engine.h"

namespace zirvel {

SceneEventCenter::SceneEventCenter() {
    handlesDic[SceneEvents::OnInDoor] = &onInDoor;
    handlesDic[SceneEvents::OnOutDoor] = &onOutDoor;
}

SceneEventCenter* SceneEventCenter::Instance() {
    static std::unique_ptr<SceneEventCenter> instance;
    // A static initialiser runs once per process, so the reset handler is added once however often
    // the instance is made anew.
    static const bool registered = (engine::Engine::AddResetHandler([] { instance.reset(); }), true);
    (void)registered;
    if (!instance) instance.reset(new SceneEventCenter());
    return instance.get();
}

std::vector<SceneEventCenter::Handler>* SceneEventCenter::Listeners(SceneEvents event) {
    auto it = handlesDic.find(event);
    return it == handlesDic.end() ? nullptr : it->second;
}

void SceneEventCenter::RegisterEvent(SceneEvents event, const Handler& handler) {
    if (auto* list = Listeners(event)) list->push_back(handler);
}

void SceneEventCenter::UnRegisterEvent(SceneEvents event, const Handler& handler) {
    auto* list = Listeners(event);
    if (!list) return;
    // The most recent registration goes first, as a listener list removes it.
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
        if (*it == handler) {
            // A reverse iterator's base() lies one past its element, hence the std::next: in [A,
            // B, A] the match is index 2 and exactly that entry goes.
            list->erase(std::next(it).base());
            return;
        }
    }
}

void SceneEventCenter::TriggerEvent(SceneEvents event, MapEventArea* area) {
    auto* list = Listeners(event);
    if (!list) return;
    // Listeners may unregister while they are called.
    std::vector<Handler> now = *list;
    // A handler removed during this round is still called from the copy, and one added now waits
    // for the next trigger.
    for (const Handler& h : now) h(area);
}

void SceneEventCenter::RemoveAllEvents() {
    onInDoor.clear();
    onOutDoor.clear();
}

size_t SceneEventCenter::ListenerCount(SceneEvents event) const {
    auto it = handlesDic.find(event);
    return it == handlesDic.end() ? 0 : it->second->size();
}

}  // namespace zirvel
