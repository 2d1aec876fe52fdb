/*
 * Makes the engine's animation classes reachable from Lua by registering them on one state, each
 * under a script name with its properties and methods. Nearly every entry is a small lambda that
 * forwards straight to the engine object, so a layer, name or clip pointer is passed on without a
 * check at this level. Clips, plain controllers and state records offer getters but no setters
 * here, while the override controller and the animator also accept changes. An animator method
 * that can address its target by hash or by text is registered once for each form under the same
 * script name.
 */
#include "core/facade/AnimationBindings.h"

#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/lua/Class.h"

namespace zirvel {

// Each statement below is one chain that ends at its semicolon, and the state is the only thing
// the chains share. The quoted names are what scripts look up at run time, so a renamed string
// still compiles but leaves the scripts that use the old name without their member.
void BindAnimation(engine::lua::State& s) {
    using engine::AnimationClip;
    using engine::Animator;
    using engine::AnimatorController;
    using engine::AnimatorOverrideController;
    using engine::AnimatorStateInfo;
    using engine::lua::Class;

    // A property given a single lambda has a getter and no setter, so scripts can read these
    // values but not assign them. The script name isLooping reads the field called loop.
    Class<AnimationClip>(s, "AnimationClip")
        .Base<engine::Object>()
        .Property("length", [](const AnimationClip& c) { return c.length; })
        .Property("frameRate", [](const AnimationClip& c) { return c.frameRate; })
        .Property("isLooping", [](const AnimationClip& c) { return c.loop; });
    // The script name differs from the C++ one: scripts say RuntimeAnimatorController for what is
    // AnimatorController here.
    Class<AnimatorController>(s, "RuntimeAnimatorController")
        .Base<engine::Object>()
        .Property("animationClips", [](const AnimatorController& c) { return c.animationClips(); });
    // Declares AnimatorController as its base, which is also the type that the
    // runtimeAnimatorController setters here and on Animator take. The second lambda of that
    // property is its setter; overridesCount has none.
    Class<AnimatorOverrideController>(s, "AnimatorOverrideController")
        .Base<AnimatorController>()
        .Property("runtimeAnimatorController", [](const AnimatorOverrideController& c) { return c.runtimeAnimatorController(); },
                  [](AnimatorOverrideController& c, AnimatorController* base) { c.set_runtimeAnimatorController(base); })
        .Property("overridesCount", [](const AnimatorOverrideController& c) { return c.overridesCount(); })
        .Method("Get", [](const AnimatorOverrideController& c, const std::string& n) { return c.Get(n); })
        .Method("Set", [](AnimatorOverrideController& c, const std::string& n, AnimationClip* clip) { return c.Set(n, clip); })
        .Method("Set", [](AnimatorOverrideController& c, AnimationClip* original, AnimationClip* clip) {
            // Second form of Set, keyed by the original clip instead of its name. Both forms hand
            // the engine's own result back to the script.
            return c.Set(original, clip);
        });
    // The one class in this function with a constructor, so a script can create an empty record as
    // well as receive one from an animator. Two script names lead to one field: nameHash returns
    // fullPathHash, not shortNameHash, so code that compares nameHash must use the hash of the
    // full path.
    Class<AnimatorStateInfo>(s, "AnimatorStateInfo")
        .Ctor<>()
        .Property("fullPathHash", [](const AnimatorStateInfo& i) { return i.fullPathHash; })
        .Property("shortNameHash", [](const AnimatorStateInfo& i) { return i.shortNameHash; })
        .Property("nameHash", [](const AnimatorStateInfo& i) { return i.fullPathHash; })
        .Property("tagHash", [](const AnimatorStateInfo& i) { return i.tagHash; })
        .Property("normalizedTime", [](const AnimatorStateInfo& i) { return i.normalizedTime; })
        .Property("length", [](const AnimatorStateInfo& i) { return i.length; })
        .Property("speed", [](const AnimatorStateInfo& i) { return i.speed; })
        .Property("speedMultiplier", [](const AnimatorStateInfo& i) { return i.speedMultiplier; })
        .Property("loop", [](const AnimatorStateInfo& i) { return i.loop; })
        .Method("IsName", [](const AnimatorStateInfo& i, const std::string& n) { return i.IsName(n); })
        .Method("IsTag", [](const AnimatorStateInfo& i, const std::string& t) { return i.IsTag(t); });

    // Play and CrossFade have one lambda per argument count because a lambda's parameter list is
    // fixed: with one argument Play(h) leaves layer and time to the engine, with three it passes
    // both. CrossFadeInFixedTime is bound for text only. StringToHash is static, so a script can
    // compute a hash once and pass the number to the int forms. The state info getters declare no
    // return type, so they return a value and not a reference into the animator. The script's
    // Update calls ManualUpdate.
    Class<Animator>(s, "Animator")
        .Base<engine::Behaviour>()
        .Static("StringToHash", [](const std::string& n) { return Animator::StringToHash(n); })
        .Property("runtimeAnimatorController", [](const Animator& a) { return a.runtimeAnimatorController(); },
                  [](Animator& a, AnimatorController* c) { a.set_runtimeAnimatorController(c); })
        .Property("speed", &Animator::speed, &Animator::set_speed)
        .Property("layerCount", [](const Animator& a) { return a.layerCount(); })
        .Property("parameterCount", [](const Animator& a) { return a.parameterCount(); })
        .Method("Play", [](Animator& a, int h) { a.Play(h); })
        .Method("Play", [](Animator& a, const std::string& n) { a.Play(n); })
        .Method("Play", [](Animator& a, int h, int layer) { a.Play(h, layer); })
        .Method("Play", [](Animator& a, const std::string& n, int layer) { a.Play(n, layer); })
        .Method("Play", [](Animator& a, int h, int layer, float t) { a.Play(h, layer, t); })
        .Method("Play", [](Animator& a, const std::string& n, int layer, float t) { a.Play(n, layer, t); })
        .Method("CrossFade", [](Animator& a, int h, float d) { a.CrossFade(h, d); })
        .Method("CrossFade", [](Animator& a, const std::string& n, float d) { a.CrossFade(n, d); })
        .Method("CrossFade", [](Animator& a, int h, float d, int layer) { a.CrossFade(h, d, layer); })
        .Method("CrossFade", [](Animator& a, const std::string& n, float d, int layer) { a.CrossFade(n, d, layer); })
        .Method("CrossFade", [](Animator& a, int h, float d, int layer, float t) { a.CrossFade(h, d, layer, t); })
        .Method("CrossFade", [](Animator& a, const std::string& n, float d, int layer, float t) { a.CrossFade(n, d, layer, t); })
        .Method("CrossFadeInFixedTime", [](Animator& a, const std::string& n, float d) { a.CrossFadeInFixedTime(n, d); })
        .Method("CrossFadeInFixedTime",
                [](Animator& a, const std::string& n, float d, int layer) { a.CrossFadeInFixedTime(n, d, layer); })
        .Method("GetCurrentAnimatorStateInfo", [](const Animator& a, int l) { return a.GetCurrentAnimatorStateInfo(l); })
        .Method("GetNextAnimatorStateInfo", [](const Animator& a, int l) { return a.GetNextAnimatorStateInfo(l); })
        .Method("IsInTransition", [](const Animator& a, int l) { return a.IsInTransition(l); })
        .Method("HasState", [](const Animator& a, int l, int h) { return a.HasState(l, h); })
        .Method("GetLayerName", [](const Animator& a, int l) { return a.GetLayerName(l); })
        .Method("GetLayerIndex", [](const Animator& a, const std::string& n) { return a.GetLayerIndex(n); })
        .Method("GetLayerWeight", [](const Animator& a, int l) { return a.GetLayerWeight(l); })
        .Method("SetLayerWeight", [](Animator& a, int l, float w) { a.SetLayerWeight(l, w); })
        .Method("GetFloat", [](const Animator& a, int h) { return a.GetFloat(h); })
        .Method("GetFloat", [](const Animator& a, const std::string& n) { return a.GetFloat(n); })
        .Method("SetFloat", [](Animator& a, int h, float v) { a.SetFloat(h, v); })
        .Method("SetFloat", [](Animator& a, const std::string& n, float v) { a.SetFloat(n, v); })
        .Method("GetInteger", [](const Animator& a, int h) { return a.GetInteger(h); })
        .Method("GetInteger", [](const Animator& a, const std::string& n) { return a.GetInteger(n); })
        .Method("SetInteger", [](Animator& a, int h, int v) { a.SetInteger(h, v); })
        .Method("SetInteger", [](Animator& a, const std::string& n, int v) { a.SetInteger(n, v); })
        .Method("GetBool", [](const Animator& a, int h) { return a.GetBool(h); })
        .Method("GetBool", [](const Animator& a, const std::string& n) { return a.GetBool(n); })
        .Method("SetBool", [](Animator& a, int h, bool v) { a.SetBool(h, v); })
        .Method("SetBool", [](Animator& a, const std::string& n, bool v) { a.SetBool(n, v); })
        .Method("SetTrigger", [](Animator& a, int h) { a.SetTrigger(h); })
        .Method("SetTrigger", [](Animator& a, const std::string& n) { a.SetTrigger(n); })
        .Method("ResetTrigger", [](Animator& a, int h) { a.ResetTrigger(h); })
        .Method("ResetTrigger", [](Animator& a, const std::string& n) { a.ResetTrigger(n); })
        .Method("Update", [](Animator& a, float dt) { a.ManualUpdate(dt); })
        .Method("Rebind", [](Animator& a) { a.Rebind(); });
}

}  // namespace zirvel
