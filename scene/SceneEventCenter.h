#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

enum class SceneEvents { OnInDoor = 0, OnOutDoor = 1, Count = 2 };

// A trigger area of a map that tells the scene events when the player walks in or out.
class MapEventArea : public engine::Behaviour {
    ZIRVEL_TYPE(MapEventArea, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<MapEventArea>& t) { t.Field("areaName", &MapEventArea::areaName); }

    std::string areaName;
    SceneEvents onEnterArea = SceneEvents::OnInDoor;
    SceneEvents onExitArea = SceneEvents::OnOutDoor;
    bool isPlayerIn = false;

    // A disabled area counts the player as outside, without an event.
    void OnDisable() override { isPlayerIn = false; }
};

// The process-wide hub of map-area events: one listener list per event.
class SceneEventCenter {
public:
    // A listener: an operation of an object. Two handlers are the same when they name the same
    // object and operation.
    class Handler {
    public:
        template <class T>
        Handler(T* target, void (T::*method)(MapEventArea*))
            : m_target(target), m_type(typeid(T)), m_call([target, method](MapEventArea* a) { (target->*method)(a); }) {
            static_assert(sizeof(method) <= sizeof(m_method));
            std::memcpy(m_method, &method, sizeof(method));
        }
        bool operator==(const Handler& o) const {
            return m_target == o.m_target && m_type == o.m_type && std::memcmp(m_method, o.m_method, sizeof(m_method)) == 0;
        }
        void operator()(MapEventArea* area) const { m_call(area); }

    private:
        const void* m_target;
        std::type_index m_type;
        unsigned char m_method[2 * sizeof(void*)] = {};
        std::function<void(MapEventArea*)> m_call;
    };

    // Made on first use; a new engine run starts with an empty one.
    static SceneEventCenter* Instance();

    // An event without a list (Count, or any other value) is ignored here and below.
    void RegisterEvent(SceneEvents event, const Handler& handler);
    void UnRegisterEvent(SceneEvents event, const Handler& handler);
    void TriggerEvent(SceneEvents event, MapEventArea* area);
    void RemoveAllEvents();
    size_t ListenerCount(SceneEvents event) const;

private:
    SceneEventCenter();
    std::vector<Handler>* Listeners(SceneEvents event);

    std::vector<Handler> onInDoor;
    std::vector<Handler> onOutDoor;
    std::map<SceneEvents, std::vector<Handler>*> handlesDic;
};

}  // namespace zirvel
