/*
 * Walks from the given transform up through its parents until one carries the component; a null
 * transform gives false.
 */
#include "scene/MapStudioRoom.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

bool MapStudioRoom::IsTransformInStudio(const engine::Transform* transform) {
    for (const engine::Transform* t = transform; t; t = t->parent()) {
        if (t->gameObject()->GetComponent<MapStudioRoom>()) return true;
    }
    return false;
}

}  // namespace zirvel
