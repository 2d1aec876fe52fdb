/*
 * Finds out whether a transform is in a studio room by casting each component on it and its
 * ancestors to the marker; null gives false.
 */
#include "render/StudioRoomMarker.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

bool StudioRoomMarker::IsInside(const engine::Transform* transform) {
    for (const engine::Transform* t = transform; t; t = t->parent()) {
        for (engine::Component* c : t->gameObject()->GetComponents<engine::Component>())
            if (dynamic_cast<StudioRoomMarker*>(c)) return true;
    }
    return false;
}

}  // namespace zirvel
