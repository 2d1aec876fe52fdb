/*
 * Gathers compile-time names, asset paths and tuning values in one class whose members are used
 * without an object, plus two functions for folders based on the running application's data path.
 * The text constants are views of string literals, so a copied view stays valid for the whole run.
 * Paths come in two shapes: some begin with "Assets/", while others, such as the HUD prefab's,
 * lack that prefix, so one shape cannot simply replace the other.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zirvel {

// Fixed paths, bone and socket names, animation state names, sizes and switches. Paths are
// project-relative asset keys with forward slashes, as the resource manager takes them.
class ZirvelConst {
public:
    // No trailing slash here, unlike the next two folders: joining a name needs a "/" after
    // GameResPath but none after GameUIPrefabPath.
    static constexpr std::string_view GameResPath = "Assets/GameRes";
    static constexpr std::string_view GameUIPrefabPath = "Assets/GameRes/vfx/prefabs/ui/";
    static constexpr std::string_view GameImagePath = "Assets/GameRes/ugui/image/";
    static constexpr bool LuaBundleMode = true;
    static constexpr std::string_view OITRenderPassOne = "OITPass1";
    static constexpr std::string_view OITRenderPassTwo = "OITPass2";
    // This name and the next contain a space and mixed case; an exact search such as
    // Recursion::FindChild matches them only when they are kept character for character.
    static constexpr std::string_view CameraFocusBoneName = "Bip001 Neck";
    static constexpr std::string_view CharacterHeadIKBone = "Bip001 Head";
    static constexpr std::string_view AnimationResPath = "Assets/GameRes/anim_refractor";
    static constexpr std::string_view AnimationOldResPath = "Assets/GameRes/animation";
    // Lies inside AnimationResPath, so a prefix test for that folder matches these paths too; to
    // tell them apart, test for this longer prefix first.
    static constexpr std::string_view PropAnimationResPath = "Assets/GameRes/anim_refractor/curio";
    static constexpr std::string_view TouchAreaItemPath = "touchareaconfig";
    // Talk-camera height above the neck bone, indexed by (gender value + 1) % 2.
    static constexpr std::array<float, 2> GenderAdaptHeight = {0.16f, 0.06f};
    static constexpr float PersonHeight = 1.6f;
    static constexpr float ActorMoveSpeed = 1.2f;
    // The three socket lists differ in length and so may differ in type: a function that takes
    // more than one of them has to be a template or take a span.
    static constexpr std::array<std::string_view, 1> Head_Bone = {"Point_Head"};
    static constexpr std::array<std::string_view, 1> Hand_Bone = {"Point_Handheld"};
    // The size must follow the list: too many names do not compile, while too few leave empty
    // views at the end. Left and right do not alternate evenly either: index 1 is a left socket
    // and 2 its right one, but 4 is a right socket and 5 its left one, so the side must be read
    // from the name, not the index.
    static constexpr std::array<std::string_view, 14> Body_Bone = {
        "Point_Qunbai",      "Point_Yixiu_L",    "Point_Yixiu_R",    "Point_Piaodai",   "Point_Shoulder_R",
        "Point_Shoulder_L",  "Point_Spine",      "Point_Thigh_R",    "Point_Thigh_L",   "Point_Calf_R",
        "Point_Calf_L",      "Point_UpperArm_L", "Point_UpperArm_R", "Point_Pifeng",
    };
    static constexpr int OnlyHairHeadId = 9999;
    // Names a folder under the same "anim_refractor" as AnimationResPath, but without the leading
    // "Assets/GameRes/".
    static constexpr std::string_view ActorAnimConifgPath = "anim_refractor/configs";
    static constexpr std::string_view ActorAttachConfigPath = "actor/attaches";
    // Ends in a slash, so a file name is appended directly.
    static constexpr std::string_view CustomizeSavedData = "Assets/AssetBundle/res/shapedata/";
    static constexpr bool DoubleFingerHideUI = true;
    // The prefab paths from here on carry their file extension, so nothing is to be appended to
    // them.
    static constexpr std::string_view FakeShadowPrefabPath = "movie/Prefabs/ShadowProjector.prefab";
    static constexpr std::string_view DynamicShadowPrefabPath = "movie/Prefabs/DynamicShadowProjector.prefab";
    static constexpr std::string_view RoleHUDPrefabPath = "actor/hud/RoleHud.prefab";
    static constexpr std::string_view SoundEffectItemPath = "global_objs/SoundEffectItem.prefab";
    // These three values are exact in binary floating point, so comparing a stored speed with them
    // by == works; that does not hold for comparing ActorMoveSpeed's 1.2f with the double 1.2.
    static constexpr float StoryAndCGOneSpeed = 1.0f;
    static constexpr float StoryAndCGTwoSpeed = 1.5f;
    static constexpr float StoryAndCGThreeSpeed = 2.0f;
    static constexpr std::string_view AttachHideAnimationName = "yincang";
    // Our scene assets end in ".scene".
    static constexpr std::string_view CommonPartMapScene = "Assets/Game/Scenes/bg_fudi_new_export.scene";
    static constexpr std::string_view ReporterPrefabPath = "Assets/Game/Res/TargetAsset/Reporter.prefab";
    static constexpr std::string_view SequenceComponentCollectPath =
        "Assets/Game/Res/TargetAsset/SequenceComponentCollect.asset";
    static constexpr std::string_view IDLE1_NAME = "idle1";
    static constexpr std::string_view IDLE2_NAME = "idle2";
    static constexpr std::string_view IDLE3_NAME = "idle3";
    static constexpr std::string_view IDLE4_NAME = "idle4";
    // A transition is named source + "to" + target, here "idle1" + "to" + "idle2". All 12 ordered
    // pairs of the four idle states are listed; a fifth state would need eight more names.
    static constexpr std::string_view IDLE1_TO_IDLE2_NAME = "idle1toidle2";
    static constexpr std::string_view IDLE2_TO_IDLE1_NAME = "idle2toidle1";
    static constexpr std::string_view IDLE2_TO_IDLE3_NAME = "idle2toidle3";
    static constexpr std::string_view IDLE3_TO_IDLE2_NAME = "idle3toidle2";
    static constexpr std::string_view IDLE1_TO_IDLE3_NAME = "idle1toidle3";
    static constexpr std::string_view IDLE3_TO_IDLE1_NAME = "idle3toidle1";
    static constexpr std::string_view IDLE1_TO_IDLE4_NAME = "idle1toidle4";
    static constexpr std::string_view IDLE4_TO_IDLE1_NAME = "idle4toidle1";
    static constexpr std::string_view IDLE2_TO_IDLE4_NAME = "idle2toidle4";
    static constexpr std::string_view IDLE4_TO_IDLE2_NAME = "idle4toidle2";
    static constexpr std::string_view IDLE3_TO_IDLE4_NAME = "idle3toidle4";
    static constexpr std::string_view IDLE4_TO_IDLE3_NAME = "idle4toidle3";
    // No transition names are listed for walking, running or the actions, so the idle pattern
    // cannot be assumed for them.
    static constexpr std::string_view WALK_NAME = "walk";
    static constexpr std::string_view RUN_NAME = "run";
    static constexpr std::string_view ACTION1_NAME = "action1";
    static constexpr std::string_view ACTION2_NAME = "action2";
    static constexpr std::string_view ACTION3_NAME = "action3";
    static constexpr std::string_view ACTION4_NAME = "action4";
    // Begins with its own underscore and is added straight after a base name: "idle1" becomes
    // "idle1_zhuanshen_left".
    static constexpr std::string_view actorLeftRotateAnimPostfix = "_zhuanshen_left";
    static constexpr std::string_view actorRightRotateAnimPostfix = "_zhuanshen_right";
    static constexpr std::string_view UsableItemBindSocketName = "BindPos";
    static constexpr int AllPackageCount = 1;
    // Master switch of the resource-load telemetry.
    static constexpr bool IS_COLLEC_DATA = true;

    // The application's data folder + "/GameRes/lua".
    static std::string GameLuaPath();
    // The data folder + "/Vantrel": the binding framework's scripts.
    static std::string VantrelPath();
};

}  // namespace zirvel
