#pragma once

#include <string>
#include <vector>

#include "engine/base/Vector.h"
#include "engine/render/Lighting.h"
#include "engine/scene/Behaviour.h"
#include "resources/ObjectPool.h"

namespace zirvel {

// The texture paths of one lightmap slot; each may be empty.
struct LightmapAssetInfo {
    std::string farPath;
    std::string nearPath;
    std::string shadowMask;
};

enum class LightingmapLoadingStage { FAR = 0, NEAR = 1, SHADOWMASK = 2 };

// The baked lightmaps of one level, part map or streamed building, as one block of the engine's
// global lightmap list. A record appends its block at the end of the list and takes out exactly
// that block again; the blocks of other records never move, so every renderer that added a
// record's offset to its baked index keeps sampling its own lightmap.
class LevelLightMap : public PoolableObject {
public:
    // Loads every slot synchronously and appends the block; a record that still holds a block
    // clears it first.
    void OnInit(const std::vector<LightmapAssetInfo>& infos);
    int LightmapIndexOffset() const { return levelLightmapIndexOffset; }
    // Takes the block out of the global list and releases the textures; a second call does
    // nothing.
    void Clear();

    void OnGetObject() override;
    void OnReturnObject() override { Clear(); }

    bool holdsBlock() const { return m_holdsBlock; }

    std::vector<LightmapAssetInfo> lightingmapAssetInfos;
    int levelLightmapIndexOffset = 0;
    int currentLightmapIndex = 0;
    std::vector<engine::Ref<engine::Texture2D>> lightmapFar;
    std::vector<engine::Ref<engine::Texture2D>> lightmapNear;
    std::vector<engine::Ref<engine::Texture2D>> lightmapShadowMask;

private:
    void LoadStage(LightingmapLoadingStage stage);
    bool m_holdsBlock = false;
    // The paths this record loaded (and so must release), in load order.
    std::vector<std::string> m_loaded;
};

// The baked lightmap index and scale-offset of the mesh renderer on the same object; the level
// that owns the lightmaps gives the offset of its block.
class PrefabLightmapData : public engine::Behaviour {
    ZIRVEL_TYPE(PrefabLightmapData, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<PrefabLightmapData>& t) {
        t.Field("lightmapIndex", &PrefabLightmapData::lightmapIndex)
            .Field("lightmapScaleOffset", &PrefabLightmapData::lightmapScaleOffset)
            .Field("lightMapOffset", &PrefabLightmapData::lightMapOffset);
    }

    void Start() override { Apply(); }
    void SetLightmapOffset(int offset);

    int lightmapIndex = -1;
    engine::Vector4 lightmapScaleOffset;
    int lightMapOffset = 0;

private:
    void Apply();
};

}  // namespace zirvel
