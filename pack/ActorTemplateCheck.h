#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/BundleFile.h"

namespace zirvel::pack {

// Checks the actor parts of object templates as the actor code reads them:
// - a "SkinInfo" names the bones its part's mesh is weighted to: "boneNames" is a list of bone
//   names (looked up by name in the actor's skeleton), "rootBoneName" a bone name;
//   {"type": "SkinInfo", "fields": {"rootBoneName": "Bip001", "boneNames": ["Head", "Spine"]}}
// - an "ActorSkeleton" names its root bone with a reference to a node of its own template:
//   {"type": "ActorSkeleton", "fields": {"rootBone": {"$ref": "Bip001"}}}
// Other kinds and templates without these components pass. Errors come as one line
// "displayPath: problem".
bool CheckActorTemplate(engine::BundleAssetKind kind, const std::string& displayPath, const std::vector<uint8_t>& data,
                        std::string& error);

}  // namespace zirvel::pack
