#pragma once

#include "engine/ui/canvas/Graphic.h"

namespace zirvel {

// An invisible touch area: a graphic that draws nothing but still catches ray casts.
class Empty4Raycast : public engine::ui::Graphic {
protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace zirvel
