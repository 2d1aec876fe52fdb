/*
 * Keeps the display settings in one global struct that the accessors read and write directly, with
 * no real display behind them. Sizes pass through ValidSize before they are stored, and Reset
 * restores the defaults by assigning a fresh struct.
 */
#include "engine/scene/Screen.h"

#include "engine/base/Debug.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    bool fullScreen = true;
    float dpi = 320.0f;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool resolutionsSet = false;
    std::vector<Resolution> resolutions;
};
ScreenState g_screen;

bool ValidSize(int width, int height) {
    // A refused size is logged here, so callers just skip the change and the old values stay.
    if (width >= 1 && height >= 1) return true;
    Debug::LogError("Screen size must be at least 1 x 1 pixels.");
    return false;
}
}  // namespace

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }
void Screen::set_width(int width) {
    if (ValidSize(width, g_screen.height)) g_screen.width = width;
}
void Screen::set_height(int height) {
    if (ValidSize(g_screen.width, height)) g_screen.height = height;
}
void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (!ValidSize(width, height)) return;
    g_screen.width = width;
    g_screen.height = height;
    g_screen.fullScreen = fullScreen;
}
bool Screen::fullScreen() { return g_screen.fullScreen; }
std::vector<Resolution> Screen::resolutions() {
    // Tested by flag rather than by an empty list: a list that was set but has no entries left is
    // returned empty, without falling back to the current size.
    if (!g_screen.resolutionsSet) return {Resolution{g_screen.width, g_screen.height}};
    return g_screen.resolutions;
}
void Screen::set_resolutions(std::vector<Resolution> list) {
    // ValidSize logs as it tests, so each dropped entry gives its own error.
    std::erase_if(list, [](const Resolution& r) { return !ValidSize(r.width, r.height); });
    g_screen.resolutions = std::move(list);
    g_screen.resolutionsSet = true;
}
float Screen::dpi() { return g_screen.dpi; }
void Screen::set_dpi(float dpi) { g_screen.dpi = dpi; }
int Screen::sleepTimeout() { return g_screen.sleepTimeout; }
void Screen::set_sleepTimeout(int timeout) { g_screen.sleepTimeout = timeout; }
void Screen::Reset() { g_screen = ScreenState{}; }

}  // namespace engine
