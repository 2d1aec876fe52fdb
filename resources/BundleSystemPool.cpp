#include "resources/BundleSystemPool.h"

#include "core/GameDebug.h"

namespace zirvel::BundleSystem::detail {

void LogDoubleRelease() { GameDebug::LogError("Internal error. Trying to destroy object that is already released to pool."); }

}  // namespace zirvel::BundleSystem::detail
