/*
 * Maps indices 0 to 3 to x, y, z and w, with the const read going through the mutable overload.
 */
#include "engine/ui/gui/TweenValue.h"

namespace engine::gui {

float& TweenValue::operator[](int i) {
    switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return engine::detail::BadVectorIndex("TweenValue", i);
    }
}

float TweenValue::operator[](int i) const { return const_cast<TweenValue&>(*this)[i]; }

}  // namespace engine::gui
