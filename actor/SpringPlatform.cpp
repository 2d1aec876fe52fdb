/*
 * Climbs nested platforms to the outermost one.
 */
#include "actor/SpringPlatform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

SpringPlatform* SpringPlatform::GetPlatform() {
    SpringPlatform* current = this;
    while (engine::Transform* parent = current->transform()->parent()) {
        // Starts at the parent, since a search from the current object would find the same
        // platform again and never end.
        SpringPlatform* outer = parent->gameObject()->GetComponentInParent<SpringPlatform>(true);
        if (!outer) break;
        current = outer;
    }
    return current;
}

}  // namespace zirvel
