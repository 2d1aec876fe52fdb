#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace zirvel {

// A handler of a string-keyed event. Copies are the same handler (they compare equal); two
// handlers made from separate functions never are. A default-made action is empty.
class EventAction {
public:
    using Function = std::function<void(const std::any&)>;
    EventAction() = default;
    EventAction(Function f) : m_fn(f ? std::make_shared<Function>(std::move(f)) : nullptr) {}

    explicit operator bool() const { return m_fn != nullptr; }
    void operator()(const std::any& obj) const {
        if (m_fn) (*m_fn)(obj);
    }
    friend bool operator==(const EventAction& a, const EventAction& b) { return a.m_fn == b.m_fn; }

private:
    std::shared_ptr<Function> m_fn;
};

// The table of named events, on the root's child "EventManager": handlers registered under a
// text key run in registration order when the key is fired.
class EventManager : public engine::Behaviour {
public:
    static const std::string HitTargetPreview;

    // Adding to a present key appends the handler; an absent key is added (an empty action
    // adds the key with no handler).
    void AddEvent(const std::string& key, const EventAction& action);
    // Removes the last registration of `action`; a key left without handlers is removed.
    void RemoveEvent(const std::string& key, const EventAction& action);
    void RemoveAllEvent();
    // Calls every handler of the key in order; logs "事件是空" for a key without handlers and
    // "不存在key = [key]的事件" for an absent key.
    void ExcuteEvent(const std::string& key, const std::any& obj);

    bool HasEvent(const std::string& key) const { return eventPool.count(key) != 0; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::map<std::string, std::vector<EventAction>> eventPool;
};

}  // namespace zirvel
