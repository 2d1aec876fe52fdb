/*
 * Hands four component classes to the engine's type registry; another stand-alone component of
 * this base needs its own Register line here.
 */
#include "core/base/BaseTypes.h"

#include "core/base/CommandExecutor.h"
#include "core/base/KeepAliveMarker.h"
#include "core/base/ResolutionController.h"
#include "core/base/StripGameObjectFromBuild.h"
#include "engine/assets/TypeRegistry.h"

namespace zirvel {

void RegisterBaseTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<KeepAliveMarker>();
    r.Register<ResolutionController>();
    r.Register<CommandExecutor>();
    r.Register<StripGameObjectFromBuild>();
}

}  // namespace zirvel
