// The game's UI packages over a booted root with real bundles: reference counting by package
// name, failed loads, removal; the game's loader through the resource manager; the UI switch
// and its script calls; the boot's and the restart's UI steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/GameDebug.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "core/ui/ExLoader.h"
#include "core/ui/ExUIPackage.h"
#include "core/ui/UIManager.h"
#include "engine/assets/Texture.h"
#include "engine/render/Camera.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIContentScaler.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"
#include "resources/ResourceManager.h"

using zirvel::ExLoader;
using zirvel::ExUIPackage;
using zirvel::GameZirvel;
using zirvel::ResourceManager;

namespace {

// Stands in for the game's UI script and records each call as text. select("#", ...) counts
// arguments even when they are nil, so the recorded number shows how many values were really
// passed.
const char* kMain = R"(
uilogic = { calls = {} }
function uilogic.OnShowUI(...) table.insert(uilogic.calls, "show:" .. select("#", ...)) end
function uilogic.OnHideUI(a, b, ...)
    table.insert(uilogic.calls, "hide:" .. tostring(a) .. "," .. tostring(b) .. ":" .. (2 + select("#", ...)))
end
function uilogic.Calls() return table.concat(uilogic.calls, " ") end
function Main() end
)";

const std::string kBagKey = "Assets/GameRes/ui/bag_gkui.bytes";
const std::string kA = "Assets/GameRes/pic/a.png";
const std::string kB = "Assets/GameRes/pic/b.png";
// An asset that exists and loads but is not a picture, used for the failed texture load.
const std::string kText = "Assets/GameRes/pic/note.json";

// Boot builds the game root by hand instead of using the fixture's usual start, because these
// tests need to choose the scaler and the simple mode before the root wakes. The root, resource
// manager and scaler pointers are only borrowed from the booted objects.
class UIPackagesTest : public boottest::BootFixture {
protected:
    void Boot(bool withScaler = true, bool simple = false) {
        Content(kMain);
        nlohmann::json bag = {
            {"id", "bag00001"},
            {"name", "bag"},
            {"items",
             {{{"id", "c1"},
               {"name", "Main"},
               {"type", "component"},
               {"children", {{{"type", "loader"}, {"name", "icon"}}, {{"type", "text"}, {"name", "t"}}}}}}}};
        // The two pictures differ in size, so the width of the shown texture tells which one was
        // loaded: 4 for A, 8 for B.
        content.Json(kBagKey, bag).Texture(kA, 4, 4).Texture(kB, 8, 8).Json(kText, {{"x", 1}});
        Pack();
        engine::GameObject* go = engine::GameObject::Create("GameZirvel");
        // The object stays inactive while its components and the mode flag are set. Activating it
        // first would let the root start before it had its scaler and its mode.
        go->SetActive(false);
        if (withScaler) scaler = go->AddComponent<engine::gui::UIContentScaler>();
        root = go->AddComponent<GameZirvel>();
        root->useSimpleMode = simple;
        go->SetActive(true);
        // The boot takes several frames and logs this warning near its end, which serves as the
        // sign that the managers can be used.
        ASSERT_TRUE(harness.StepUntil(
            [&] { return harness.log().Contains(engine::LogType::Warning, "Game init total time"); }, 30));
        rm = root->resManager.get();
        ASSERT_NE(rm, nullptr);
    }
    // A key without a load record counts as 0, so tests can compare numbers without checking for
    // null first.
    int Refs(const std::string& key) const {
        const ResourceManager::LoadInfo* info = rm->FindLoadInfo(key);
        return info ? info->refCount : 0;
    }
    std::string ScriptCalls() {
        auto r = root->luaManager->CallFunction("uilogic.Calls", {});
        // "?" marks a failed call and keeps it apart from the empty text, which means that the
        // scripts were told nothing.
        return r && !r->empty() ? (*r)[0].AsString() : std::string("?");
    }
    // Goes through the factory as the framework does. The cast succeeds only if the boot installed
    // the game's loader class, so a plain framework loader would fail the check. The caller has to
    // Dispose the result.
    ExLoader* NewLoader() {
        auto* l = dynamic_cast<ExLoader*>(engine::gui::UIObjectFactory::NewObject(engine::gui::ObjectType::Loader));
        EXPECT_NE(l, nullptr);
        return l;
    }

    GameZirvel* root = nullptr;
    ResourceManager* rm = nullptr;
    engine::gui::UIContentScaler* scaler = nullptr;
};

TEST_F(UIPackagesTest, NamesShareOneCountedPackage) {
    Boot();
    struct Case {
        const char* given;
        const char* name;
    };
    // The name is whatever follows the first "ui/", which is why the last case keeps its second
    // "ui/". A name without that part is used as it is.
    const Case cases[] = {{"bag", "bag"}, {"ui/bag", "bag"}, {"Assets/GameRes/ui/bag", "bag"}, {"a/ui/b/ui/c", "b/ui/c"}};
    for (const Case& c : cases) EXPECT_EQ(ExUIPackage::PackageName(c.given), c.name) << c.given;
    // The reverse direction adds the folder and the "_gkui.bytes" ending to the short name.
    EXPECT_EQ(ExUIPackage::PackageFileKey("bag"), kBagKey);

    rm->LoadSync(kBagKey);  // a holder of our own: the registry's reference must come and go once
    ExUIPackage::AddPackage("ui/bag");
    ExUIPackage::AddPackage("ui/bag");
    // This is a reference to the live registry, so the later checks see each change without
    // fetching it again.
    auto& reg = ExUIPackage::UIPackagers();
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg.at("bag").retainCount, 2);
    EXPECT_EQ(reg.at("bag").packageId, "bag00001");
    EXPECT_EQ(Refs(kBagKey), 2);  // ours and the registry's single load

    // The first removal only lowers the count from 2 to 1, and the framework still knows the
    // package. The second reaches 0, which drops the record, the framework's package and the
    // registry's one reference to the file.
    ExUIPackage::RemovePackage("bag");
    EXPECT_EQ(reg.at("bag").retainCount, 1);
    EXPECT_NE(engine::gui::UIPackage::GetById("bag00001"), nullptr);
    ExUIPackage::RemovePackage("bag");
    EXPECT_TRUE(reg.empty());
    EXPECT_EQ(engine::gui::UIPackage::GetById("bag00001"), nullptr);
    // Only the reference taken by LoadSync at the start is left, and the next line gives it back.
    EXPECT_EQ(Refs(kBagKey), 1);
    rm->Unload(kBagKey);

    // Unknown names change nothing and say so (in debug builds).
    zirvel::GameDebug::set_isDebugBuild(true);
    ExUIPackage::AddPackage("bag");
    ExUIPackage::RemovePackage("ui/nothing");
    // The message carries the shortened name, so the "ui/" prefix is cut off before the lookup.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "fail to remove package: nothing"));
    // Adding after a full removal starts again at 1, and the failed removal of another name does
    // not touch it.
    EXPECT_EQ(reg.at("bag").retainCount, 1);
    ExUIPackage::RemovePackage("bag");
}

TEST_F(UIPackagesTest, AMissingBundleKeepsACountedRecordThatAllRemovesClear) {
    Boot();
    zirvel::GameDebug::set_isDebugBuild(true);
    ExUIPackage::AddPackage("ui/gone");
    ExUIPackage::AddPackage("bag");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "ab包：gone不存在，请检查！"));
    auto& reg = ExUIPackage::UIPackagers();
    EXPECT_EQ(reg.at("gone").retainCount, 1);
    // An empty id marks a record whose package never loaded.
    EXPECT_EQ(reg.at("gone").packageId, "");
    ExUIPackage::AddPackage("gone");  // counted, not loaded again
    EXPECT_EQ(reg.at("gone").retainCount, 2);
    // Taken just before the removal, so the check below shows that clearing the record without a
    // package logs no further error.
    const size_t errors = harness.log().Count(engine::LogType::Error);
    // One call clears records whatever their count; "gone" stands at 2 here.
    ExUIPackage::RemoveAllPackages();
    EXPECT_TRUE(reg.empty());
    EXPECT_TRUE(engine::gui::UIPackage::GetPackages().empty());
    EXPECT_EQ(harness.log().Count(engine::LogType::Error), errors);
    // The resource manager keeps what it gave out: the restart releases it.
    EXPECT_EQ(Refs(kBagKey), 1);
}

// The reference counts are followed while the address changes in mid-load, after a finished load
// and on disposal. A separate holder of A makes a missing release and a double release both
// visible: A would stand above or below the expected number.
TEST_F(UIPackagesTest, TheLoaderShowsTheLatestAddressAndReleasesEachLoadOnce) {
    Boot();
    rm->Load(kA, [](engine::Object*) {});  // our own holder of A, also in flight
    ExLoader* loader = NewLoader();
    loader->set_url(kA);
    EXPECT_TRUE(loader->loading());
    loader->set_url(kB);  // while A is in flight
    ASSERT_TRUE(harness.StepUntil([&] { return loader->texture() != nullptr; }, 60));
    // Width 8 is picture B, so the late result of A did not replace the newer address.
    EXPECT_EQ(loader->texture()->nativeTexture()->width(), 8);
    EXPECT_EQ(loader->loadedUrl(), kB);
    // The loader took a second reference to A and gave it back when that load was overtaken; the
    // one left is ours.
    EXPECT_EQ(Refs(kA), 1);
    EXPECT_EQ(Refs(kB), 1);

    // A new address frees the key that was loaded, not the new one.
    loader->set_url(kA);
    // The old picture is released as soon as the address is set, not when the new load finishes.
    EXPECT_EQ(Refs(kB), 0);
    ASSERT_TRUE(harness.StepUntil([&] { return loader->texture() != nullptr; }, 60));
    // One reference is ours and one belongs to the loader, which Dispose returns below.
    EXPECT_EQ(Refs(kA), 2);
    loader->Dispose();
    EXPECT_EQ(Refs(kA), 1);
    rm->Unload(kA);
}

TEST_F(UIPackagesTest, AFailedPictureLoadWarnsAndReleasesItsReference) {
    Boot();
    struct Case {
        const char* name;
        std::string key;
    };
    // One asset loads with the wrong type and the other does not exist. Both must end in the same
    // state, so the caller does not have to tell them apart.
    const Case cases[] = {{"not a texture", kText}, {"missing", "Assets/GameRes/pic/none.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExLoader* loader = NewLoader();
        loader->set_url(c.key);
        ASSERT_TRUE(harness.StepUntil([&] { return !loader->loading(); }, 60));
        // The key is part of the message, so the second case cannot pass on the warning left by
        // the first.
        EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "load " + c.key + " failed: no find texture"));
        EXPECT_TRUE(loader->loadFailed());
        EXPECT_EQ(loader->texture(), nullptr);
        // The load record itself must be gone, which is stricter than a count of 0.
        EXPECT_EQ(rm->FindLoadInfo(c.key), nullptr);
        loader->Dispose();
    }
}

TEST_F(UIPackagesTest, ALoaderDisposedWhileLoadingReleasesTheLoad) {
    Boot();
    ExLoader* loader = NewLoader();
    loader->set_url(kA);
    loader->Dispose();
    // The load may complete and be released within one step, and then no record remains to ask
    // about. The second condition ends the wait in that case.
    ASSERT_TRUE(harness.StepUntil([&] { return rm->IsLoadComplete(kA) || !rm->FindLoadInfo(kA); }, 60));
    // Leaves two more frames for the finished load to be handed over and released.
    harness.Step(2);
    EXPECT_EQ(rm->FindLoadInfo(kA), nullptr);
}

TEST_F(UIPackagesTest, HidingAndShowingSwitchTheStageAndTellTheScripts) {
    Boot();
    // The stage and its camera have to exist before the switch can turn them off.
    engine::gui::Stage::Instantiate();
    zirvel::UIManager* ui = zirvel::UIManager::Instance();
    EXPECT_EQ(ui, zirvel::UIManager::Instance());
    ui->HideUI(false);
    // Hiding turns off both the stage camera and the stage's engine component; the flag only
    // decides whether the scripts are told.
    EXPECT_FALSE(engine::gui::StageCamera::main()->enabled());
    EXPECT_FALSE(engine::gui::Stage::inst()->engineComponent()->enabled());
    EXPECT_EQ(ScriptCalls(), "");
    ui->HideUI(true);
    // The UI was already hidden, yet the scripts are told again. They receive two arguments, false
    // and true.
    EXPECT_EQ(ScriptCalls(), "hide:false,true:2");
    ui->ShowUI(false);
    EXPECT_TRUE(engine::gui::StageCamera::main()->enabled());
    EXPECT_TRUE(engine::gui::Stage::inst()->engineComponent()->enabled());
    ui->ShowUI(true);
    // Only ShowUI(true) added an entry, and OnShowUI receives no arguments.
    EXPECT_EQ(ScriptCalls(), "hide:false,true:2 show:0");
}

TEST_F(UIPackagesTest, ScriptsAddCreateAndRemovePackages) {
    Boot();
    // The script keeps its findings in globals for the checks below. It takes `reg` once and reads
    // it before and after further changes, so a copied registry would show the old count. The
    // object made from the package is disposed before the last removal takes the package away.
    root->luaManager->DoString(R"(
        Zirvel.ExUIPackage.AddPackage("ui/bag")
        local main = UIPackage.CreateObject("bag", "Main")
        names = {}
        for i = 0, main.numChildren - 1 do names[#names + 1] = main:GetChildAt(i).name end
        -- The installed game loader keeps the framework loader's members.
        main:GetChild("icon").url = "ui://bag00001c1"
        iconUrl = main:GetChild("icon").url
        -- The registry itself: a view taken before a change sees it.
        local reg = Zirvel.ExUIPackage.UIPackagers
        count = reg:get_Item("bag").retainCount
        Zirvel.ExUIPackage.AddPackage("bag")
        countAgain = reg:get_Item("bag").retainCount
        keys = table.concat(reg.Keys, ",")
        Zirvel.ExUIPackage.RemovePackage("bag")
        main:Dispose()
        Zirvel.ExUIPackage.RemovePackage("bag")
        left = reg.Count == 0 and not reg:ContainsKey("bag") and reg:get_Item("bag") == nil
    )");
    root->luaManager->DoString("function Probe() return table.concat(names, ','), count, left, iconUrl end");
    auto r = root->luaManager->CallFunction("Probe", {});
    ASSERT_TRUE(r && r->size() == 4);
    EXPECT_EQ((*r)[3].AsString(), "ui://bag00001c1");
    EXPECT_EQ((*r)[0].AsString(), "icon,t");
    EXPECT_EQ((*r)[1].AsNumber(), 1.0);
    // `left` is true only if the registry is empty, no longer contains the key and returns nil for
    // it instead of raising an error.
    EXPECT_TRUE((*r)[2].AsBool());
    EXPECT_EQ(root->luaManager->lua()->GetGlobal<double>("countAgain"), 2.0);
    EXPECT_EQ(root->luaManager->lua()->GetGlobal<std::string>("keys"), "bag");
}

TEST_F(UIPackagesTest, TheBootSwitchesTheScalerAndInstallsTheLoader) {
    Boot(true, false);
    EXPECT_TRUE(scaler->enabled());
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Error, "UIContentScaler not exist"));
    EXPECT_TRUE(engine::gui::UIObjectFactory::hasLoaderExtension());
}

TEST_F(UIPackagesTest, SimpleModeSwitchesTheScalerOff) {
    Boot(true, true);
    // The scaler component stays on the object; the boot only disables it.
    EXPECT_FALSE(scaler->enabled());
}

TEST_F(UIPackagesTest, ARootWithoutScalerSaysSo) {
    // The boot still runs to its end without the scaler, since Boot waits for the final message
    // before it returns.
    Boot(false);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "UIContentScaler not exist"));
}

TEST_F(UIPackagesTest, ARestartClearsPackagesAndTheFactoryAndInstallsTheLoaderAgain) {
    Boot();
    ExUIPackage::AddPackage("bag");
    engine::gui::UIObjectFactory::SetPackageItemExtension("ui://bag/Main", [] { return new engine::gui::GComponent(); });
    bool extensionCalled = false;
    // The lambda holds a reference to a local flag, so it must not be called once this test has
    // ended. The restart has to make the factory forget it.
    engine::gui::UIObjectFactory::SetPackageItemExtension("ui://bag/Main", [&] {
        extensionCalled = true;
        return new engine::gui::GComponent();
    });
    root->Restart();
    // Gives the restart frames to run before its results are checked.
    harness.Step(3);
    EXPECT_TRUE(ExUIPackage::UIPackagers().empty());
    EXPECT_TRUE(engine::gui::UIPackage::GetPackages().empty());
    EXPECT_TRUE(engine::gui::UIObjectFactory::hasLoaderExtension());
    ExUIPackage::AddPackage("bag");
    engine::gui::GObject* made = engine::gui::UIPackage::CreateObject("bag", "Main");
    ASSERT_NE(made, nullptr);
    // The same item is created again after the restart, but the creator registered before it is no
    // longer used.
    EXPECT_FALSE(extensionCalled);
    made->Dispose();
    ExUIPackage::RemovePackage("bag");
}

}  // namespace
