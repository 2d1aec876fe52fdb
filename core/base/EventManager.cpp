/*
 * Keeps a map from text key to an ordered list of handlers; adding, removing and firing all work
 * on it, and both Awake and OnDestroy empty it.
 */
#include "core/base/EventManager.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/base/Format.h"

namespace zirvel {

const std::string EventManager::HitTargetPreview = "HitTargetPreview";

void EventManager::Awake() { eventPool.clear(); }

void EventManager::OnDestroy() { RemoveAllEvent(); }

void EventManager::AddEvent(const std::string& key, const EventAction& action) {
    // The lookup creates the key before the action is tested, which is how an empty action still
    // adds its key.
    std::vector<EventAction>& handlers = eventPool[key];
    if (action) handlers.push_back(action);
}

void EventManager::RemoveEvent(const std::string& key, const EventAction& action) {
    auto it = eventPool.find(key);
    if (it == eventPool.end()) return;
    std::vector<EventAction>& handlers = it->second;
    auto last = std::find(handlers.rbegin(), handlers.rend(), action);
    // base() of the following reverse iterator points at the found element itself. With handlers
    // A, B, A, removing A erases the third.
    if (last != handlers.rend()) handlers.erase(std::next(last).base());
    if (handlers.empty()) eventPool.erase(it);
}

void EventManager::RemoveAllEvent() { eventPool.clear(); }

void EventManager::ExcuteEvent(const std::string& key, const std::any& obj) {
    auto it = eventPool.find(key);
    if (it == eventPool.end()) {
        engine::Debug::LogError(engine::Format("不存在key = [{0}]的事件", key));
        return;
    }
    if (it->second.empty()) {
        engine::Debug::LogError("事件是空");
        return;
    }
    // The handlers as they were when fired: one may add or remove handlers while it runs.
    const std::vector<EventAction> handlers = it->second;
    for (const EventAction& h : handlers) h(obj);
}

}  // namespace zirvel
