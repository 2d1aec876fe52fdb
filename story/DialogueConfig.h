#pragma once

#include "engine/assets/ScriptableObject.h"
#include "resources/DialoguePrefabData.h"

namespace zirvel {

// The configuration asset of a dialogue scene. Its contents come with the dialogue
// configuration format; loaders write their placed children into it.
class DialogueConfig : public engine::ScriptableObject {
    ZIRVEL_TYPE(DialogueConfig, engine::ScriptableObject)
};

}  // namespace zirvel
