/*
 * Describes the skill configuration asset and its records to the type registry, and checks JSON
 * documents against that same description. The registry can only find these types once
 * RegisterSkillTypes has run, so the checker calls it before its lookup. The check reads the
 * document into a temporary object and gathers the reader's warnings through a log handler that
 * exists only for that time.
 */
#include "actor/SkillSequenceConfigItem.h"

#include <memory>

#include "engine/base/Debug.h"

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/timeline/TimelineAsset.h"

namespace zirvel {

void SkillSequenceConfigItem::Describe(engine::TypeBuilder<SkillSequenceConfigItem>& t) {
    using S = SkillSequenceConfigItem;
    // These strings are the keys looked up in the content's "fields" object. Renaming one turns
    // the old key in existing content into an unknown field, and its value is left out.
    t.Field("effectSequence", &S::effectSequence)
        .Field("actionName", &S::actionName)
        .Field("hitRatioList", &S::hitRatioList)
        .Field("duration", &S::duration)
        .Field("cameraAnimation", &S::cameraAnimation)
        .Field("isRangeSkill", &S::isRangeSkill)
        .Field("triggerMoveTime", &S::triggerMoveTime)
        .Field("moveDuration", &S::moveDuration)
        .Field("soundEffectPoints", &S::soundEffectPoints)
        .Field("shakeScreenPoints", &S::shakeScreenPoints)
        .Field("hitAnimPoints", &S::hitAnimPoints)
        .Field("timelineAsset", &S::timelineAsset)
        .Field("triggerSkillTimelineTime", &S::triggerSkillTimelineTime)
        .Field("SkillTimelineEndTime", &S::SkillTimelineEndTime)
        .Field("binds", &S::binds)
        .Field("vcamPrefabPath", &S::vcamPrefabPath);
}

void SkillSequenceConfigItem::Reset() {
    // Entries with equal times can change places: times 2 (a), 2 (b), 1 become 1, 2 (b), 2 (a),
    // because the first position swaps directly with the last.
    ExchangeSort(effectSequence);
    ExchangeSort(soundEffectPoints);
}

bool CheckSkillConfigJson(const engine::Json& doc, const std::string& source, std::vector<std::string>& problems) {
    if (!doc.is_object()) return true;
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) return true;
    RegisterSkillTypes();
    engine::TypeRegistry& registry = engine::TypeRegistry::Get();
    const engine::TypeInfo* type = registry.Find(t->get<std::string>());
    const engine::TypeInfo* skill = registry.Of<SkillSequenceConfigItem>();
    // IsA also lets types derived from the skill configuration through to the check. A type name
    // the registry does not know counts as another asset and passes.
    if (!type || !skill || !type->IsA(skill) || !type->canMakeObject()) return true;
    // The caller's list may already hold problems, so the result depends on growth: 2 entries
    // before and 3 after gives false, 2 and 2 gives true.
    const size_t before = problems.size();
    // The reader's warnings become the problems (and reach no console meanwhile).
    const bool console = engine::Debug::ConsoleOutput();
    engine::Debug::SetConsoleOutput(false);
    // The handler holds a reference to the caller's list, so it must be removed before returning;
    // left in place, it would write later warnings into a list that may no longer exist.
    const int listener = engine::Debug::AddLogHandler(
        [&problems](const std::string& message, const std::string&, engine::LogType) { problems.push_back(message); },
        engine::LogTypeBit(engine::LogType::Warning));
    std::unique_ptr<engine::Object> made = type->NewObject();
    engine::ReadContext ctx(source);
    // Assets are another asset's business here: a reference only has to be well formed.
    ctx.set_assets([](std::string_view, std::string_view) -> engine::Object* { return nullptr; });
    if (auto f = doc.find("fields"); f != doc.end()) {
        if (f->is_object())
            type->ReadFields(made.get(), *f, ctx);
        else
            problems.push_back(source + ": \"fields\" must be an object");
    }
    // Runs while the handler is still attached, so that a warning raised during resolving counts
    // as a problem too.
    ctx.Resolve();
    engine::Debug::RemoveLogHandler(listener);
    // Puts back the saved setting instead of switching output on, so a console that was silent
    // before the check stays silent.
    engine::Debug::SetConsoleOutput(console);
    return problems.size() == before;
}

void RegisterSkillTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    engine::RegisterAnimTypes();
    engine::RegisterTimelineTypes();
    RegisterBindTarget();
    r.Record<EffectPoint>("EffectPoint")
        .Field("effectConfigName", &EffectPoint::effectConfigName)
        .Field("invokeTime", &EffectPoint::invokeTime)
        .Field("overrideDuration", &EffectPoint::overrideDuration)
        .Field("isBullet", &EffectPoint::isBullet)
        .Field("isMultiTargetSpawn", &EffectPoint::isMultiTargetSpawn)
        .Field("playbackSpeed", &EffectPoint::playbackSpeed);
    r.Record<SoundEffectPoint>("SoundEffectPoint")
        .Field("path", &SoundEffectPoint::path)
        .Field("invokeTime", &SoundEffectPoint::invokeTime)
        .Field("duration", &SoundEffectPoint::duration)
        .Field("playbackSpeed", &SoundEffectPoint::playbackSpeed)
        .Field("clipIn", &SoundEffectPoint::clipIn);
    r.Record<ShakeScreenPoint>("ShakeScreenPoint")
        .Field("amplitude", &ShakeScreenPoint::amplitude)
        .Field("duration", &ShakeScreenPoint::duration)
        .Field("invokeTime", &ShakeScreenPoint::invokeTime);
    r.Record<HitAnimPoint>("HitAnimPoint").Field("invokeTime", &HitAnimPoint::invokeTime);
    r.Record<HitInfo>("HitInfo").Field("hitRatio", &HitInfo::hitRatio).Field("modifiers", &HitInfo::modifiers);
    // Comes after the records and the engine types that the asset's fields are made of.
    r.Register<SkillSequenceConfigItem>();
}

}  // namespace zirvel
