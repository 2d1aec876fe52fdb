#pragma once

#include <string>

#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

// A package as the scripts hold it: by id, so that a removed package is noticed rather than
// reached through a dangling pointer.
struct ScriptPackage {
    std::string id;
    UIPackage* get() const { return UIPackage::GetById(id); }
};

}  // namespace engine::gui
