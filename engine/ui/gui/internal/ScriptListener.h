#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/gui/EventListener.h"

namespace engine::lua {
class State;
}

namespace engine::gui {

// One event as the scripts hold it ("obj.onClick", "Stage.onTouchBegin"): it finds the listener
// each time it is used, and does nothing once its owner is gone.
struct ScriptListener {
    std::function<EventListener*()> resolve;
    std::string type;
    EventListener* get() const { return resolve ? resolve() : nullptr; }
};

// The listener `member` of a UI object, as long as the object lives.
template <class C>
ScriptListener ListenerOf(const C& owner, EventListener C::*member, std::string type) {
    Ref<C> ref(const_cast<C*>(&owner));
    return ScriptListener{[ref, member]() -> EventListener* {
                              C* o = ref.get();
                              return o ? &(o->*member) : nullptr;
                          },
                          std::move(type)};
}

// The listener `member` of a plain object the scripts share, as long as it lives.
template <class C>
ScriptListener ListenerOfShared(const std::shared_ptr<C>& owner, EventListener C::*member, std::string type) {
    std::weak_ptr<C> weak = owner;
    return ScriptListener{[weak, member]() -> EventListener* {
                              std::shared_ptr<C> o = weak.lock();
                              return o ? &(o.get()->*member) : nullptr;
                          },
                          std::move(type)};
}

// The script classes "InputEvent", "EventContext" and "EventListener".
void BindListeners(lua::State& s);

}  // namespace engine::gui
