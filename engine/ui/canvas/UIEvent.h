#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

// Listeners of a UI event (a click, a changed value). Invoke calls the listeners present when
// it starts, in the order they were added; one removed meanwhile is not called.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        int id = ++m_nextId;
        m_listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

    void Invoke(Args... args) {
        std::vector<Entry> snapshot = m_listeners;
        for (const Entry& e : snapshot) {
            bool present = false;
            for (const Entry& live : m_listeners) present = present || live.id == e.id;
            if (present && *e.fn) (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;  // shared so that a listener removed while it runs lives on
    };
    std::vector<Entry> m_listeners;
    int m_nextId = 0;
};

}  // namespace engine::ui
