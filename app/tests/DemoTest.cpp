/*
 * Plays the demo content from packaging to quit inside the test process and compares what it
 * printed with the expected transcript; smaller tests cover the host's argument parsing, the
 * simple-mode setting and the host binary run as a child process. The in-process runs keep one
 * order: harness first, then content in its packaged path, then overrides, and the root last,
 * because the root starts the game with what is there by then. Overrides sit in the shared
 * GameSettings::Current(), so the tests that set them clear them again. Output is checked by
 * ordered searches for fragments, which lets unrelated lines stand in between.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/GameHost.h"
#include "core/base/GameSettings.h"
#include "core/bridge/NetworkManager.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/input/Input.h"
#include "engine/input/ReplayInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "pack/PackBuilder.h"
#include "scene/LevelManager.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"
#include "testkit/LoopbackServer.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, since the failed stream yields no
// characters; a caller then sees its text search fail.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoTest, PackedDemoBootsAndWalksItsTour) {
    // Made before the engine, so that it stops after the engine has closed its connections.
    testkit::LoopbackServer server;
    testkit::GameHarness h;
    std::string error;
    // The content path and the recorded input path below are relative, so the test program has to
    // start in the folder that holds content/. A failed build stops the test here, as nothing
    // after it could run.
    ASSERT_TRUE(zirvel::pack::BuildContent("content/demo", h.packagedPath(), {}, error)) << error;
    server.Body("/demo", "hello from loopback");
    // The address is asked from the running server, so it goes in as an override, before the root
    // that runs the demo is created.
    zirvel::GameSettings::Current().SetOverride("demoServer", server.Url());
    // The touches the host plays for the demo (scripts/run-demo.sh), frame by frame as there.
    auto replay = engine::ReplayInput::Load("content/demo-input.txt", error);
    ASSERT_TRUE(replay) << error;
    // The replay becomes the input source before the root exists, so that its frame numbers line
    // up with the run from the first frame.
    engine::Input::SetSource(replay);
    // Output is captured from before the root is created up to GetCapturedStdout, which puts the
    // start-up lines in the transcript too.
    testing::internal::CaptureStdout();
    zirvel::GameZirvel* root = zirvel::GameHost::CreateRoot();
    // The demo ends the run itself; the HTTP answer comes in real time, so frames wait for it a
    // little.
    // The talking actor's mouth, sampled every frame: each of its shapes fully on at some frame.
    bool mouthA = false, mouthO = false;
    // The predicate does two jobs: it samples the mouth whenever it is evaluated and returns
    // whether the game has asked to quit. The result is kept and checked further down together
    // with the output, so a run that never quits still shows how far it came.
    bool quit = h.WaitUntil(
        [&] {
            // The head is looked up afresh for each sample, because it does not exist in the early
            // frames and no pointer to it should outlive it.
            if (engine::GameObject* face = engine::GameObject::Find("demo_talking_head")) {
                if (auto* smr = face->GetComponentInChildren<engine::SkinnedMeshRenderer>()) {
                    const int a = smr->sharedMesh.GetBlendShapeIndex("A"), o = smr->sharedMesh.GetBlendShapeIndex("O");
                    // The flag latches: once a sample shows the shape at exactly 100 it stays
                    // true, so weights of 0, 100 and 40 on successive samples leave it true. The
                    // index test comes first in the && and keeps a negative index, for a mesh
                    // without that shape, from reaching the weight lookup.
                    mouthA |= a >= 0 && smr->GetBlendShapeWeight(a) == 100.0f;
                    mouthO |= o >= 0 && smr->GetBlendShapeWeight(o) == 100.0f;
                }
            }
            return engine::Application::quitRequested();
        });
    // Cleared ahead of the transcript checks, whose ASSERTs leave the function early; the settings
    // object is shared with the tests that follow.
    zirvel::GameSettings::Current().ClearOverrides();
    // The capture works on the file descriptor, so text still waiting in stdio's buffer is pushed
    // out before the capture is read.
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    // Not fatal, so a failed script start is reported with its reason ahead of the missing lines
    // it causes.
    EXPECT_TRUE(root->scriptStartFailure.empty()) << root->scriptStartFailure;
    // An entry ending in a line break pins the rest of its line; one that stops short, such as
    // "demo: cjson encodes ", leaves the remainder open. Several values can be checked by hand:
    // Vector3(3, 4, 0) has length sqrt(9 + 16) = 5, layer 10 gives the mask 1 << 10 = 1024, and
    // the stick's move from -4.00 to -2.85 is 1.15, half a second at speed 2.3. Take care when
    // editing the \x escapes: a hex escape swallows the hex digits right after it, so a text
    // starting with 0-9 or a-f needs its own literal.
    const char* expected[] = {
        "demo: main.lua loaded from the \"main\" script bundle\n",
        "demo: Main called\n",
        "demo: shop: the package component \"Shop\" is an ExList of 2 rows over a 320x116 background, each with a \"buy\" button\n",
        "demo: shop: the buy button of \"lamp oil\" was clicked at 278, 74\n",
        "demo: shop: the shop closed\n",
        "demo: Vector3(3, 4, 0) has magnitude 5\n",
        "demo: cjson encodes ",
        "demo: struct packs 2027 into 4 bytes and reads back 2027\n",
        "demo: a bundle record from the scripts: demo.ab\n",
        "demo: the root's UI event system is there: EventSystem\n",
        "demo: the layer Player is number 10, mask 1024\n",
        "demo: 30 frames of UpdateBeat\n",
        "demo: a script coroutine waited one second of game time\n",
        "demo: and then five more frames\n",
        "demo: the data table db/demo_table.json has 2 rows; the first is named first\n",
        "demo: the template Assets/GameRes/prefab/demo_lamp.prefab gave the instance DemoLamp(Clone)\n",
        "demo: the instance went back to the template pool\n",
        "demo: render quality Low: post-processing false, reflections false, registered shadows FakeProj, actor shadows None, ",
        "demo: render quality Medium: post-processing false, reflections false, registered shadows FakeProj, actor shadows FakeProj, ",
        "demo: render quality High: post-processing true, reflections true, registered shadows RealTime, actor shadows RealTime, ",
        "demo: the blur is on a UI graph: true, a ",
        "demo: the blur was released: 0 reference(s); the still goes back at the frame's end\n",
        "demo: view: the rig stands at (0.00, 0.00, 12.00) turned (0.00, 180.00, 0.00)\n",
        "demo: view: FindChild found Bulb; the props' renderers are on the Player layer now\n",
        "demo: view: actors and background off: Player false, background false; on again: Player true, background true",
        "demo: view: the emoji table has 3 pictures; the input reads \"\xF0\x9F\x98\x82hi \"\n",
        "demo: view: the chat line became \xE5\x86\x8D\xE8\xA7\x81 <img src='ui://emoji001e4'/> <img src='ui://emoji001e3'/>\n",
        "demo: view: the camera clip sweep starts with the UI hidden\n",
        "demo: actors: the first actor is ready (record 9001, hair 1); its strand is grafted, its skirt is grafted\n",
        "demo: actors: the second actor is ready (record 9002 at level 2); its hair fell back to the next finer level\n",
        "demo: actors: the first actor changed its hair to 2: the strand is absent, the braid is grafted\n",
        "demo: actors: the second actor went back to the pool (1 pooled)\n",
        "demo: actors: record 9003 took the pooled actor out again: true, 0 pooled, its braid is grafted\n",
        "demo: walk: the actor stands at (-4.00, -4.00) with mobile control\n",
        "demo: walk: the stick moved it forward to (-4.00, -2.85) at speed 2.3\n",
        "demo: walk: the stick was released: speed 0\n",
        "demo: walk: a tap at (40, 40) is off the navigation mesh; the actor stays at (-4.00, -2.85)\n",
        "demo: walk: a tap at (4, 4) found the mesh: true; walking: true\n",
        "demo: walk: the door was used (demo_door), 1 time(s)\n",
        "demo: walk: it arrived at (4.00, 4.00) and stands (speed 0)\n",
        "demo: walk: one arrival, the door used 1 time(s)\n",
        "demo: anim: the actor idles in state idle1 on its configuration's clip demo_idle\n",
        "demo: anim: walking at 1.2: the walk-to-run blend is 0.5 in state idle1\n",
        "demo: anim: walking at 1.2: settled in state walk\n",
        "demo: anim: running at 3: the walk-to-run blend is 1.0 in state walk\n",
        "demo: anim: the run clip plays at 1.33 times its rate\n",
        "demo: anim: back to walking: settled in state walk\n",
        "demo: anim: stopping: settled in state idle1\n",
        "demo: anim: a target ahead: the look-at weight is 1.0\n",
        "demo: anim: the target went behind: the look-at weight is 0.0\n",
        "demo: face: the actor of record 9004 wears its code: head y 0.0300, spine turned -10.00 degrees, jaw z 0.0000\n",
        "demo: face: its code decodes to group 0 = 1, group 1 = 0.25, group 2 = 0.5, eyebrow texture index -100\n",
        "demo: face: the editor moved groups 0 and 2 and the eyebrow: head y 0.0000, spine turned -10.00 degrees, jaw z 0.0200\n",
        "demo: face: the edited code begins [Lzkd[MyCp, eyebrow texture index 50\n",
        "demo: face: a record without a code reset the face: head y 0.0000, spine turned 0.00 degrees, jaw z 0.0000\n",
        "demo: extras: the actor wears demo_hat(Clone), 0.30 above its head\n",
        "demo: extras: its attached effect extras_halo(Clone) is shown: true\n",
        "demo: extras: toggled off it is shown: false; on again: true\n",
        "demo: extras: the timed effect extras_spark(Clone) started at the head: true\n",
        "demo: extras: the timed effect ended by itself: true\n",
        "demo: extras: the aura extras_ring(Clone) still plays after a second: true\n",
        "demo: extras: removed, the aura ended: true\n",
        "demo: extras: the hair hangs at 0.0 degrees, swung out over 5 on the turn: true, and settled within 1: true\n",
        "demo: extras: the actor speaks demo_hello: true\n",
        "demo: extras: the line ended: true\n",
        "demo: extras: a touch on the head reports part 3 (the head bone's part is 3)\n",
        "demo: battle: two fighters stand on BattleArena(Clone); the attacker's battle point is BattlePoint\n",
        "demo: battle: the skill starts; its camera animation camera_sweep goes to the script with the attacker's transform\n",
        "demo: battle: the skill timeline plays; the talk camera's brain is on: true\n",
        "demo: battle: the rig's camera CloseUp is live\n",
        "demo: battle: hit 1 of demo_strike lands on the target with ratio 40\n",
        "demo: battle: the rig's camera Wide is live\n",
        "demo: battle: hit 2 of demo_strike lands on the target with ratio 60\n",
        "demo: battle: the skill timeline ended; the brain is on: false\n",
        "demo: battle: the skill demo_strike ended after 2 hit(s)\n",
        "demo: battle: the talk camera is back at (0.0, 5.0, -10.0)\n",
        "demo: moved demo_note.txt to demo/moved_note.txt in the cache folder: \"a note from the demo\"\n",
        "demo: the demo server answered 200: hello from loopback\n",
        "demo: the demo is done; CoreUtil.ExitGame ends the run\n",
    };
    EXPECT_TRUE(quit) << out;
    // Exactly one request: a repeated fetch would fail here even though the printed answer looked
    // right.
    EXPECT_EQ(server.requestsTo("/demo").size(), 1u);
    // Start of the latest match. It moves forward through the output, so the entries have to
    // appear in the order of the list.
    size_t at = 0;
    for (const char* line : expected) {
        // The search resumes at the beginning of the previous match, not after it. Other steps'
        // lines in between are skipped, but neighbouring entries must differ from each other, as a
        // repeat of the previous entry would find the same text again.
        size_t found = out.find(line, at);
        // Fatal, because a miss leaves found at npos and later searches from there would fail too;
        // stopping names the first missing line and prints the whole output once.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = found;
    }
    // The line moved the mouth through both of its shapes.
    EXPECT_TRUE(mouthA);
    EXPECT_TRUE(mouthO);
    // The recorded tap reaches the first row's button alone, before the shop gives up waiting.
    EXPECT_EQ(out.find("was clicked", out.find("was clicked at 278, 74") + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("shop: no tap came"), std::string::npos) << out;
    // The facade's actor and effect step runs beside the others too.
    const char* facadeActors[] = {
        "demo: facade actors: head heights: male to female 0.13, female to male -0.13, male to male 0.00\n",
        "demo: facade actors: the male's head bone is Bip001 Head, 0.10 above the actor's origin; the female's skeleton has no such bone: nil\n",
        "demo: facade actors: found by name: true, no studio actor: nil\n",
        "demo: facade actors: a female hair 3 is Assets/GameRes/actor/part/female/hair/female_hair_003.prefab, ",
        "demo: facade actors: a call with an argument missing is refused: true\n",
        "demo: facade actors: PlayEffect plays the spark at once: true\n",
        "demo: facade actors: PlayEffect after 0.5 s: still stopped 6 frames later: true, playing after 15 frames\n",
        "demo: facade actors: PauseEffect at once: true; StopEffect: true\n",
        "demo: facade actors: PlayEffectOnce (start delay 0.2 s, lifetime 0.5 s, less one frame): called back after 20 frames, "
        "paused: true\n",
        "demo: facade actors: RestartEffect: playing true from 0.00 s\n",
        "demo: facade actors: SetEffectClip gave the spark its clip area: true\n",
        "demo: facade actors: the male took battle slot 0 as our_1; found again: true\n",
        "demo: facade actors: the city slot's actor was unloaded with it; the actor is refused now: true\n",
        "demo: facade actors: touches at (0, 0) hit part -1 and actor nil\n",
        "demo: facade actors: done\n",
    };
    // These lines mix with those of the other steps, so their order is checked on its own, from
    // the start of the output again. Their frame counts fit 30 frames a second: a delay of 0.5 s
    // is 15 frames, and a start delay of 0.2 s plus a lifetime of 0.5 s is 21 frames, less one
    // gives the 20 printed.
    at = 0;
    for (const char* line : facadeActors) {
        size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = found;
    }
    // The camera clip ends beside the later steps.
    EXPECT_NE(out.find("demo: view: the camera clip ended; the camera is back at (0.00, 0.00, 0.00)"), std::string::npos)
        << out;
    // The climate step runs beside the others: its lines come in their own order.
    size_t resumed = out.find("demo: climate: the level ClimateDemo(Clone) has its lights; the climate runs\n");
    EXPECT_NE(resumed, std::string::npos) << out;
    // Searching from the first climate line proves the order of the two. Had that line been
    // missing, resumed would be npos, this search would find nothing either, and both checks would
    // fail.
    EXPECT_NE(out.find("demo: climate: it is day (the day/night blender writes 1)\n", resumed), std::string::npos) << out;
    // The scene the script builds from the engine's types runs beside the others: its lines
    // come in their own order.
    const char* sceneLines[] = {
        "demo: scene: DemoScene holds 2 objects; the hero stands at (100.00, 0.00, 4.00) facing (",
        "demo: scene: the camera at (100.00, 2.00, -6.00) looks at the hero: viewport (0.50, 0.50) at depth ",
        "demo: scene: one step behind the hero is (100.00, 0.00, 5.00), locally (0.00, 0.00, 5.00) in the scene\n",
        "demo: scene: the hero's animator plays walk: true\n",
        "demo: scene: the audio source plays chime (0.5 s) at volume 0.8: true\n",
        "demo: scene: the hero found by path has 2 behaviours: an animator and an audio source\n",
        "demo: scene: the scene is destroyed at the end of the frame\n",
    };
    // A third independent cursor, for the scene's lines. Their positions agree with one another:
    // the hero at z 4 faces the camera at z -6, so a step behind the hero is z 5, and world x 100
    // against local x 0 puts the scene's own origin at x 100.
    size_t sceneAt = 0;
    for (const char* line : sceneLines) {
        size_t found = out.find(line, sceneAt);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        sceneAt = found;
    }
    // The script's last scene line announces a destruction at the end of the frame; the failed
    // lookup shows that it has taken place by the time of the quit.
    EXPECT_EQ(engine::GameObject::Find("DemoScene"), nullptr);
    EXPECT_TRUE(h.log().Contains("------------------> Game init total time"));
    // The boot level of the demo's settings is loaded once the game has started.
    ASSERT_TRUE(root->levelManager);
    // Fatal like the check before it, because the lines below go through both pointers.
    ASSERT_NE(root->levelManager->CurrentLevel(), nullptr);
    // The manager's view of the level and the object in the scene are checked separately:
    // demo_town is the level's name, DemoTown the object its loading leaves in the scene.
    EXPECT_EQ(root->levelManager->CurrentLevel()->name, "demo_town");
    EXPECT_TRUE(root->levelManager->IsCurrentLevelLoaded());
    EXPECT_NE(engine::GameObject::Find("DemoTown"), nullptr);
    // A complete transcript does not rule out an exception logged along the way, so the log is
    // checked as well.
    EXPECT_EQ(h.log().Count(engine::LogType::Exception), 0u) << h.log().Dump();
    // The demo ships the UI fonts the start loads.
    EXPECT_FALSE(h.log().Contains("load asset failed at path")) << h.log().Dump();
}

// ParseArguments reports through its return value: an empty string means accepted, other text is
// the complaint. Accepted settings arrive as key and value pairs in the order given.
TEST(DemoTest, SetOverridesAreParsedAndRefusedWhenMalformed) {
    zirvel::HostOptions options;
    std::vector<std::pair<std::string, std::string>> settings;
    // A data folder has to exist to be accepted, so a folder that is sure to exist is named; its
    // content plays no part in parsing.
    std::string data = fs::temp_directory_path().string();
    // The text after the equals sign may be empty: "bootLevel=" gives the pair of bootLevel and
    // "", a way to blank out a setting.
    EXPECT_EQ(zirvel::GameHost::ParseArguments({"--data", data, "--set", "useSimpleMode=true", "--set", "bootLevel="},
                                               options, settings),
              "");
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0], (std::pair<std::string, std::string>{"useSimpleMode", "true"}));
    EXPECT_EQ(settings[1], (std::pair<std::string, std::string>{"bootLevel", ""}));
    // Three ways to be malformed: no text after the option, an empty key, and no equals sign. Just
    // the returned complaint is checked; what a refused call leaves in settings is not.
    EXPECT_NE(zirvel::GameHost::ParseArguments({"--data", data, "--set"}, options, settings), "");
    EXPECT_NE(zirvel::GameHost::ParseArguments({"--data", data, "--set", "=x"}, options, settings), "");
    EXPECT_NE(zirvel::GameHost::ParseArguments({"--data", data, "--set", "novalue"}, options, settings), "");
    EXPECT_NE(zirvel::GameHost::Usage().find("--set KEY=VALUE"), std::string::npos);
}

TEST(DemoTest, SimpleModeFromTheCommandLineReachesTheRoot) {
    testkit::GameHarness h;
    testkit::ContentBuilder content;
    // The scripts need a Main that can be called; an empty one lets the start go through without
    // touching the network or the scene.
    content.Lua("Assets/Lua/main/main.lua", "function Main() end");
    ASSERT_TRUE(content.BuildInto(h.packagedPath())) << content.error();
    // The test sets the override directly instead of parsing a command line. It has to come before
    // CreateRoot, since the flag is read from the root straight after creation.
    zirvel::GameSettings::Current().SetOverride("useSimpleMode", "true");
    zirvel::GameZirvel* root = zirvel::GameHost::CreateRoot();
    EXPECT_TRUE(root->useSimpleMode);
    // Ten frames give the start time to create the managers, so a missing network manager means it
    // was left out and not merely late. The Lua manager shows that the start did get that far.
    h.Step(10);
    EXPECT_FALSE(root->netManager);
    EXPECT_TRUE(root->luaManager);
    // No ASSERT stands between setting and clearing the override, so a failed check above still
    // reaches this line.
    zirvel::GameSettings::Current().ClearOverrides();
}

// The host program itself: a failing "Main" ends the run with a non-zero exit and the reason.
TEST(DemoTest, HostFailsWhenMainFails) {
    testkit::ContentBuilder content;
    content.Lua("Assets/Lua/main/main.lua", "function Main() error('no luck') end");
    ASSERT_TRUE(content.Build()) << content.error();
    fs::path scratch = fs::path(content.root()) / "run";
    fs::create_directories(scratch);
    // /proc/self/exe is Linux's link to the running program, so the host is found beside the test
    // binary whatever the working directory is.
    std::string host = (fs::read_symlink("/proc/self/exe").parent_path() / "zirvel").string();
    // The single quotes keep paths with spaces whole for the shell; a path must not itself contain
    // a single quote. The frame limit ends a host that overlooks the script error, which then
    // shows as a wrong exit code instead of a hanging test.
    std::string cmd = "'" + host + "' --data '" + content.packagedDir() + "' --persistent '" + (scratch / "p").string() +
                      "' --frames 100 >'" + (scratch / "out").string() + "' 2>'" + (scratch / "err").string() + "'";
    int status = std::system(cmd.c_str());
    // system() returns a wait status, so the exit code may be taken out only once a normal exit is
    // confirmed.
    ASSERT_TRUE(WIFEXITED(status));
    // Code 1 comes from the run itself; refused arguments would give 2.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string err = Slurp(scratch / "err");
    EXPECT_NE(err.find("zirvel: the game's scripts failed to start: "), std::string::npos) << err;
    // The script's own error text has to come through, not just the host's sentence around it.
    EXPECT_NE(err.find("no luck"), std::string::npos) << err;
}

}  // namespace
