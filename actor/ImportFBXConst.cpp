/*
 * Builds the names and resource paths of actor assets from packed skin ids and file names. The id
 * getters in the header split an id into gender, part type and part id, and the skin methods turn
 * those numbers into folder and file names. GetSkinPath is the base of the material and texture
 * paths, so a part type without a name makes all three return null. The methods only join text:
 * they keep no state and do not check that a file exists.
 */
#include "actor/ImportFBXConst.h"

#include "core/base/GameDebug.h"
#include "core/base/ZirvelConst.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"

namespace zirvel {

namespace {
std::string Res() { return std::string(ZirvelConst::GameResPath); }
}  // namespace

// A level other than Low and Low2 gets an empty suffix, so its parts lie in the folder named after
// the part alone.
std::string_view ImportFBXConst::LodSuffix(AppearanceLevel lod) {
    switch (lod) {
        case AppearanceLevel::Low: return "_L";
        case AppearanceLevel::Low2: return "_L2";
        default: return "";
    }
}

// For id 10030012 the getters give gender 1, part type 3 and part id 12, so the name ends in
// "_012". D3 pads to at least three digits; a part id above 999 prints in full. An unknown gender
// or part leaves its place empty but keeps the underscores.
std::string ImportFBXConst::GetSkinName(int32_t skinID) {
    const char* gender = GenderName(GetGender(skinID));
    const char* part = PartTypeName(GetPartIndex(skinID));
    return engine::Format("{0}_{1}_{2:D3}", gender ? gender : "", part ? part : "", GetPartID(skinID));
}

std::optional<std::string> ImportFBXConst::GetSkinPath(int32_t skinID, std::string_view fileName, AppearanceLevel lod) {
    std::string path = Res() + "/" + std::string(CharacterFolderRoot) + "/" + std::string(CharacterSkinFolder) + "/";
    // An unknown gender only leaves out its folder, while an unknown part type below ends the call
    // with null.
    if (const char* gender = GenderName(GetGender(skinID))) path += std::string(gender) + "/";
    int32_t partIndex = GetPartIndex(skinID);
    const char* part = PartTypeName(partIndex);
    if (!part) {
        if (GameDebug::isDebugBuild())
            engine::Debug::LogError(engine::Format("Error[ImportFBXConst]>>>>>>错误额部位ID : {0} (GetSkinPath)", partIndex));
        return std::nullopt;
    }
    path += part;
    // The suffix belongs to the part folder, not to the file: a Low part lies in "<part>_L/".
    path += LodSuffix(lod);
    path += "/";
    // With an empty file name the result is the folder with its closing slash, which
    // GetMaterialPath and GetTexturePath rely on when they append their subfolder.
    if (!fileName.empty()) path += fileName;
    return path;
}

// The id is not used: skeletons of every gender and role share one folder.
std::string ImportFBXConst::GetSkeletonPath(int32_t, std::string_view fileName) {
    return Res() + "/" + std::string(CharacterFolderRoot) + "/" + std::string(CharacterSkeletonRootFolder) + "/" +
           std::string(fileName);
}

std::optional<std::string> ImportFBXConst::GetMaterialPath(int32_t id, std::string_view fileName, AppearanceLevel lod) {
    auto folder = GetSkinPath(id, "", lod);
    if (!folder) return std::nullopt;
    return *folder + std::string(CharacterMatFolder) + "/" + std::string(fileName);
}

std::optional<std::string> ImportFBXConst::GetTexturePath(int32_t id, std::string_view fileName, AppearanceLevel lod) {
    auto folder = GetSkinPath(id, "", lod);
    if (!folder) return std::nullopt;
    return *folder + std::string(CharacterTexFolder) + "/" + std::string(fileName);
}

// Only the gender digit of the id counts here; the number in the name comes from `index`, so index
// 1 gives "<gender>_skeleton_001.prefab". The extension is included because GetSkeletonPath adds
// none.
std::string ImportFBXConst::GetSkeletonName(int32_t id, int32_t index) {
    const char* gender = GenderName(GetGender(id));
    return engine::Format("{0}_{1}_{2:D3}.prefab", gender ? gender : "", skeletonName, index);
}

std::string ImportFBXConst::GetAttachItemPath(std::string_view fileName, std::string_view foldName) {
    return Res() + "/" + std::string(CharacterFolderRoot) + "/" + std::string(foldName) + "/" + std::string(fileName);
}

std::string ImportFBXConst::GetAttachConfigPath(int32_t id) {
    return Res() + "/" + std::string(ZirvelConst::ActorAttachConfigPath) + "/" + std::to_string(id) + "__AttachConfig.asset";
}

std::string ImportFBXConst::GetAttachItemName(int32_t index) { return engine::Format("{0}_{1}", AttachItemName, index); }

std::string ImportFBXConst::GetPropItemPath(std::string_view fileName) {
    return engine::Format("{0}/{1}/{2}", ZirvelConst::GameResPath, PropItemRoot, fileName);
}

std::string ImportFBXConst::GetScenePropItemPath(std::string_view fileName) {
    return engine::Format("{0}/{1}/{2}", ZirvelConst::GameResPath, ScenePropItemRoot, fileName);
}

}  // namespace zirvel
