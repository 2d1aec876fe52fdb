#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Object;
class Texture;
class Material;
}  // namespace engine

namespace zirvel {

// Switches scripts use while measuring performance (render quality, texture resolution, actor
// visibility) and asset checks that all pass. The render and story subsystems, which sit above
// this one, fill the two reaches when their types register.
class ExamPerformance {
public:
    static inline std::function<void(int level)> setRenderQuality;
    // The story actor loader's object, made on first use.
    static inline std::function<engine::GameObject*()> actorLoaderObject;

    static void UpdateQualitySettings(int level);
    static void UpdateTextureQuality(int quality);
    static void HideActors(bool toggle);
    static void HideShadowObjs(bool) {}
    static void ExamLightsInScene() {}
    static void ExamCamerasInScene() {}
    static void ClearDefaultMeaterials(engine::GameObject*) {}
    static bool ExamLightmapTex(const engine::Texture* texture);
    static bool ExamTexture(const engine::Texture*, std::string& message) {
        message.clear();
        return true;
    }
    static bool ExamMaterial(const engine::Material*, std::string& message) {
        message.clear();
        return true;
    }
    static bool ExamAsset(const engine::Object*) { return true; }
    static bool BoneBindingContainPhysicsBone(std::string_view bonePath);
    static bool CheckFemaleAnimation(const engine::Object*, int) { return true; }
};

}  // namespace zirvel
