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
