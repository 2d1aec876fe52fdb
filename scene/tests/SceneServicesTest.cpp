/*
 * Covers small, mostly unrelated services of the scene code and its neighbours: nested platforms,
 * asset list merging, studio lookup, the event center, the live map loader and the stripping of
 * marked objects. The tests share little more than the helper that creates a child object. They
 * build a small tree under a harness, call the service and check the outcome at once, without
 * stepping frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/StripGameObjectFromBuild.h"
#include "core/root/GameZirvel.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/BuildAsset.h"
#include "scene/LevelManager.h"
#include "scene/MapLoader.h"
#include "scene/MapStudioRoom.h"
#include "scene/SceneEventCenter.h"
#include "actor/SpringPlatform.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using zirvel::SceneEventCenter;
using zirvel::SceneEvents;

namespace {

GameObject* Child(const char* name, GameObject* parent) { return GameObject::Create(name, parent ? parent->transform() : nullptr); }

// The climb must not stop at the first ancestor without a platform: deck has none, yet cart and
// seat still reach the ship. A platform with none above it is its own answer.
TEST(SpringPlatformTest, GetPlatformClimbsToTheOutermost) {
    testkit::GameHarness h;
    GameObject* ship = Child("ship", nullptr);
    GameObject* deck = Child("deck", ship);
    GameObject* cart = Child("cart", deck);
    GameObject* seat = Child("seat", cart);
    auto* shipP = ship->AddComponent<zirvel::SpringPlatform>();
    auto* cartP = cart->AddComponent<zirvel::SpringPlatform>();
    auto* seatP = seat->AddComponent<zirvel::SpringPlatform>();
    auto* lone = Child("lone", nullptr)->AddComponent<zirvel::SpringPlatform>();
    EXPECT_EQ(seatP->GetPlatform(), shipP);
    EXPECT_EQ(cartP->GetPlatform(), shipP);  // across the object without a platform
    EXPECT_EQ(shipP->GetPlatform(), shipP);
    EXPECT_EQ(lone->GetPlatform(), lone);
}

// Existing entries keep their places and new ones follow in the order of the merged list. Paths
// repeated within that list count as well: merging y, y into x gives x, y. The table runs before
// there is a harness because merging works on plain vectors; creating the asset comes after it.
TEST(BuildAssetTest, MergeAssetsAppendsOnlyNewPaths) {
    const struct {
        std::vector<std::string> assets, merge, expected;
    } cases[] = {
        {{}, {}, {}},
        {{"a"}, {}, {"a"}},
        {{}, {"a", "b"}, {"a", "b"}},
        {{"a", "b"}, {"b", "c", "a"}, {"a", "b", "c"}},
        {{"x"}, {"y", "y"}, {"x", "y"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> assets = c.assets;
        zirvel::BuildAsset::MergeAssets(assets, c.merge);
        EXPECT_EQ(assets, c.expected);
    }
    testkit::GameHarness h;
    auto* config = engine::Asset::Create<zirvel::BuildAsset>();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->includeInBuild);
    EXPECT_TRUE(config->ReportAssets().empty());
}

TEST(MapStudioRoomTest, IsTransformInStudioLooksAtTheObjectAndItsAncestors) {
    testkit::GameHarness h;
    GameObject* room = Child("room", nullptr);
    GameObject* set = Child("set", room);
    GameObject* prop = Child("prop", set);
    GameObject* outside = Child("outside", nullptr);
    room->AddComponent<zirvel::MapStudioRoom>();
    // The lookup has to find the room component on an inactive object as well.
    room->SetActive(false);
    EXPECT_TRUE(zirvel::MapStudioRoom::IsTransformInStudio(prop->transform()));
    EXPECT_TRUE(zirvel::MapStudioRoom::IsTransformInStudio(room->transform()));
    EXPECT_FALSE(zirvel::MapStudioRoom::IsTransformInStudio(outside->transform()));
    EXPECT_FALSE(zirvel::MapStudioRoom::IsTransformInStudio(nullptr));
}

// Enter and Leave have the same signature, so handlers for one listener differ only in the stored
// method pointer, which is what the unregistering checks rely on.
struct Listener {
    std::vector<std::string> heard;
    void Enter(zirvel::MapEventArea* a) { heard.push_back("enter " + a->areaName); }
    void Leave(zirvel::MapEventArea* a) { heard.push_back("leave " + a->areaName); }
};

// A registration is removed only when event, object and operation all match. Two near misses leave
// the counts at 2 and 1, then the exact match takes a's Enter out.
TEST(SceneEventCenterTest, RegisterTriggerAndUnregisterBySameObjectAndOperation) {
    testkit::GameHarness h;
    SceneEventCenter* center = SceneEventCenter::Instance();
    EXPECT_EQ(SceneEventCenter::Instance(), center);
    auto* area = Child("area", nullptr)->AddComponent<zirvel::MapEventArea>();
    area->areaName = "hall";
    Listener a, b;
    // The braces build a temporary Handler; a later one built from the same object and method
    // compares equal to it.
    center->RegisterEvent(SceneEvents::OnInDoor, {&a, &Listener::Enter});
    center->RegisterEvent(SceneEvents::OnInDoor, {&b, &Listener::Enter});
    center->RegisterEvent(SceneEvents::OnOutDoor, {&a, &Listener::Leave});
    center->RegisterEvent(SceneEvents::Count, {&a, &Listener::Enter});  // no list: ignored
    EXPECT_EQ(center->ListenerCount(SceneEvents::Count), 0u);
    center->TriggerEvent(SceneEvents::OnInDoor, area);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"enter hall"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"enter hall"}));

    center->UnRegisterEvent(SceneEvents::OnInDoor, {&a, &Listener::Leave});  // another operation
    center->UnRegisterEvent(SceneEvents::OnOutDoor, {&b, &Listener::Leave});  // another object
    EXPECT_EQ(center->ListenerCount(SceneEvents::OnInDoor), 2u);
    EXPECT_EQ(center->ListenerCount(SceneEvents::OnOutDoor), 1u);
    center->UnRegisterEvent(SceneEvents::OnInDoor, {&a, &Listener::Enter});
    center->TriggerEvent(SceneEvents::OnInDoor, area);
    center->TriggerEvent(SceneEvents::OnOutDoor, area);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"enter hall", "leave hall"}));
    // Two enters: b stayed registered when a was removed, and it never listened for the exit.
    EXPECT_EQ(b.heard.size(), 2u);

    area->isPlayerIn = true;
    area->set_enabled(false);
    EXPECT_FALSE(area->isPlayerIn);
    // The handlers hold plain pointers to the local a and b, so clearing the lists also leaves
    // nothing in the center that points at them once the test returns.
    center->RemoveAllEvents();
    EXPECT_EQ(center->ListenerCount(SceneEvents::OnInDoor), 0u);
    EXPECT_EQ(center->ListenerCount(SceneEvents::OnOutDoor), 0u);
}

TEST(MapLoaderTest, InstIsTheLiveMapAndAnOlderOneIsDestroyed) {
    testkit::GameHarness h;
    EXPECT_EQ(zirvel::MapLoader::Inst(), nullptr);
    auto* first = Child("first", nullptr)->AddComponent<zirvel::MapLoader>();
    EXPECT_EQ(zirvel::MapLoader::Inst(), first);
    // The Ref turns false when its object is destroyed, so it can be tested afterwards, whereas
    // the plain pointer first must not be followed any more.
    engine::Ref<GameObject> firstObject = first->gameObject();
    auto* second = Child("second", nullptr)->AddComponent<zirvel::MapLoader>();
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "need inspect: last map loader still exists"));
    // The older map's object is gone as soon as the second component is added; no frame has run in
    // between.
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(zirvel::MapLoader::Inst(), second);
    EXPECT_EQ(second->skymat.get(), nullptr);
    engine::Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(zirvel::MapLoader::Inst(), nullptr);
}

// The probes carry their marker as a second base class. The first marker removes the whole object,
// the second only the component, and the third the component in non-development builds only.
struct EditorOnlyProbe : engine::Behaviour, zirvel::EditorOnlyGameObjectAttribute {};
struct EditorOnlyComponentProbe : engine::Behaviour, zirvel::EditorOnlyComponentAttribute {};
struct DevOnlyProbe : engine::Behaviour, zirvel::DevelopmentOnlyComponentAttribute {};

// Strips the same scene once as a development build and once not. Only the DevOnlyProbe differs,
// which is why the count of behaviours goes from 1 to 2. The removed audio listener does not show
// up in either count.
TEST(StripCodeTest, RemovesMarkedObjectsComponentsAndStrayListeners) {
    for (bool dev : {true, false}) {
        SCOPED_TRACE(dev);
        // Made inside the loop, so the second pass starts from a new scene and not from what the
        // first one left.
        testkit::GameHarness h;
        zirvel::GameZirvel* root = zirvel::GameZirvel::game();
        ASSERT_NE(root, nullptr);
        // The listener on the game's root object is the one that has to survive; the one on ears
        // is a stray.
        auto* rootListener = root->gameObject()->AddComponent<engine::AudioListener>();
        GameObject* tool = Child("tool", nullptr);
        tool->AddComponent<EditorOnlyProbe>();
        tool->AddComponent<EditorOnlyProbe>();  // one object, listed once
        Child("toolPart", tool);
        GameObject* debug = Child("debug", nullptr);
        debug->AddComponent<EditorOnlyComponentProbe>();
        debug->SetActive(false);  // inactive objects are stripped too
        GameObject* cheats = Child("cheats", nullptr);
        cheats->AddComponent<DevOnlyProbe>();
        GameObject* ears = Child("ears", nullptr);
        ears->AddComponent<engine::AudioListener>();

        zirvel::LevelManager::StripCode(zirvel::LevelManager::BuildType::Default, dev);
        EXPECT_TRUE(h.log().Contains(dev ? "Stripping code for Default (DevBuild)" : "Stripping code for Default (NonDevBuild)"));
        EXPECT_TRUE(h.log().Contains(dev ? "Stripping 1 game object(s) and 1 behavior(s)" : "Stripping 1 game object(s) and 2 behavior(s)"));
        EXPECT_EQ(GameObject::Find("tool"), nullptr);
        // Not marked itself, but it goes with its parent, and the log still counts one object.
        EXPECT_EQ(GameObject::Find("toolPart"), nullptr);
        // Only the component is taken off; the debug object remains and can still be asked.
        EXPECT_EQ(debug->GetComponent<EditorOnlyComponentProbe>(), nullptr);
        EXPECT_EQ(cheats->GetComponent<DevOnlyProbe>() != nullptr, dev);
        EXPECT_EQ(ears->GetComponent<engine::AudioListener>(), nullptr);
        EXPECT_EQ(root->gameObject()->GetComponent<engine::AudioListener>(), rootListener);
    }
}

}  // namespace
