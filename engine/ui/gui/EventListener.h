#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Vector.h"

namespace engine::lua {
class LuaDelegate;
}

namespace engine::gui {

class DisplayObject;
class GObject;

// The touch or mouse input behind an event, in stage coordinates (origin top left, y down).
struct InputEvent {
    float x = 0.0f;
    float y = 0.0f;
    int touchId = -1;
    Vector2 position() const { return {x, y}; }
};

// What a listener receives: the object that raised the event and the input behind it.
struct EventContext {
    GObject* sender = nullptr;
    DisplayObject* initiator = nullptr;  // the display object under the finger
    InputEvent inputEvent;
    bool stopped = false;  // set by a listener to end the bubbling
    void StopPropagation() { stopped = true; }
};

// A list of callbacks. Callbacks added while the list is being called run from the next call;
// a callback removed while the list is being called (by an earlier callback, or by the list's
// owner going away) is not called again, not even in the call that is running.
class EventListener {
public:
    using Callback = std::function<void(EventContext&)>;

    EventListener() = default;
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    ~EventListener() { Clear(); }

    // Returns an id for Remove.
    int Add(Callback callback) {
        m_items.push_back(std::make_shared<Item>(Item{++m_nextId, std::move(callback)}));
        return m_nextId;
    }
    // A callback made from something the caller finds it by again (`key`), and the script
    // delegate it calls when there is one.
    int Add(Callback callback, const void* key, std::shared_ptr<lua::LuaDelegate> delegate = {}) {
        m_items.push_back(std::make_shared<Item>(Item{++m_nextId, std::move(callback), false, key, std::move(delegate)}));
        return m_nextId;
    }
    // Removes the callbacks for which match(key, delegate) holds.
    template <class P>
    void RemoveIf(P match) {
        std::erase_if(m_items, [&](const std::shared_ptr<Item>& i) {
            if (!match(i->key, i->delegate.get())) return false;
            i->removed = true;
            return true;
        });
    }
    // Adds in front of the others.
    int AddFirst(Callback callback) {
        m_items.insert(m_items.begin(), std::make_shared<Item>(Item{++m_nextId, std::move(callback)}));
        return m_nextId;
    }
    void Remove(int id) {
        std::erase_if(m_items, [id](const std::shared_ptr<Item>& i) {
            if (i->id != id) return false;
            i->removed = true;
            return true;
        });
    }
    void Clear() {
        for (const auto& i : m_items) i->removed = true;
        m_items.clear();
    }
    bool isEmpty() const { return m_items.empty(); }
    size_t count() const { return m_items.size(); }

    // The list may be changed, or destroyed with its owner, by a callback it calls: it runs
    // over a snapshot and reads only the snapshot's items.
    void Call(EventContext& context) const {
        if (m_items.empty()) return;
        const std::vector<std::shared_ptr<Item>> items = m_items;
        for (const auto& i : items) {
            if (!i->removed) i->callback(context);
        }
    }

private:
    struct Item {
        int id;
        Callback callback;
        bool removed = false;
        const void* key = nullptr;
        std::shared_ptr<lua::LuaDelegate> delegate;
    };
    std::vector<std::shared_ptr<Item>> m_items;
    int m_nextId = 0;
};

}  // namespace engine::gui
