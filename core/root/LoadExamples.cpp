/*
 * Starts a single-mode load of the named scene and returns without waiting.
 */
#include "core/root/LoadExamples.h"

#include "engine/scene/Scene.h"

namespace zirvel {

void LoadExamples::LoadExample(const std::string& level) {
    engine::SceneManager::LoadSceneAsync(level, engine::LoadSceneMode::Single);
}

}  // namespace zirvel
