#pragma once

#include <memory>

#include "engine/base/Color.h"
#include "engine/ui/gui/GObject.h"
#include "engine/ui/gui/NTexture.h"

namespace engine::gui {

// An image item of a package: a region of an atlas.
class GImage : public GObject {
public:
    GImage() : GObject(ObjectType::Image, std::make_unique<DisplayObject>()) {}

    const std::shared_ptr<NTexture>& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<NTexture> texture) { m_texture = std::move(texture); }
    Color color() const { return m_color; }
    void set_color(Color c) { m_color = c; }

private:
    std::shared_ptr<NTexture> m_texture;
    Color m_color{1, 1, 1, 1};
};

}  // namespace engine::gui
