/*
 * Checks the two operations on a holder's model: swapping shaders for their list variants and
 * scaling the particle systems. Both are run on small hierarchies built in code, and the checks
 * cover what must change as well as what must stay.
 */
#include <gtest/gtest.h>

#include "core/ui/Ex3DHolderModel.h"
#include "engine/assets/Shader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

namespace {

using engine::Asset;
using engine::GameObject;
using engine::Material;
using engine::Shader;
using zirvel::Ex3DHolderModel;

TEST(Ex3DHolderTest, ListModelsSwapKnownShadersOnTheirOwnMaterials) {
    testkit::GameHarness harness;
    // The first five have a list counterpart and are swapped. "Zirvel/Standard" has none, and
    // "liuguang/lg_list" is already a list shader, so both stay, which gives the count of 5 out of
    // 7.
    const char* names[] = {"Custom/UnitFade", "liuguang/lg", "liuguang/lg1", "Particles/Additive",
                           "Particles/Alpha Blended Premultiply", "Zirvel/Standard", "liuguang/lg_list"};
    for (const char* n : names) Asset::Create<Shader>(n);
    for (const char* n : {"GuiKit/Model", "liuguang/lg1_list", "Particles/Additive_list",
                          "Particles/Alpha Blended Premultiply List"})
        Asset::Create<Shader>(n);
    std::vector<Material*> shared;
    for (const char* n : names) shared.push_back(Asset::Create<Material>(Shader::Find(n)));

    GameObject* model = GameObject::Create("model");
    GameObject* part = GameObject::Create("part", model->transform());
    // The inactive child shows that the swap reaches hidden parts too; the loop below passes true
    // to include it when collecting.
    part->SetActive(false);
    model->AddComponent<engine::Renderer>()->set_sharedMaterials({shared[0], shared[1], shared[2]});
    part->AddComponent<engine::Renderer>()->set_sharedMaterials({shared[3], shared[4], shared[5], shared[6]});

    EXPECT_EQ(Ex3DHolderModel::UseListShaders(model), 5);
    std::vector<std::string> got;
    for (auto* r : model->GetComponentsInChildren<engine::Renderer>(true))
        for (Material* m : r->materials()) got.push_back(m->shader()->name());
    // The order is the model's own three materials, then the four of its child.
    const std::vector<std::string> expected = {"GuiKit/Model",
                                               "liuguang/lg_list",
                                               "liuguang/lg1_list",
                                               "Particles/Additive_list",
                                               "Particles/Alpha Blended Premultiply List",
                                               "Zirvel/Standard",
                                               "liuguang/lg_list"};
    EXPECT_EQ(got, expected);
    // The content's materials are untouched.
    EXPECT_EQ(shared[0]->shader()->name(), "Custom/UnitFade");
}

TEST(Ex3DHolderTest, ParticleScaleReachesOnlyTransformsWithParticles) {
    testkit::GameHarness harness;
    GameObject* model = GameObject::Create("model");
    GameObject* a = GameObject::Create("a", model->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    GameObject* c = GameObject::Create("c", model->transform());
    // The systems sit on the root and on b, with a between them and c to the side. Both a and c
    // must keep 1, and b gets (2, 3, 4) as its own local scale, with no allowance for the scaled
    // root above it.
    model->AddComponent<engine::ParticleSystem>();
    b->AddComponent<engine::ParticleSystem>();
    Ex3DHolderModel::SetParticleScale(model, {2, 3, 4});
    EXPECT_EQ(model->transform()->localScale(), engine::Vector3(2, 3, 4));
    EXPECT_EQ(b->transform()->localScale(), engine::Vector3(2, 3, 4));
    EXPECT_EQ(a->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(c->transform()->localScale(), engine::Vector3(1, 1, 1));
}

}  // namespace
