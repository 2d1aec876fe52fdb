/*
 * Gives the asset tests small types that cover enums, a nested record, behaviours and data assets.
 * Each class lists its readable members in Describe, which pairs a content name with a member
 * pointer, while ZIRVEL_TYPE carries the registry name: Probe is found as "TestProbe". Probe also
 * appends its wake-up calls to the list behind Trace, which is one list for the whole process.
 */
#pragma once

// Component, record and data-asset types the asset tests read from content.

#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace assettest {

// What woke, in order ("Awake Door", "OnEnable Door", ...).
std::vector<std::string>& Trace();

enum class Mood { Calm = 0, Angry = 1, Sad = 2 };
// Powers of two, so values combine: 6 is Hearing and Smell together. Unlike Mood, it is registered
// with a trailing true.
enum class Senses { None = 0, Sight = 1, Hearing = 2, Smell = 4 };

// Used by value, as a list element and inside a data asset, so one record type exercises nested
// reading in all three places.
struct Stats {
    int hp = 0;
    float speed = 0.0f;
    std::vector<std::string> tags;
    engine::Ref<engine::GameObject> target;
};

class Lamp : public engine::Behaviour {
    ZIRVEL_TYPE(TestLamp, engine::Behaviour)
public:
    static void Describe(engine::TypeBuilder<Lamp>& t) { t.Field("intensity", &Lamp::intensity); }
    float intensity = 1.0f;
};

// Every field kind, and a record of its wake-up.
class Probe : public engine::Behaviour {
    ZIRVEL_TYPE(TestProbe, engine::Behaviour)
public:
    // A member left out here, such as pings, is not read from content. Message makes Ping
    // reachable by name through SendMessage.
    static void Describe(engine::TypeBuilder<Probe>& t) {
        t.Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("big", &Probe::big)
            .Field("ratio", &Probe::ratio)
            .Field("label", &Probe::label)
            .Field("mood", &Probe::mood)
            .Field("senses", &Probe::senses)
            .Field("v2", &Probe::v2)
            .Field("v3", &Probe::v3)
            .Field("v4", &Probe::v4)
            .Field("rot", &Probe::rot)
            .Field("tint", &Probe::tint)
            .Field("numbers", &Probe::numbers)
            .Field("stats", &Probe::stats)
            .Field("team", &Probe::team)
            .Field("other", &Probe::other)
            .Field("lamp", &Probe::lamp)
            .Field("friends", &Probe::friends)
            .Field("material", &Probe::material)
            .Field("icon", &Probe::icon)
            .Field("prefab", &Probe::prefab)
            .Message("Ping", &Probe::Ping);
    }
    void Awake() override { Trace().push_back("Awake " + name()); }
    void OnEnable() override { Trace().push_back("OnEnable " + name()); }
    // Adds instead of assigning, so a message delivered twice shows: Ping(3) two times leaves 6.
    void Ping(int n) { pings += n; }

    bool flag = false;
    // Zero also marks a refused value: 9999999999 does not fit and leaves the field as it was.
    int count = 0;
    int64_t big = 0;
    double ratio = 0.0;
    std::string label;
    Mood mood = Mood::Calm;
    Senses senses = Senses::None;
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Vector4 v4;
    engine::Quaternion rot;
    engine::Color tint;
    std::vector<int> numbers;
    Stats stats;
    std::vector<Stats> team;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Lamp> lamp;
    std::vector<engine::Ref<engine::GameObject>> friends;
    engine::Ref<engine::Material> material;
    engine::Ref<engine::Texture2D> icon;
    engine::Ref<engine::GameObject> prefab;
    int pings = 0;  // not serialized
};

class Config : public engine::ScriptableObject {
    ZIRVEL_TYPE(TestConfig, engine::ScriptableObject)
public:
    static void Describe(engine::TypeBuilder<Config>& t) {
        t.Field("level", &Config::level).Field("icon", &Config::icon).Field("prefab", &Config::prefab).Field("stats", &Config::stats);
    }
    int level = 0;
    engine::Ref<engine::Texture2D> icon;
    engine::Ref<engine::GameObject> prefab;
    Stats stats;
};

// A data asset derived from another one; registered before its base on purpose.
class BossConfig : public Config {
    ZIRVEL_TYPE(TestBossConfig, Config)
public:
    // Lists just its own field; level, icon, prefab and stats are described once, in Config.
    static void Describe(engine::TypeBuilder<BossConfig>& t) { t.Field("phase", &BossConfig::phase); }
    int phase = 0;
};

// Registers the types above (once).
void RegisterTestTypes();

}  // namespace assettest
