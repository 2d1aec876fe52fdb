#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actor/IComponent.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"
#include "resources/BuildAsset.h"

namespace engine {
class Collider;
}

namespace zirvel {

enum class ColliderType : int32_t { BOX = 0, CAPSULE = 1, SPHERE = 2 };

// One touchable body part: a collider on a bone and the part id scripts are told.
struct TouchAreaConfig {
    engine::Vector3 center{0, 0, 0};
    ColliderType type = ColliderType::BOX;
    float height = 0.0f;
    float width = 0.0f;
    float radius = 0.0f;
    engine::Vector3 size{0, 0, 0};
    int32_t direction = 0;
    std::string boneName;
    int32_t partID = 0;

    TouchAreaConfig() = default;
    // The area of an existing collider (content tools).
    TouchAreaConfig(engine::Collider* area, int32_t partID);
};

// The touchable parts of one body type.
class TouchReactionAreaConfigItem : public BuildAsset {
    ZIRVEL_TYPE(TouchReactionAreaConfigItem, BuildAsset)

public:
    static void Describe(engine::TypeBuilder<TouchReactionAreaConfigItem>& t) {
        t.Field("configs", &TouchReactionAreaConfigItem::configs);
    }
    std::vector<TouchAreaConfig> configs;
};

// Loads the touch areas of the actor's body type and puts their colliders on its bones once
// the skeleton is there. The colliders go again when touch is switched off, when the actor
// goes back to its pool and when the component ends; a load that arrives after any of those
// is released without effect.
class TouchAreaCom : public IComponent {
public:
    void OnEnable() override;
    void InPool() override;
    void OnDestroy() override;

    void LoadItemAndSetUp();
    void AttachTouchArea();
    int GetPartIDWithBoneName(const std::string& boneName) const;
    int GetPartIdByBoneName(const std::string& boneName) const { return GetPartIDWithBoneName(boneName); }

    // "{root}/touchareaconfig/{gender}.asset".
    static std::string ConfigPath(int32_t gender);

    engine::Ref<TouchReactionAreaConfigItem> m_Item;
    std::string path;
    // The colliders this component added.
    std::vector<engine::Ref<engine::Collider>> colliders;

private:
    // Removes the colliders, releases the configuration and outdates pending loads.
    void Release();
    // Replaced on every release; pending loads and skeleton waits hold it weakly.
    std::shared_ptr<char> m_generation = std::make_shared<char>();
    // The path the resource manager holds a reference of (loaded, not yet released).
    std::string m_heldPath;
    bool m_loading = false;
};

}  // namespace zirvel
