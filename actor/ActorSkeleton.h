#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "resources/Reusable.h"

namespace zirvel {

// The root component of a skeleton template and, at the same time, its entry in the template
// pool. Finds the actor's bones by name, bones grafted from parts at sockets included.
//
// Content form of a skeleton template ("Assets/GameRes/actor/skeleton/{gender}_skeleton_{id:000}
// .prefab"): the root carries the component, whose "rootBone" refers to the top bone of the
// template's bone tree; sockets are bones named "Point_..." where parts graft their own bones:
//   {"name": "male_skeleton_001",
//    "components": [{"type": "ActorSkeleton", "fields": {"rootBone": {"$ref": "Bip001"}}}],
//    "children": [{"name": "Bip001", "children": [{"name": "Spine", "children": [
//        {"name": "Head", "children": [{"name": "Point_Head"}]}]}]}]}
// The pack tool refuses a skeleton whose "rootBone" is missing or names no node of the template.
class ActorSkeleton : public ReusablePrefab {
    ZIRVEL_TYPE(ActorSkeleton, ReusablePrefab)

public:
    static void Describe(engine::TypeBuilder<ActorSkeleton>& t) { t.Field("rootBone", &ActorSkeleton::rootBone); }

    using Lookup = std::unordered_map<std::string, engine::Ref<engine::Transform>>;

    // False without a root bone; builds the lookup on first use.
    bool LookBonesLookup();
    // Visits `root`, then depth first every child in child order. With `addBone` a name not
    // yet present is added (the first bone of a name wins); without, the name is removed.
    static void TraverseChild(engine::Transform* root, Lookup& lookup, bool addBone);
    engine::Transform* GetBoneByName(std::string_view name);
    // The bone named like `reference`'s object.
    engine::Transform* GetBoneInSkeleton(engine::Transform* reference);
    // A copy of `subSkeleton` under the socket bone, keeping its local pose and name; its bones
    // join the lookup (names already present keep their bone).
    void AddCustomSkeleton(std::string_view socket, engine::Transform* subSkeleton);
    // Every graft under the socket leaves the lookup and is destroyed.
    void RemoveCustomSkeleton(std::string_view socket);
    void SetVisible(bool visible);

    engine::Ref<engine::Transform> rootBone;

private:
    bool m_hasLookup = false;
    Lookup bonesLookup;
};

// On part templates: the bones of the part's skinned mesh by name, in bone-index order.
//
// Content form of a part template ("Assets/GameRes/actor/part/{gender}/{type}{lod}/{gender}_
// {type}_{id:000}.prefab", lod "", "_L" or "_L2"): the root carries a SkinInfo; the first skinned
// mesh renderer below it is the part's mesh, bound on arrival to the skeleton's bones of these
// names (a name the skeleton lacks stays unbound, with a warning); children of a socket node
// ("Point_Head" for hair, the body sockets for bodies) are copied onto the skeleton's socket:
//   {"name": "hair", "components": [{"type": "SkinInfo",
//        "fields": {"rootBoneName": "Bip001", "boneNames": ["Head", "Strand"]}}],
//    "children": [{"name": "hair_mesh", "components": [{"type": "SkinnedMeshRenderer",
//                      "fields": {"mesh": {"name": "hair_mesh", "vertexCount": 8}}}]},
//                 {"name": "Point_Head", "children": [{"name": "Strand"}]}]}
// The pack tool refuses a SkinInfo whose "boneNames" is not a list of bone names or whose
// "rootBoneName" is not text.
class SkinInfo : public engine::Behaviour {
    ZIRVEL_TYPE(SkinInfo, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<SkinInfo>& t) {
        t.Field("rootBoneName", &SkinInfo::rootBoneName).Field("boneNames", &SkinInfo::boneNames);
    }
    std::string rootBoneName;
    std::vector<std::string> boneNames;
};

// The same information in list form.
class SkinData : public engine::Behaviour {
    ZIRVEL_TYPE(SkinData, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<SkinData>& t) {
        t.Field("boneNames", &SkinData::boneNames).Field("rootBone", &SkinData::rootBone);
    }
    const std::vector<std::string>& GetBoneInfos(std::string& outRootBone) const {
        outRootBone = rootBone;
        return boneNames;
    }
    void SetBoneInfos(std::vector<std::string> bones, std::string root) {
        boneNames = std::move(bones);
        rootBone = std::move(root);
    }
    std::vector<std::string> boneNames;
    std::string rootBone;
};

// Display settings for viewing a skeleton in an editor; no run-time behaviour.
class VisibleSkeleton : public engine::Behaviour {
    ZIRVEL_TYPE(VisibleSkeleton, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<VisibleSkeleton>& t) {
        t.Field("showFullSkeleton", &VisibleSkeleton::showFullSkeleton)
            .Field("showHumanSkeleton", &VisibleSkeleton::showHumanSkeleton)
            .Field("showBoneAxes", &VisibleSkeleton::showBoneAxes)
            .Field("muteHands", &VisibleSkeleton::muteHands)
            .Field("rootBone", &VisibleSkeleton::rootBone);
    }
    bool showFullSkeleton = false;
    bool showHumanSkeleton = false;
    bool showBoneAxes = false;
    bool muteHands = false;
    engine::Ref<engine::Transform> rootBone;
};

}  // namespace zirvel
