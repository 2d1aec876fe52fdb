#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"

namespace zirvel {

// Markers that a component class derives from to tell the code-stripping routine what to
// remove:
//   class DebugPanel : public engine::Behaviour, public EditorOnlyComponentAttribute { ... };
// The component is destroyed when code is stripped.
struct EditorOnlyComponentAttribute {
    virtual ~EditorOnlyComponentAttribute() = default;
};
// The component's whole scene object is destroyed when code is stripped.
struct EditorOnlyGameObjectAttribute {
    virtual ~EditorOnlyGameObjectAttribute() = default;
};
// The component is destroyed when code is stripped for a build that is not a development build.
struct DevelopmentOnlyComponentAttribute {
    virtual ~DevelopmentOnlyComponentAttribute() = default;
};

// Whether the component's class carries the marker.
template <class Marker>
bool HasMarker(const engine::Component* component) {
    return dynamic_cast<const Marker*>(component) != nullptr;
}

// Marks its scene object for removal by the build tools; no behaviour of its own.
class StripGameObjectFromBuild : public engine::Behaviour {
    ZIRVEL_TYPE(StripGameObjectFromBuild, engine::Behaviour)
};

}  // namespace zirvel
