/*
 * Stops typing through the base class, then restores saved vertices on request.
 */
#include "core/ui/ExTypingEffect.h"

namespace zirvel {

void ExTypingEffect::Cancel(bool needReset) {
    TypingEffect::Cancel();
    if (needReset && textField() && hasSavedVertices()) RestoreSavedVertices();
}

}  // namespace zirvel
