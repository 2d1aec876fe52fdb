#pragma once

#include <vector>

namespace engine {

// One display mode the screen supports.
struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

// SleepTimeout values for Screen::set_sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// The (headless) display: its size and density are settings that cameras and UI read.
// Defaults: 1920 x 1080 pixels, full screen, 320 dpi, system sleep setting.
class Screen {
public:
    static int width();
    static int height();
    static void set_width(int width);
    static void set_height(int height);
    // Sizes below 1 pixel are refused with an error.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    // The supported display modes; until a list is set, one entry of the current size.
    static std::vector<Resolution> resolutions();
    // Entries smaller than 1 x 1 pixel are dropped with an error.
    static void set_resolutions(std::vector<Resolution> list);
    static float dpi();
    static void set_dpi(float dpi);
    static int sleepTimeout();
    static void set_sleepTimeout(int timeout);

    static void Reset();
};

}  // namespace engine
