/*
 * Fills the shared type registry with the enums, record, behaviours and data assets the asset
 * tests read, and holds the wake-up list that Probe appends to.
 */
#include "engine/assets/tests/TestTypes.h"

namespace assettest {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

void RegisterTestTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // Probe stands for the whole set: once the registry knows it, a repeated call registers
    // nothing.
    if (r.Of<Probe>()) return;
    r.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sad", Mood::Sad}});
    r.Enum<Senses>("Senses", {{"None", Senses::None}, {"Sight", Senses::Sight}, {"Hearing", Senses::Hearing},
                              {"Smell", Senses::Smell}},
                   true);
    r.Record<Stats>("Stats")
        .Field("hp", &Stats::hp)
        .Field("speed", &Stats::speed)
        .Field("tags", &Stats::tags)
        .Field("target", &Stats::target);
    r.Register<Lamp>();
    r.Register<Probe>();
    r.Register<BossConfig>();  // before its base: the registry takes the base first
    r.Register<Config>();
}

}  // namespace assettest
