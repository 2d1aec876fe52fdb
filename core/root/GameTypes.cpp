#include "core/root/GameTypes.h"

#include "core/lua/LuaTypes.h"
#include "core/ui/UITypes.h"
#include "story/StoryTypes.h"

namespace zirvel {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each subsystem registers the ones below it first.
    RegisterStoryTypes();
    RegisterLuaTypes();
    RegisterUITypes();
}

}  // namespace zirvel
