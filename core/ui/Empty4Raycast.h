#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/canvas/Graphic.h"

namespace zirvel {

// An invisible touch area: a graphic that draws nothing but still catches ray casts.
class Empty4Raycast : public engine::ui::Graphic {
    ZIRVEL_TYPE(Empty4Raycast, engine::ui::Graphic)

public:
    static void Describe(engine::TypeBuilder<Empty4Raycast>&) {}

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace zirvel
