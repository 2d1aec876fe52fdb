/*
 * Describes actor content as JSON prefabs, boots a game on it and lets a test drive that game
 * through Lua functions. A test calls Boot with its script first; Boot writes the default content,
 * gives MoreContent its turn, packs, and checks that the scripts started. After that, Call and
 * Text run script functions by name on the live game's Lua manager.
 */
#pragma once

// A booted game whose content holds a male and a female skeleton template, head, hair and body
// part templates (some only at some levels of detail) and "db/appearance.json"; the scripts of
// each test are its "main.lua".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "core/root/tests/BootFixture.h"
#include "engine/lua/Value.h"

namespace actortest {

class ActorFixture : public boottest::BootFixture {
protected:
    static nlohmann::json Bone(const std::string& name, nlohmann::json children = nlohmann::json::array()) {
        return {{"name", name}, {"children", children}};
    }
    // Bip001 holds Spine, and Spine holds Head, with Point_Head below it, and Point_Qunbai. The
    // two Point_ bones are the sockets that the hair and body parts graft onto.
    void Skeleton(const std::string& file) {
        content.Json("Assets/GameRes/actor/skeleton/" + file + ".prefab",
                     {{"name", file},
                      {"components", {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip001"}}}}}}}},
                      {"children",
                       {Bone("Bip001", {Bone("Spine", {Bone("Head", {Bone("Point_Head")}), Bone("Point_Qunbai")})})}}});
    }
    // A part whose mesh is weighted to `bones`; `socket` children are grafted onto the skeleton.
    void Part(const std::string& path, const std::string& mesh, std::vector<std::string> bones,
              const std::string& socket = "", const std::string& graft = "") {
        nlohmann::json children = nlohmann::json::array();
        children.push_back({{"name", mesh},
                            {"components",
                             {{{"type", "SkinnedMeshRenderer"},
                               {"fields", {{"mesh", {{"name", mesh}, {"vertexCount", 8}, {"blendShapes", {"blink", "smile"}}}}}}}}}});
        // The socket node repeats the name of a skeleton bone, and the subtree below it is what
        // gets grafted: Point_Head with Strand gives Point_Head, Strand, Strand_tip. Without a
        // socket the part brings no bones of its own.
        if (!socket.empty()) children.push_back(Bone(socket, {Bone(graft, {Bone(graft + "_tip")})}));
        content.Json(path, {{"name", "part"},
                            {"components", {{{"type", "SkinInfo"}, {"fields", {{"rootBoneName", "Bip001"}, {"boneNames", bones}}}}}},
                            {"children", children}});
    }
    void Boot(const std::string& mainLua) {
        Skeleton("male_skeleton_002");
        Skeleton("female_skeleton_001");
        const std::string p = "Assets/GameRes/actor/part/";
        Part(p + "male/head/male_head_001.prefab", "head1", {"Head", "Spine"});
        Part(p + "male/head/male_head_002.prefab", "head2", {"Head"});
        // Strand comes from the part's own graft, while Missing exists neither there nor in the
        // skeleton, which provokes the warning for an unknown skin bone.
        Part(p + "male/hair/male_hair_003.prefab", "hair3", {"Head", "Strand", "Missing"}, "Point_Head", "Strand");
        Part(p + "male/hair_L/male_hair_004.prefab", "hair4low", {"Head"}, "Point_Head", "Braid");
        Part(p + "male/body/male_body_005.prefab", "body5", {"Spine", "Skirt"}, "Point_Qunbai", "Skirt");
        Part(p + "female/head/female_head_001.prefab", "fhead1", {"Head"});
        // Rows 0 and 1 share id 7 to show which one wins, row 2 has a text as its gender and row 3
        // lacks appendix, so the last two are skipped.
        content.Json("Assets/GameRes/db/appearance.json",
                     {{"appearance",
                       {{{"id", 7}, {"role", 3}, {"gender", 2}, {"body", 5}, {"hair", 3}, {"attach1", 0}, {"appendix", 7},
                         {"head", 1}, {"attach2", 0}, {"attach_effect", 0}, {"skeleton", 2}, {"idle", "idle_a"}},
                        {{"id", 7}, {"role", 0}, {"gender", 1}, {"body", 0}, {"hair", 0}, {"attach1", 0}, {"appendix", 0},
                         {"head", 1}, {"attach2", 0}, {"attach_effect", 0}, {"skeleton", 1}, {"idle", "second"}},
                        {{"id", 8}, {"role", 0}, {"gender", "two"}, {"body", 0}, {"hair", 0}, {"attach1", 0}, {"appendix", 0},
                         {"head", 1}, {"attach2", 0}, {"attach_effect", 0}, {"skeleton", 1}, {"idle", ""}},
                        {{"id", 9}, {"role", 0}, {"gender", 1}, {"body", 0}, {"hair", 0}, {"attach1", 0},
                         {"head", 1}, {"attach2", 0}, {"attach_effect", 0}, {"skeleton", 1}, {"idle", ""}}}}});
        Content(mainLua);
        // Has to stay between the defaults and Pack, since it adds to or replaces what is packed.
        MoreContent();
        Pack();
        // A failed ASSERT leaves only Boot; the test body that called it goes on.
        ASSERT_NE(zirvel::GameZirvel::game(), nullptr);
        ASSERT_TRUE(zirvel::GameZirvel::existing()->scriptStartFailure.empty())
            << zirvel::GameZirvel::existing()->scriptStartFailure;
    }
    // Runs after the default content is described, so a test can add to it or replace it.
    virtual void MoreContent() {}
    // Gives an empty vector when the call has no result, so a caller that indexes [0] needs a
    // function that returns a value.
    std::vector<engine::lua::Value> Call(const std::string& fn, std::vector<engine::lua::Value> args = {}) {
        auto r = zirvel::GameZirvel::existing()->luaManager->CallFunction(fn, args);
        return r ? *r : std::vector<engine::lua::Value>{};
    }
    // The marker keeps a call without results apart from one that returned an empty string.
    std::string Text(const std::string& fn) {
        auto r = Call(fn);
        return r.empty() ? "(nothing)" : r[0].AsString();
    }
};

}  // namespace actortest
