#pragma once

#include <cstdint>

namespace engine {

// Changes whenever an object is made or destroyed, moves in the hierarchy or among its
// siblings, becomes active or inactive in it, or gains or loses a component. What a component
// gathered from the objects below it (its renderers, say) holds while this stays the same.
uint64_t HierarchyVersion();

namespace detail {
// The scene objects and transforms call this on each such change.
void HierarchyChanged();
}  // namespace detail

}  // namespace engine
