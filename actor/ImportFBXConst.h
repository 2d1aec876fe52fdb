#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "actor/AppearanceData.h"

namespace zirvel {

// How actor assets are named and where they lie; the import pipeline and the appearance
// component's path rules share this layout.
class ImportFBXConst {
public:
    static constexpr std::string_view NPCFolderRoot = "npc/";
    static constexpr std::string_view CharacterFolderRoot = "actor";
    static constexpr std::string_view CharacterFBXRoot = "Assets/AssetBundle/res/character/fbx/";
    static constexpr std::string_view CharacterMatFolder = "material";
    static constexpr std::string_view CharacterTexFolder = "texture";
    static constexpr std::string_view CharacterSkeletonRootFolder = "skeleton";
    static constexpr std::string_view CharacterSkinFolder = "part";
    static constexpr std::string_view CharacterHandheldItemFolder = "attach";
    static constexpr std::string_view CharacterBackAttachItemFolder = "backAttach";
    static constexpr std::string_view PropItemRoot = "prop";
    static constexpr std::string_view ScenePropItemRoot = "sceneprop";
    static constexpr std::string_view AttachItemName = "attach";
    static constexpr std::string_view BoneRootName = "Bip001";
    static constexpr std::string_view skeletonName = "skeleton";
    static constexpr std::string_view AnimatorControllerPath = "Assets\\GameRes\\animator";

    // gender * 10^7 + role * 10^6 + part type * 10^4 + part id.
    static int32_t GenerateSkinID(int32_t gender, int32_t partType, int32_t partID, int32_t roleID) {
        return gender * 10000000 + roleID * 1000000 + partType * 10000 + partID;
    }
    static int32_t GetGender(int32_t id) { return (id / 10000000) % 10; }
    static int32_t GetRoleIndex(int32_t id) { return (id / 1000000) % 10; }
    static int32_t GetPartIndex(int32_t id) { return id / 10000 - (id / 1000000) * 100; }
    static int32_t GetPartID(int32_t id) { return id % 10000; }
    static bool IsNpc(int32_t gender) { return gender > 2; }

    // The level-of-detail folder suffix: "_L", "_L2" or nothing.
    static std::string_view LodSuffix(AppearanceLevel lod);

    static std::string GetSkinName(int32_t skinID);
    // The part folder of the skin id at that level, then `fileName`; null for a part type that
    // names no part.
    static std::optional<std::string> GetSkinPath(int32_t skinID, std::string_view fileName, AppearanceLevel lod);
    static std::string GetSkeletonPath(int32_t id, std::string_view fileName);
    static std::optional<std::string> GetMaterialPath(int32_t id, std::string_view fileName, AppearanceLevel lod);
    static std::optional<std::string> GetTexturePath(int32_t id, std::string_view fileName, AppearanceLevel lod);
    static std::string GetSkeletonName(int32_t id, int32_t index);
    static std::string GetAttachItemPath(std::string_view fileName, std::string_view foldName);
    // "{id}_AttachConfig.asset". The attachment loader reads "{id}__AttachConfig.asset" (two
    // underscores); this is the import pipeline's name and the two differ.
    static std::string GetAttachConfigPath(int32_t id);
    static std::string GetAttachItemName(int32_t index);
    static std::string GetPropItemPath(std::string_view fileName);
    static std::string GetScenePropItemPath(std::string_view fileName);
};

}  // namespace zirvel
