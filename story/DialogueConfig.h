#pragma once

#include "engine/assets/ScriptableObject.h"

namespace zirvel {

// The record of one placed object template in a dialogue configuration. Its fields come with
// the dialogue configuration format.
struct DialoguePrefabData {};

// The configuration asset of a dialogue scene. Its contents come with the dialogue
// configuration format; loaders write their placed children into it.
class DialogueConfig : public engine::ScriptableObject {
    ZIRVEL_TYPE(DialogueConfig, engine::ScriptableObject)
};

}  // namespace zirvel
