#pragma once

#include <vector>

#include "engine/base/Object.h"

namespace zirvel {

// Base of configuration assets that hold a list of entries; the entries come from the asset's
// data.
template <class T>
class ConfigListBase : public engine::Object {
public:
    std::vector<T> configList;
};

}  // namespace zirvel
