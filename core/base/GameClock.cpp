#include "core/base/GameClock.h"

namespace zirvel {

double GameClock::frameTime = 0.0;

}  // namespace zirvel
