/*
 * Registers the dialogue component type with the type registry, using a function-local flag to
 * skip repeated calls.
 */
#include "engine/dialogue/DialogueTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/dialogue/InputDeviceManager.h"

namespace engine {

void RegisterDialogueTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get().Register<dialogue::InputDeviceManager>();
}

}  // namespace engine
