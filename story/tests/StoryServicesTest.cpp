/*
 * Exercises the story services in a harness: managers and containers, dialogue, movies, battle
 * slots, event areas, skill clips and interactables. Tests that need content or scripts build on
 * StoryTest, whose Boot packs the files and then takes the game root; the others use plain scene
 * objects and a harness of their own. What the scripts did is read back by calling Lua functions
 * from the test's own main.lua. Movie loads take some frames, so those tests step until a
 * condition holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actor/Actor.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/render/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "resources/ResourceManager.h"
#include "story/ActorLoader.h"
#include "story/BattleLoader.h"
#include "story/DialogueManager.h"
#include "story/EventAreaLoader.h"
#include "story/Interactable.h"
#include "story/MovieManager.h"
#include "story/PlaceHolderConversion.h"
#include "story/TimelineClipAssets.h"
#include "story/WaypointLoader.h"
#include "story/ZirvelSelector.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using zirvel::Actor;

namespace {

// Makes an object with an Actor on it. A null parent leaves it at the top level, outside the
// containers.
Actor* MakeActor(const char* name, engine::Transform* parent, bool player = false) {
    auto* actor = GameObject::Create(name, parent)->AddComponent<Actor>();
    actor->set_isPlayer(player);
    return actor;
}

// A booted root whose "main.lua" is `script`.
class StoryTest : public ::testing::Test {
protected:
    // Content is packed only inside this call, so a test that needs further files must add them
    // before it. The files named here are in the package of each test that boots.
    void Boot(const std::string& script = "function Main() end") {
        content.Lua("Assets/Lua/main/main.lua", script);
        content.Json("Assets/GameRes/skill/charge.asset",
                     {{"type", "ActorChargeAsset"}, {"fields", {{"selfBinding", "Attacker"}, {"targetBinding", "Enemy1"}}}});
        content.Json("Assets/GameRes/skill/effect.asset",
                     {{"type", "TimelineEffectAsset"},
                      {"fields", {{"targetBinding", "MainCameraTran"}, {"position", {1, 2, 3}}, {"rotation", {0, 90, 0}}}}});
        content.Json("Assets/GameRes/dialogue/d1.asset", {{"type", "DialogueConfig"}, {"fields", nlohmann::json::object()}});
        ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error();
        root = zirvel::GameZirvel::game();
        ASSERT_NE(root, nullptr);
    }
    std::string LuaText(const std::string& function) {
        auto r = zirvel::DialogueManager::CallLua(function, {});
        return r && !r->empty() ? r->front().AsString() : "<none>";
    }
    // The result is 0 for a path without a load record as well as for a record without references.
    int Refs(const std::string& path) const {
        const auto* info = root->resManager->FindLoadInfo(path);
        return info ? info->refCount : 0;
    }
    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    zirvel::GameZirvel* root = nullptr;
};

TEST_F(StoryTest, ManagersLiveOnTheRootAndWarnOnce) {
    Boot();
    // The lambdas return the common base type, so managers of different classes fit one table and
    // go through the same checks.
    const struct {
        const char* warning;
        std::function<engine::Component*()> instance;
    } cases[] = {
        {"MovieManager initialized", [] { return zirvel::MovieManager::Instance(); }},
        {"DialogueManager initialized", [] { return zirvel::DialogueManager::Instance(); }},
    };
    for (const auto& c : cases) {
        engine::Component* first = c.instance();
        ASSERT_NE(first, nullptr) << c.warning;
        EXPECT_EQ(c.instance(), first);
        // The managers are components of the root's own object, unlike the containers tested
        // below, which each get an object to themselves.
        EXPECT_EQ(first->gameObject(), root->gameObject());
        EXPECT_EQ(harness.log().Count(engine::LogType::Warning, c.warning), 1u);
    }
}

TEST(StoryRootlessTest, ManagersNeedARoot) {
    testkit::GameHarness h;
    // With play mode off there is no root to carry the managers, and Instance() has to give null.
    engine::Application::set_isPlaying(false);
    EXPECT_EQ(zirvel::MovieManager::Instance(), nullptr);
    EXPECT_EQ(zirvel::DialogueManager::Instance(), nullptr);
}

TEST(StoryContainerTest, ContainersAreNamedObjectsThatLeaveTheirParentAndSurviveLoads) {
    testkit::GameHarness h;
    const struct {
        const char* name;
        std::function<engine::Component*()> instance;
        std::function<engine::Component*(GameObject*)> add;
    } cases[] = {
        {"ActorLoader", [] { return zirvel::ActorLoader::Instance(); }, [](GameObject* g) { return g->AddComponent<zirvel::ActorLoader>(); }},
        {"WaypointLoader", [] { return zirvel::WaypointLoader::Instance(); }, [](GameObject* g) { return g->AddComponent<zirvel::WaypointLoader>(); }},
        {"EventAreaLoader", [] { return zirvel::EventAreaLoader::Instance(); }, [](GameObject* g) { return g->AddComponent<zirvel::EventAreaLoader>(); }},
        {"BattleLoader", [] { return zirvel::BattleLoader::Instance(); }, [](GameObject* g) { return g->AddComponent<zirvel::BattleLoader>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Component* made = c.instance();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->name(), c.name);
        EXPECT_EQ(c.instance(), made);
        // DontDestroyOnLoad moves an object into the persistent scene, so being there is what
        // surviving a load means.
        EXPECT_EQ(made->gameObject()->scene(), engine::SceneManager::persistentScene());
        // Destroying at once, not at the end of the frame, runs OnDestroy now and clears the
        // instance, so the second half starts without one.
        engine::Object::DestroyImmediate(made->gameObject());

        // One placed under another object takes the place of the instance and leaves it.
        GameObject* holder = GameObject::Create("holder");
        engine::Component* placed = c.add(GameObject::Create("placed", holder->transform()));
        EXPECT_EQ(placed->transform()->parent(), nullptr);
        // The instance is known by its slot and not by its name: the object is called "placed",
        // yet its container became the instance when it woke.
        EXPECT_EQ(c.instance(), placed);
    }
}

TEST(ActorLoaderTest, ActorsBelowTheContainer) {
    testkit::GameHarness h;
    zirvel::ActorLoader* loader = zirvel::ActorLoader::Instance();
    engine::Transform* t = loader->transform();
    EXPECT_EQ(loader->FindPlayer(), nullptr);
    Actor* guard = MakeActor("guard", t);
    Actor* hiddenPlayer = MakeActor("ghost", t, true);
    // The ghost is a player and comes before the others in child order, but as an inactive object
    // it must not be found.
    hiddenPlayer->gameObject()->SetActive(false);
    GameObject* group = GameObject::Create("group", t);
    Actor* hero = MakeActor("hero", group->transform(), true);
    Actor* second = MakeActor("second", t, true);
    MakeActor("outsider", nullptr, true);

    // The walk goes depth first in child order: guard, then hero inside the group, then second.
    // The inactive ghost and the actor outside the container are left out.
    EXPECT_EQ(loader->GetActorArray(), (std::vector<Actor*>{guard, hero, second}));
    // Both hero and second are players; the first in the walk wins, although hero sits a level
    // deeper.
    EXPECT_EQ(loader->FindPlayer(), hero);
    EXPECT_EQ(loader->FindActor("guard"), guard);
    EXPECT_EQ(loader->FindActor("hero"), nullptr);  // not a direct child
    EXPECT_EQ(loader->FindActor("group"), nullptr);  // a child without an actor
}

TEST(WaypointLoaderTest, FindWaypointTakesDirectChildrenOnly) {
    testkit::GameHarness h;
    zirvel::WaypointLoader* points = zirvel::WaypointLoader::Instance();
    GameObject* room = GameObject::Create("room", points->transform());
    // The door is a grandchild of the container, so a search that went deeper than one level would
    // find it.
    GameObject::Create("door", room->transform());
    EXPECT_EQ(points->FindWaypoint("room"), room->transform());
    EXPECT_EQ(points->FindWaypoint("door"), nullptr);
    EXPECT_EQ(points->FindWaypoint(""), nullptr);
}

TEST_F(StoryTest, EventAreasFollowTheScripts) {
    Boot(R"(
sequencer = {}
function sequencer.IsUsableFunctionOpen(name)
  if name == "closed" then return false end
  if name == "silent" then return end
  return true
end
function Main() end)");
    zirvel::EventAreaLoader* areas = zirvel::EventAreaLoader::Instance();
    GameObject* open = GameObject::Create("open", areas->transform());
    GameObject* closed = GameObject::Create("closed", areas->transform());
    GameObject* silent = GameObject::Create("silent", areas->transform());
    open->SetActive(false);
    silent->SetActive(false);
    // Only an explicit false from the script hides an area; an answer of nothing counts as open.
    // The objects start in the opposite state, open and silent hidden and closed shown, so each of
    // the three has to change.
    areas->UpdateAreaShow();
    EXPECT_TRUE(open->activeSelf());
    EXPECT_FALSE(closed->activeSelf());
    EXPECT_TRUE(silent->activeSelf());

    root->luaManager->DoString("sequencer = nil");  // no function: every area is shown
    // Of the three areas only closed is still hidden, so it alone can show that a missing script
    // function opens everything.
    areas->UpdateAreaShow();
    EXPECT_TRUE(closed->activeSelf());
}

TEST_F(StoryTest, DialogueRefusalsAndMissingConfiguration) {
    Boot();
    zirvel::DialogueManager* dialogue = zirvel::DialogueManager::Instance();
    EXPECT_FALSE(dialogue->IsDialoguePlaying(""));
    EXPECT_FALSE(dialogue->IsDialoguePlaying("Assets/GameRes/dialogue/d1.asset"));
    EXPECT_FALSE(dialogue->StartDialogueByPath("", true, {}, {}));

    const std::string missing = "Assets/GameRes/dialogue/none.asset";
    // A configuration that cannot be loaded is refused with an error and leaves no reference
    // behind.
    EXPECT_FALSE(dialogue->StartDialogueByPath(missing, true, {}, {}));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, " StartDialogueByPath failed ,load dialogue config null: " + missing));
    EXPECT_EQ(Refs(missing), 0);

    const std::string present = "Assets/GameRes/dialogue/d1.asset";
    // This configuration does load, but the start is still refused, now with a warning. The
    // reference taken for it has to be returned on this path too.
    EXPECT_FALSE(dialogue->StartDialogueByPath(present, false, {}, {}));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "DialogueManager.StartDialogueByPath: the dialogue system is not available yet"));
    EXPECT_EQ(Refs(present), 0);
    EXPECT_FALSE(dialogue->IsDialoguePlaying(""));

    int called = 0;
    // The counter shows that a refused entry does not run its callback, whether the room name is
    // empty or given.
    EXPECT_FALSE(dialogue->EnterStudioRoom("", [&] { ++called; }, {}));
    EXPECT_FALSE(dialogue->InCurrentStudioRoom(""));
    EXPECT_FALSE(dialogue->EnterStudioRoom("room", [&] { ++called; }, {}));
    EXPECT_EQ(called, 0);
    EXPECT_EQ(dialogue->m_playingTitle(), "");
}

TEST_F(StoryTest, FirstPersonPauseCounter) {
    Boot();
    zirvel::DialogueManager* dialogue = zirvel::DialogueManager::Instance();
    // Pauses are counted, so after two of them one resume is not enough to bring the stick back;
    // it shows only at 0. A surplus resume leaves the count at 0 and does not run into the
    // negative, so the pause in the last row takes effect at once.
    const struct {
        char op;  // 'p'ause, 'r'esume
        int count;
        bool stick;
    } steps[] = {{'r', 0, true}, {'p', 1, false}, {'p', 2, false}, {'r', 1, false},
                 {'r', 0, true}, {'r', 0, true},  {'p', 1, false}};
    for (const auto& s : steps) {
        if (s.op == 'p') dialogue->PauseFirstPersonControl();
        else dialogue->ResumeFirstPersonControl();
        EXPECT_EQ(dialogue->firstPersonPauseCount(), s.count);
        EXPECT_EQ(dialogue->moveStickShown(), s.stick);
        // The camera control stays shown through all steps; pausing hides the stick alone.
        EXPECT_TRUE(dialogue->cameraControlShown());
    }
}

TEST_F(StoryTest, FindActorOrPropLooksAtActorsThenWayPoints) {
    Boot();
    zirvel::DialogueManager* dialogue = zirvel::DialogueManager::Instance();
    EXPECT_EQ(dialogue->FindActorOrProp("hero"), nullptr);
    Actor* hero = MakeActor("hero", zirvel::ActorLoader::Instance()->transform());
    // The two names differ and each is in one container only, so the lookups below show that both
    // containers are searched.
    GameObject* gate = GameObject::Create("gate", zirvel::WaypointLoader::Instance()->transform());
    EXPECT_EQ(dialogue->FindActorOrProp("hero"), hero->transform());
    EXPECT_EQ(dialogue->FindActorOrProp("gate"), gate->transform());
    EXPECT_EQ(dialogue->FindStudioActor(), nullptr);
}

TEST_F(StoryTest, PlaceholderTableFromTheScripts) {
    Boot(R"(
ApiUtils = {}
playerName = "Ann"
function ApiUtils.GetPlaceHolderName() return playerName, "Annie" end
function ApiUtils.GetHeroName() return "Rex", "Mira", "Tor", "Lune" end
function Main() end)");
    ASSERT_TRUE(zirvel::DialogueSystemInitFormZirvel::Init());
    using zirvel::PlaceHolderConversion;
    // Three entries carry the player's names (#name#, #nickname# and Player) and four carry the
    // heroes.
    EXPECT_EQ(PlaceHolderConversion::size(), 7u);
    // GetPlaceHolderName answers the name first and the nickname second.
    EXPECT_EQ(PlaceHolderConversion::Convert("#nickname#, #name#!"), "Annie, Ann!");
    EXPECT_EQ(PlaceHolderConversion::Convert("Player"), "Ann");
    // The two literals join into "721000 and 24000". A key is replaced wherever it occurs, even
    // inside a longer run of digits, so the leading 7 stays and the rest becomes Rex.
    EXPECT_EQ(PlaceHolderConversion::Convert("7" "21000 and 24000"), "7Rex and Lune");

    root->luaManager->DoString("playerName = 'Bea'");
    // The table holds what the scripts answered at the last Init, so a changed name shows only
    // after another one.
    ASSERT_TRUE(zirvel::DialogueSystemInitFormZirvel::Init());
    EXPECT_EQ(PlaceHolderConversion::Convert("#name#"), "Bea");

    // One name in place of four makes Init fail after the player's entries are already in, so the
    // old hero entries are gone and not kept from the earlier run.
    root->luaManager->DoString("ApiUtils.GetHeroName = function() return 'Rex' end");
    EXPECT_FALSE(zirvel::DialogueSystemInitFormZirvel::Init());
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "ApiUtils.GetHeroName did not answer 4 texts"));
    EXPECT_EQ(PlaceHolderConversion::size(), 3u);  // cleared, then partly filled
    EXPECT_FALSE(PlaceHolderConversion::Find("21000"));
}

TEST_F(StoryTest, SelectorDeselectsWhatIsInRangeWhenPooled) {
    Boot(R"(
sequencer = {}
local gone = {}
function sequencer.SendPlayerDeselectMessage(name) gone[#gone + 1] = name end
function Deselected() return table.concat(gone, ",") end
function Main() end)");
    auto* selector = GameObject::Create("player")->AddComponent<zirvel::ZirvelSelector>();
    // The order of this list is the order in which the scripts hear the names.
    selector->usablesInRange = {GameObject::Create("well"), GameObject::Create("shop")};
    selector->OnReturnToPool();
    EXPECT_EQ(LuaText("Deselected"), "well,shop");
    EXPECT_TRUE(selector->usablesInRange.empty());
    // The script gathers each name it is sent and does not forget them, so an unchanged text shows
    // that the second call sent nothing.
    selector->OnReturnToPool();
    EXPECT_EQ(LuaText("Deselected"), "well,shop");
}

TEST(BattleLoaderTest, SlotsNamesAndPlaces) {
    testkit::GameHarness h;
    zirvel::BattleLoader* battle = zirvel::BattleLoader::Instance();
    engine::Transform* actors = zirvel::ActorLoader::Instance()->transform();
    engine::Transform* points = zirvel::WaypointLoader::Instance()->transform();
    // A battle place is found by side and slot number, here the enemy's slot 0; the actor bound to
    // that slot takes over its position and rotation.
    GameObject* enemySpot = GameObject::Create("enemy_0", points);
    enemySpot->transform()->set_position({4, 0, 2});
    enemySpot->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));

    Actor* early = MakeActor("a", actors);
    // The arguments are the id, the actor, whether it is on our side, and the slot.
    battle->BindBattleActor(1, early, true, 0);  // before the slots exist
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "BindBattleActor: our slot 0 does not exist"));
    EXPECT_EQ(early->name(), "a");

    battle->StartBattle();  // the story's actors go back to the actor pool
    EXPECT_NE(early->transform()->parent(), actors);
    ASSERT_EQ(battle->ourActors.size(), 3u);
    ASSERT_EQ(battle->enemyActors.size(), 3u);
    Actor* first = MakeActor("a", actors);
    Actor* second = MakeActor("b", actors);
    battle->BindBattleActor(1, first, true, 0);
    // Slot 0 is already taken, so the first actor keeps it. The second is still renamed, and its
    // name comes from its id 2 and not from the slot.
    battle->BindBattleActor(2, second, true, 0);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "our actor index 0  already exist"));
    EXPECT_EQ(battle->ourActors[0].get(), first);
    EXPECT_EQ(second->name(), "our_2");

    Actor* foe = MakeActor("c", actors);
    // Id and slot differ here to keep the two apart: the name uses the id 7, while the place comes
    // from slot 0.
    battle->BindBattleActor(7, foe, false, 0);
    EXPECT_EQ(foe->name(), "enemy_7");
    EXPECT_EQ(foe->transform()->position(), (engine::Vector3{4, 0, 2}));
    EXPECT_NEAR(foe->transform()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(battle->FindBattleActor(7, false), foe);
    // An id counts within one side only, so the enemy's 7 is not found among ours.
    EXPECT_EQ(battle->FindBattleActor(7, true), nullptr);
    EXPECT_EQ(battle->FindBattleActor(1, true), first);

    // Each side has three slots, 0 to 2, so 3 is the first number out of range.
    battle->BindBattleActor(3, MakeActor("d", actors), false, 3);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "BindBattleActor: enemy slot 3 does not exist"));
    battle->BindBattleActor(3, nullptr, false, 1);
    EXPECT_FALSE(battle->enemyActors[1]);

    // Setting up the array again empties the slots that were filled.
    battle->InitBattleActorArray();
    EXPECT_FALSE(battle->ourActors[0]);
}

TEST_F(StoryTest, MovieActivityAndTheRefusal) {
    Boot();
    zirvel::MovieManager* movies = zirvel::MovieManager::Instance();
    EXPECT_FALSE(movies->IsMovieActive());
    EXPECT_EQ(zirvel::MovieManager::GetMovieConfigPath("intro"), "Assets/GameRes/movie/intro.asset");

    auto* timeline = engine::ScriptableObject::CreateInstance<engine::TimelineAsset>();
    timeline->fixedDuration = 5.0;
    auto* director = GameObject::Create("movie")->AddComponent<engine::PlayableDirector>();
    director->set_playableAsset(timeline);
    director->Play();
    // The director is set by hand and no movie was started by name, so the activity seen here
    // comes from the director alone. A paused one still counts as active.
    movies->currentDirector = director;
    EXPECT_TRUE(movies->IsMovieActive());
    director->Pause();
    EXPECT_TRUE(movies->IsMovieActive());
    movies->StopMovie();
    EXPECT_FALSE(director->isValid());
    EXPECT_FALSE(movies->IsMovieActive());

    // A missing configuration leaves the name recorded: the movie stays active and is refused.
    movies->PlayMovie("lost", {}, {}, -1, nullptr);
    EXPECT_TRUE(movies->IsMovieActive());
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "开始播放剧情 lost"));
    ASSERT_TRUE(harness.StepUntil(
        [&] { return harness.log().Contains(engine::LogType::Error, "CG资源加载失败 path : Assets/GameRes/movie/lost.asset"); }, 60));
    EXPECT_EQ(Refs("Assets/GameRes/movie/lost.asset"), 0);
    movies->PlayMovie("lost", {}, {}, -1, nullptr);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "当前正在播放，不需要重复播放 : lost "));
    EXPECT_TRUE(movies->IsMovieActive());
}

// Adds a one-second movie with a single step at 0.5 s to the booted root, together with the script
// table and end function that a movie call carries.
class MovieTest : public StoryTest {
protected:
    // The movie's files are added before Boot, since Boot packs the content.
    void SetUp() override {
        content.Json("Assets/GameRes/movie/intro.playable", {{"duration", 1.0}});
        content.Json("Assets/GameRes/movie/intro_root.prefab",
                     {{"name", "IntroRoot"},
                      {"components",
                       {{{"type", "PlayableDirector"},
                         {"fields",
                          {{"playableAsset", {{"$asset", "Assets/GameRes/movie/intro.playable"}}},
                           {"playOnAwake", false},
                           {"extrapolationMode", "None"}}}}}},
                      {"children", {{{"name", "cam"}, {"components", {{{"type", "Camera"}}}}}}}});
        content.Json("Assets/GameRes/movie/intro.asset",
                     {{"type", "MovieConfigItem"},
                      {"fields",
                       {{"MovieItem", {{"$asset", "Assets/GameRes/movie/intro_root.prefab"}}},
                        {"moviePlayPosition", {1, 2, 3}},
                        {"Steps", {0.5}}}}});
        Boot(R"(
local result = "none"
function OnMovieEnd(t, selection) result = t.tag .. ":" .. selection end
function MovieArgs() return {tag = "scene7"}, OnMovieEnd end
function Result() return result end
function Main() end)");
        movies = zirvel::MovieManager::Instance();
        // The script returns its table and its function as two results, which gives the tests real
        // Lua values to pass to PlayMovie.
        auto args = zirvel::DialogueManager::CallLua("MovieArgs", {});
        ASSERT_TRUE(args && args->size() == 2);
        table = (*args)[0];
        callback = (*args)[1].AsFunction();
    }
    // As members of the derived class these are destroyed before the harness, which belongs to the
    // base.
    zirvel::MovieManager* movies = nullptr;
    engine::lua::Value table;
    engine::lua::LuaFunctionRef callback;
};

TEST_F(MovieTest, PlaysFromItsStepAndCallsBackAtTheEnd) {
    GameObject* stage = GameObject::Create("stage");
    GameObject* prop = GameObject::Create("prop", stage->transform());
    prop->transform()->set_position({9, 0, 0});
    // Both entries mean the same object, given once as a game object and once as its transform. It
    // must be recorded only once to find its way back to the stage.
    std::vector<zirvel::MovieOverrideData> overrides{{"PropTrack", prop, true}, {"PropTrack", prop->transform(), true}};

    // Step index 0 picks the first entry of the movie's steps, so it starts at 0.5 s and not at
    // the beginning.
    movies->PlayMovie("intro", table, callback, 0, &overrides);
    ASSERT_TRUE(harness.StepUntil([&] { return bool(movies->currentDirector); }, 60));
    engine::PlayableDirector* director = movies->currentDirector.get();
    EXPECT_GE(director->time(), 0.5);
    EXPECT_EQ(director->state(), engine::PlayState::Playing);
    engine::Ref<GameObject> instance = director->gameObject();
    EXPECT_EQ(instance->transform()->position(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(instance->scene(), engine::SceneManager::persistentScene());
    EXPECT_TRUE(instance->GetComponentInChildren<engine::Camera>()->enabled());
    EXPECT_EQ(prop->transform()->parent(), instance->transform());  // recorded once
    // Without a choice by the player the selection is 1, and that is the number the end function
    // receives.
    EXPECT_EQ(movies->currentMovieSelection, 1);
    EXPECT_EQ(LuaText("Result"), "none");

    // Half a second is left, about 15 frames, so the limit of 30 is enough only because the movie
    // began at its step.
    ASSERT_TRUE(harness.StepUntil([&] { return !movies->IsMovieActive(); }, 30));  // the other half second
    // The text joins the tag of the table passed in with the selection, so it shows that both
    // reached the script.
    EXPECT_EQ(LuaText("Result"), "scene7:1");
    EXPECT_EQ(zirvel::MovieManager::playingMovieName, "");
    // The prop gets its old parent back but not its old place: it started at (9, 0, 0) and stays
    // where the movie put it.
    EXPECT_EQ(prop->transform()->parent(), stage->transform());
    EXPECT_EQ(prop->transform()->position(), (engine::Vector3{1, 2, 3}));  // its pose in the movie, kept
    // The movie is already over for the manager, but its instance is destroyed only with the next
    // frame.
    harness.Step(1);
    EXPECT_FALSE(instance);
    EXPECT_EQ(Refs("Assets/GameRes/movie/intro.asset"), 0);
}

TEST_F(MovieTest, StopMovieRunsTheEndAndStepsOutOfRangePlayFromTheStart) {
    // The movie has one step, so index 3 is out of range and playing starts at 0. The time is
    // checked as soon as the director appears, before it could reach 0.5 s by itself.
    movies->PlayMovie("intro", table, callback, 3, nullptr);
    ASSERT_TRUE(harness.StepUntil([&] { return bool(movies->currentDirector); }, 60));
    EXPECT_LT(movies->currentDirector->time(), 0.5);
    movies->SetMovieSelection(2);
    // The end function runs inside this call, so the result can be read without stepping a frame,
    // and it carries the selection made just before.
    movies->StopMovie();
    EXPECT_EQ(LuaText("Result"), "scene7:2");
    EXPECT_FALSE(movies->IsMovieActive());
    EXPECT_FALSE(movies->currentDirector);
}

TEST(InteractableTest, FirstHoldingCollectionReactsElseTheDefault) {
    testkit::GameHarness h;
    std::vector<std::string> ran;
    auto reactions = [&](const char* name) {
        auto* r = GameObject::Create(name)->AddComponent<zirvel::ReactionCollection>();
        // The name is captured by value because the reaction runs after this lambda has returned;
        // the list is captured by reference so that all reactions write to the same one.
        r->reactions = {[&ran, name] { ran.push_back(name); }};
        return r;
    };
    auto* door = GameObject::Create("door")->AddComponent<zirvel::Interactable>();
    door->defaultReactionCollection = reactions("locked");
    // The first collection fails on the lamp and the second holds. The third has no conditions and
    // would hold as well, so its absence from the result shows that the search stops at the first
    // match.
    door->conditionCollections = {
        {"key and lamp", {{"key", true}, {"lamp", false}}, reactions("open")},
        {"key", {{"key", true}}, reactions("creak")},
        {"always", {}, reactions("never")},
    };
    door->Interact();
    EXPECT_EQ(ran, (std::vector<std::string>{"creak"}));
    // Each collection has its own copy of a condition, so the key is taken away in the second one
    // directly. With the unconditional collection removed too, none holds and the default reacts.
    door->conditionCollections[1].requiredConditions[0].satisfied = false;
    door->conditionCollections.pop_back();
    door->Interact();
    EXPECT_EQ(ran, (std::vector<std::string>{"creak", "locked"}));

    door->OnCharacterEnter();  // no icon: nothing
    GameObject* icon = GameObject::Create("icon");
    icon->SetActive(false);
    door->activeIcon = icon;
    door->OnCharacterEnter();
    EXPECT_TRUE(icon->activeSelf());
    door->OnCharacterLeave();
    EXPECT_FALSE(icon->activeSelf());
}

}  // namespace

namespace {

TEST_F(StoryTest, ScriptsSeeTheOverrideRecordAndTheCityBehaviours) {
    Boot(R"(
function Probe()
  local d = Zirvel.MovieOverrideData.New()
  d.trackName = "cam"
  d.isRoot = true
  return d.trackName .. "," .. tostring(d.isRoot) .. "," .. tostring(d.overrideObj) .. "," ..
         Zirvel.AICityBehaviour.None .. "," .. Zirvel.AICityBehaviour.Saying
end
function Main() end)");
    // The track name and the root flag come back as the script set them, the object that was never
    // set reads as nil, and the last two numbers are the values of None and Saying.
    EXPECT_EQ(LuaText("Probe"), "cam,true,nil,0,1");
}

}  // namespace

namespace {

TEST_F(StoryTest, SkillClipsComeFromContentAndTakeTheirRebinds) {
    Boot();
    // The load returns a general asset, so the cast also checks that the type name in the content
    // produced the right class.
    auto* charge = dynamic_cast<zirvel::ActorChargeAsset*>(root->resManager->LoadSync("Assets/GameRes/skill/charge.asset"));
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->selfBinding, zirvel::BindTarget::Attacker);
    EXPECT_EQ(charge->targetBinding, zirvel::BindTarget::Enemy1);
    // Loading the bindings does not mark the clip as changed; only a rebind does.
    EXPECT_FALSE(charge->hasChange);
    GameObject* attacker = GameObject::Create("attacker");
    GameObject* enemy = GameObject::Create("enemy");
    charge->ReBind(attacker, enemy);
    EXPECT_EQ(charge->selfGO.get(), attacker);
    EXPECT_EQ(charge->targetGo.get(), enemy);
    EXPECT_TRUE(charge->hasChange);
    // Rebinding to nothing is allowed: it drops the mover and the target of the play before.
    charge->ReBind(nullptr, nullptr);
    EXPECT_FALSE(charge->selfGO);
    EXPECT_TRUE(charge->hasChange);  // never cleared

    auto* effect = dynamic_cast<zirvel::TimelineEffectAsset*>(root->resManager->LoadSync("Assets/GameRes/skill/effect.asset"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->targetBinding, zirvel::BindTarget::MainCameraTran);
    EXPECT_EQ(effect->position, (engine::Vector3{1, 2, 3}));
    effect->ReBind(enemy->transform());
    EXPECT_EQ(effect->targetTran.get(), enemy->transform());
    EXPECT_TRUE(effect->hasChange);
}

}  // namespace

namespace {

TEST_F(StoryTest, EventAreasComeFromTheirTemplatesAndGoWhenTheDialogueStops) {
    // The template must be added before Boot to be part of the package.
    content.Json("Assets/GameRes/events/well.prefab", {{"name", "well"}});
    Boot();
    zirvel::EventAreaLoader* areas = zirvel::EventAreaLoader::Instance();
    EXPECT_EQ(areas->GetPrefabPath("well"), "Assets/GameRes/events/well.prefab");
    engine::GameObject* placed = nullptr;
    areas->AddNewPrefab("well", [&](engine::GameObject* go) { placed = go; }, true);
    // The callback has run by the time AddNewPrefab returns, so no frame is stepped before this
    // check.
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), areas->transform());
    EXPECT_EQ(Refs("Assets/GameRes/events/well.prefab"), 1);

    // Stopping the dialogue clears the event areas within the call: the child and its reference
    // are gone without another frame.
    zirvel::DialogueManager::Instance()->StopDialogue(false);
    EXPECT_EQ(areas->transform()->childCount(), 0);
    EXPECT_EQ(Refs("Assets/GameRes/events/well.prefab"), 0);  // disposed, not parked
}

}  // namespace
