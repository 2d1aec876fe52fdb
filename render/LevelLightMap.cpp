/*
 * Loads a level's baked lightmaps and keeps them as one contiguous block in the engine's global
 * list. OnInit loads the three kinds of texture into parallel arrays, notes the list's length as
 * the block's offset and appends one entry per slot; Clear undoes this and releases the loaded
 * paths. PrefabLightmapData adds that offset to a renderer's baked index, so the offset has to
 * stay valid for as long as the block is held.
 */
#include "render/LevelLightMap.h"

#include "core/base/GameRoot.h"
#include "engine/base/Debug.h"
#include "engine/render/Renderer.h"
#include "resources/ResourceManager.h"

namespace zirvel {

void LevelLightMap::OnGetObject() {
    levelLightmapIndexOffset = 0;
    currentLightmapIndex = 0;
    lightingmapAssetInfos.clear();
}

void LevelLightMap::LoadStage(LightingmapLoadingStage stage) {
    ResourceManager* res = GameRoot::ExistingResources();
    auto& into = stage == LightingmapLoadingStage::FAR    ? lightmapFar
                 : stage == LightingmapLoadingStage::NEAR ? lightmapNear
                                                          : lightmapShadowMask;
    for (const LightmapAssetInfo& info : lightingmapAssetInfos) {
        const std::string& path = stage == LightingmapLoadingStage::FAR    ? info.farPath
                                  : stage == LightingmapLoadingStage::NEAR ? info.nearPath
                                                                           : info.shadowMask;
        engine::Texture2D* texture = nullptr;
        if (!path.empty()) {
            if (res) {
                // Noted before the result is known, so a load that yields no texture is still
                // matched by an Unload in Clear. A path used by two slots is noted twice.
                m_loaded.push_back(path);
                texture = dynamic_cast<engine::Texture2D*>(res->LoadSync(path));
            }
            if (!texture) engine::Debug::LogError(path);
        }
        // A null is added for an empty path or a failed load, because OnInit reads the three
        // arrays by the same slot index.
        into.emplace_back(texture);
    }
}

void LevelLightMap::OnInit(const std::vector<LightmapAssetInfo>& infos) {
    // Must come before the infos are replaced: Clear walks the old ones to find which paths to
    // release.
    Clear();
    lightingmapAssetInfos = infos;
    LoadStage(LightingmapLoadingStage::FAR);
    LoadStage(LightingmapLoadingStage::NEAR);
    LoadStage(LightingmapLoadingStage::SHADOWMASK);
    currentLightmapIndex = static_cast<int>(lightingmapAssetInfos.size());

    std::vector<engine::LightmapData> list = engine::LightmapSettings::lightmaps();
    // The length before appending is the index of the block's first entry. With 5 entries in the
    // list and 3 slots, the block takes 5 to 7, and a baked index of 1 becomes 6.
    levelLightmapIndexOffset = static_cast<int>(list.size());
    for (int i = 0; i < currentLightmapIndex; ++i) {
        engine::LightmapData entry;
        entry.lightmapColor = lightmapFar[static_cast<size_t>(i)];
        entry.lightmapDir = lightmapNear[static_cast<size_t>(i)];
        entry.shadowMask = lightmapShadowMask[static_cast<size_t>(i)];
        list.push_back(std::move(entry));
    }
    engine::LightmapSettings::set_lightmaps(std::move(list));
    m_holdsBlock = true;
}

void LevelLightMap::Clear() {
    if (!m_holdsBlock) return;
    m_holdsBlock = false;
    std::vector<engine::LightmapData> list = engine::LightmapSettings::lightmaps();
    const int o = levelLightmapIndexOffset;
    const int c = currentLightmapIndex;
    const int n = static_cast<int>(list.size());
    // With offset 5 and 3 slots, a list of 10 has two later entries, so 5 to 7 are only blanked; a
    // list of 8 ends with this block, so they are erased.
    if (o + c < n) {
        // Other blocks follow: this one becomes empty entries, so theirs keep their indices.
        for (int i = o; i < o + c; ++i) list[static_cast<size_t>(i)] = engine::LightmapData{};
    } else {
        // Goes from the back, so an erase does not shift the entries still to be removed.
        for (int i = o + c - 1; i >= o; --i) {
            if (i >= static_cast<int>(list.size())) break;
            list.erase(list.begin() + i);
        }
    }
    engine::LightmapSettings::set_lightmaps(std::move(list));
    lightmapFar.clear();
    lightmapNear.clear();
    lightmapShadowMask.clear();
    currentLightmapIndex = 0;
    // Far, near and shadow mask per slot; every path that was loaded is released once.
    if (ResourceManager* res = GameRoot::ExistingResources()) {
        for (const LightmapAssetInfo& info : lightingmapAssetInfos)
            for (const std::string* path : {&info.farPath, &info.nearPath, &info.shadowMask}) {
                if (path->empty()) continue;
                // Takes out one note per slot that used the path, so a path loaded for two slots
                // is unloaded twice.
                auto it = std::find(m_loaded.begin(), m_loaded.end(), *path);
                if (it == m_loaded.end()) continue;
                m_loaded.erase(it);
                res->Unload(*path);
            }
    }
    m_loaded.clear();
}

void PrefabLightmapData::SetLightmapOffset(int offset) {
    if (offset == lightMapOffset) return;
    lightMapOffset = offset;
    Apply();
}

// Works from the stored baked index, not from the renderer's current one, so repeated calls do not
// add up: a baked 2 gives 7 with offset 5, then 10 with offset 8.
void PrefabLightmapData::Apply() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    // A baked index below 0 means no lightmap: it stays so whatever the block's offset.
    renderer->set_lightmapIndex(lightmapIndex < 0 ? lightmapIndex : lightmapIndex + lightMapOffset);
    renderer->set_lightmapScaleOffset(lightmapScaleOffset);
}

}  // namespace zirvel
