#pragma once

#include "engine/base/Geometry.h"

namespace zirvel {

// What the scripts' tutorial guide can point at.
class IGuideable {
public:
    virtual ~IGuideable() = default;
    virtual engine::Rect GetBounds() = 0;
    virtual bool CanGuide() = 0;
};

}  // namespace zirvel
