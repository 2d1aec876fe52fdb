// The game's data assets and components as content: read from bundles through the registry.

#include <gtest/gtest.h>

#include <string>

#include "core/base/ConfigListBase.h"
#include "core/root/GameTypes.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetReportableScriptObject.h"
#include "resources/AssetTypeConfig.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"

namespace {

class NameList : public zirvel::ConfigListBase<std::string> {
    ZIRVEL_TYPE(DataTestNameList, engine::ScriptableObject)
public:
    static void Describe(engine::TypeBuilder<NameList>& t) { DescribeList(t); }
};

class DataAssetTypesTest : public bundletest::BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        zirvel::RegisterGameTypes();
        engine::TypeRegistry& r = engine::TypeRegistry::Get();
        if (!r.Of<NameList>()) r.Register<NameList>();
    }
    zirvel::ResourceManager* Res() {
        zirvel::GameZirvel* game = zirvel::GameZirvel::game();
        return game ? game->resManager.get() : nullptr;
    }
};

TEST_F(DataAssetTypesTest, TheTypesAreDataAssetsAndComponents) {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    EXPECT_TRUE(r.IsA("AssetInfo", "AssetReportableScriptObject"));
    EXPECT_TRUE(r.IsA("AssetReportableScriptObject", "ScriptableObject"));
    EXPECT_TRUE(r.IsA("ABTargetAsset", "ScriptableObject"));
    EXPECT_TRUE(r.IsA("AssetTypeConfig", "Behaviour"));
    EXPECT_TRUE(r.IsA("DebugRefInfo", "Behaviour"));
    auto* info = engine::ScriptableObject::CreateInstance<zirvel::AssetInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->includeInBuild);
    EXPECT_TRUE(info->CheckAssets());
    EXPECT_FALSE(info->ReportAssets().has_value());
    auto* list = engine::ScriptableObject::CreateInstance<NameList>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->configList.empty());
}

TEST_F(DataAssetTypesTest, BundledDataAssetsReadTheirFields) {
    Leaf("p");
    content->Json("Assets/GameRes/t/info.asset",
                  {{"type", "AssetInfo"},
                   {"fields", {{"includeInBuild", false}, {"asset", {{"$asset", bundletest::JsonPath("p")}}}}}});
    content->Json("Assets/GameRes/t/names.asset",
                  {{"type", "DataTestNameList"}, {"fields", {{"configList", {"a", "b"}}}}});
    content->Json("Assets/GameRes/t/holder.prefab",
                  {{"name", "Holder"},
                   {"components", {{{"type", "AssetTypeConfig"}, {"fields", {{"mtype", 7}, {"reflective", true}}}}}}});
    Build();
    ASSERT_NE(Res(), nullptr);

    auto* info = dynamic_cast<zirvel::AssetInfo*>(Res()->LoadSync("Assets/GameRes/t/info.asset"));
    ASSERT_NE(info, nullptr) << LogDump();
    EXPECT_FALSE(info->includeInBuild);
    ASSERT_NE(info->asset.get(), nullptr) << LogDump();
    EXPECT_NE(dynamic_cast<engine::TextAsset*>(info->asset.get()), nullptr);

    auto* names = dynamic_cast<NameList*>(Res()->LoadSync("Assets/GameRes/t/names.asset"));
    ASSERT_NE(names, nullptr) << LogDump();
    EXPECT_EQ(names->configList, (std::vector<std::string>{"a", "b"}));

    auto* holder = dynamic_cast<engine::GameObject*>(Res()->LoadSync("Assets/GameRes/t/holder.prefab"));
    ASSERT_NE(holder, nullptr) << LogDump();
    auto* config = holder->GetComponent<zirvel::AssetTypeConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->mtype, 7);
    EXPECT_TRUE(config->reflective);
}

}  // namespace
