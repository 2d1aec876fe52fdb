/*
 * Builds both script folders from the engine's data path on each call, without a trailing slash.
 */
#include "core/base/ZirvelConst.h"

#include "engine/scene/Application.h"

namespace zirvel {

std::string ZirvelConst::GameLuaPath() { return engine::Application::dataPath() + "/GameRes/lua"; }

std::string ZirvelConst::VantrelPath() { return engine::Application::dataPath() + "/Vantrel"; }

}  // namespace zirvel
