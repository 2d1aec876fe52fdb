#pragma once

namespace zirvel {

// The game's clock: seconds since the game root's stopwatch started, taken once per frame by
// the root (0 until its first frame and after an engine reset). It stamps every log line, so it
// sits below everything that logs; the root advances it.
class GameClock {
public:
    static double frameTime;
};

}  // namespace zirvel
