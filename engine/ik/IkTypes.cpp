/*
 * Registers the look-at solver with the type registry, skipping calls after the first.
 */
#include "engine/ik/IkTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ik/LookAtIK.h"

namespace engine {

void RegisterIkTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get().Register<LookAtIK>();
}

}  // namespace engine
