/*
 * Sets the full-screen size from the first entry of the screen's resolution list on waking; an
 * empty list logs a warning and leaves the screen unchanged, since front() needs an entry.
 */
#include "core/base/ResolutionController.h"

#include "core/base/GameDebug.h"
#include "engine/scene/Screen.h"

namespace zirvel {

void ResolutionController::Awake() {
    auto list = engine::Screen::resolutions();
    if (list.empty()) {
        GameDebug::LogWarning("ResolutionController: the screen lists no resolution");
        return;
    }
    engine::Screen::SetResolution(list.front().width, list.front().height, true);
}

}  // namespace zirvel
