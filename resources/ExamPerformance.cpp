/*
 * Passes measuring switches on to the engine or to hooks that other subsystems fill, and answers
 * asset checks from texture size and bone names. An unset hook turns its switch into a no-op.
 */
#include "resources/ExamPerformance.h"

#include "core/base/ZirvelConst.h"
#include "engine/assets/Texture.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

void ExamPerformance::UpdateQualitySettings(int level) {
    if (engine::Application::isPlaying() && setRenderQuality) setRenderQuality(level);
}

void ExamPerformance::UpdateTextureQuality(int quality) { engine::QualitySettings::set_globalTextureMipmapLimit(quality); }

void ExamPerformance::HideActors(bool toggle) {
    if (!actorLoaderObject) return;
    if (engine::GameObject* go = actorLoaderObject()) go->SetActive(toggle);
}

bool ExamPerformance::ExamLightmapTex(const engine::Texture* texture) {
    // Both sides count: 1024 by 1024 passes, 1025 by 512 does not, and neither does a null
    // texture.
    return texture && texture->width() <= 1024 && texture->height() <= 1024;
}

bool ExamPerformance::BoneBindingContainPhysicsBone(std::string_view bonePath) {
    auto any = [&](const auto& names) {
        for (std::string_view n : names)
            if (bonePath.find(n) != std::string_view::npos) return true;
        return false;
    };
    return any(ZirvelConst::Head_Bone) || any(ZirvelConst::Hand_Bone) || any(ZirvelConst::Body_Bone);
}

}  // namespace zirvel
