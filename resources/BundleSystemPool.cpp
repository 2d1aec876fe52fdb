/*
 * Logs a repeated release out of line, keeping the logging header out of the templates.
 */
#include "resources/BundleSystemPool.h"

#include "core/base/GameDebug.h"

namespace zirvel::BundleSystem::detail {

void LogDoubleRelease() { GameDebug::LogError("Internal error. Trying to destroy object that is already released to pool."); }

}  // namespace zirvel::BundleSystem::detail
