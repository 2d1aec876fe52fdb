#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Vector.h"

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

// A list of callbacks. Callbacks added or removed while the list is being called take effect
// from the next call.
class EventListener {
public:
    using Callback = std::function<void(EventContext&)>;

    // Returns an id for Remove.
    int Add(Callback callback) {
        m_items.push_back({++m_nextId, std::move(callback)});
        return m_nextId;
    }
    // Adds in front of the others.
    int AddFirst(Callback callback) {
        m_items.insert(m_items.begin(), Item{++m_nextId, std::move(callback)});
        return m_nextId;
    }
    void Remove(int id) {
        std::erase_if(m_items, [id](const Item& i) { return i.id == id; });
    }
    void Clear() { m_items.clear(); }
    bool isEmpty() const { return m_items.empty(); }
    size_t count() const { return m_items.size(); }

    void Call(EventContext& context) const {
        const std::vector<Item> items = m_items;  // a callback may change the list
        for (const Item& i : items) i.callback(context);
    }

private:
    struct Item {
        int id;
        Callback callback;
    };
    std::vector<Item> m_items;
    int m_nextId = 0;
};

}  // namespace engine::gui
