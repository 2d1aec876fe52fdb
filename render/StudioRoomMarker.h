#pragma once

namespace engine {
class Transform;
}

namespace zirvel {

// What marks a studio room for the render side: the scene subsystem's room component carries
// it, so shadows can tell they are inside a room without knowing the room.
class StudioRoomMarker {
public:
    virtual ~StudioRoomMarker() = default;
    // Whether the transform or one of its ancestors carries a marker.
    static bool IsInside(const engine::Transform* transform);
};

}  // namespace zirvel
