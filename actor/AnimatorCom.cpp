/*
 * Binds an actor's animator to the clips chosen for its role and animation state, then drives its
 * idles, shows and walk-run blend. AnimatorInit wraps the skeleton's controller in an override
 * controller; PrepareOverrides picks a config and asks RenewCache for its clips; OnLoadAnim stores
 * what arrives in m_clipOverrides, and ApplyOverrides hands the pairs to the animator. m_cache
 * records the path each state holds, which tells a late result from a current one and what to
 * unload. Callbacks may outlive the component, so they test m_alive before touching it.
 */
#include "actor/AnimatorCom.h"

#include <algorithm>
#include <utility>

#include "actor/Actor.h"
#include "actor/ActorSkeleton.h"
#include "actor/AppearanceCom.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/ZirvelConst.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {

// Parameter names are looked up by text, so they must keep the exact spelling used in the animator
// controllers.
constexpr std::string_view kMoveSpeed = "MoveSpeed";
constexpr std::string_view kMoveMultiper = "MoveMultiper";
constexpr std::string_view kActionIdx = "ActionIdx";
constexpr std::string_view kKeepShow = "KeepShow";
// Serves both as the trigger that starts a show and as the name of the state tested in
// OnBodyShowStateExit.
constexpr std::string_view kShow = "Show";
// A key of m_cache, not an animator parameter.
constexpr std::string_view kBodyShow = "body_show";

// May be null, so callers check the result before loading or unloading.
ResourceManager* Resources() { return GameRoot::ExistingResources(); }

// Indices count from 1. A value outside 1 to 3, such as 0 or 7, gives the fourth action.
std::string ActionState(int index) {
    switch (index) {
        case 1: return std::string(ZirvelConst::ACTION1_NAME);
        case 2: return std::string(ZirvelConst::ACTION2_NAME);
        case 3: return std::string(ZirvelConst::ACTION3_NAME);
        default: return std::string(ZirvelConst::ACTION4_NAME);
    }
}

std::string IdleState(int index) {
    switch (index) {
        case 1: return std::string(ZirvelConst::IDLE1_NAME);
        case 2: return std::string(ZirvelConst::IDLE2_NAME);
        case 3: return std::string(ZirvelConst::IDLE3_NAME);
        default: return std::string(ZirvelConst::IDLE4_NAME);
    }
}

// True for Female and Male only. NPC genders fail the test, which sends their clips to the "npc"
// folder and skips the face reset in PlayShowAnimation.
bool IsHumanGender(int32_t gender) {
    return gender == static_cast<int32_t>(ActorGender::Female) || gender == static_cast<int32_t>(ActorGender::Male);
}

}  // namespace

// ---- PlayerAnimState, ActorAnimList ----

std::string PlayerAnimStateName(int32_t state) {
    switch (static_cast<PlayerAnimState>(state)) {
        case PlayerAnimState::Story: return "Story";
        case PlayerAnimState::LoveBusy: return "LoveBusy";
        case PlayerAnimState::LoveF2F: return "LoveF2F";
        case PlayerAnimState::ClothShow1: return "ClothShow1";
        case PlayerAnimState::ClothShow2: return "ClothShow2";
        case PlayerAnimState::ClothShow3: return "ClothShow3";
        case PlayerAnimState::ClothShow4: return "ClothShow4";
        case PlayerAnimState::ClothShow5: return "ClothShow5";
        case PlayerAnimState::ClothShow6: return "ClothShow6";
        case PlayerAnimState::ClothShow7: return "ClothShow7";
        case PlayerAnimState::Battle: return "Battle";
        case PlayerAnimState::Count: return "Count";
    }
    // A value without a case becomes its digits, so the config path built from it is still well
    // formed.
    return std::to_string(state);
}

void ActorAnimList::ReportAsset(const std::string& name, int32_t gender, std::vector<std::string>& list) {
    // An unset clip name has no file to report. Duplicates are not filtered: a name given twice is
    // listed twice.
    if (name.empty()) return;
    list.push_back(AnimatorCom::GetAnimationPath(gender, AnimatorCom::ActionPart::Body, name));
}

// ---- AnimationClipOverrides ----

void AnimationClipOverrides::InitNameIndexMap() {
    nameIndexMap.clear();
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        engine::AnimationClip* base = m_pairs[i].originalClip.get();
        // emplace keeps the first entry, so of two base clips with one name the lower index wins.
        // The map holds positions in m_pairs and must be rebuilt whenever the pairs are filled
        // again.
        if (base) nameIndexMap.emplace(base->name(), static_cast<int>(i));
    }
}

engine::AnimationClip* AnimationClipOverrides::Get(std::string_view name) const {
    auto it = nameIndexMap.find(std::string(name));
    // Null means either that no base clip has this name or that the clip has no override yet.
    if (it == nameIndexMap.end() || it->second < 0 || it->second >= Count()) return nullptr;
    return m_pairs[it->second].overrideClip.get();
}

void AnimationClipOverrides::Set(std::string_view name, engine::AnimationClip* clip) {
    auto it = nameIndexMap.find(std::string(name));
    if (it == nameIndexMap.end() || it->second < 0 || it->second >= Count()) return;
    // Changes only this local list; the animator sees the clip after the next ApplyOverrides.
    m_pairs[it->second].overrideClip = clip;
}

// ---- AnimatorCom: static data and paths ----

const std::array<std::string, 4> AnimatorCom::s_malePartNames = {"body_arm", "body_leg", "body_hnd", "body_tor"};

std::map<std::string, engine::Ref<ActorAnimList>>& AnimatorCom::animationConfigs() {
    // One table shared by every AnimatorCom, so actors of the same role and state use the same
    // config.
    static std::map<std::string, engine::Ref<ActorAnimList>> configs;
    return configs;
}

// m_alive is a lifetime token. Callbacks hold a weak pointer to it, which expires when the
// component is destroyed and tells them that `this` can no longer be used.
AnimatorCom::AnimatorCom() : m_alive(std::make_shared<char>()) {}
AnimatorCom::~AnimatorCom() = default;

// Role 12 in state "Battle" gives a file named "12_Battle.asset".
std::string AnimatorCom::GetAnimConfigPath(int32_t roleId, const std::string& stateName) {
    return engine::Format("{0}/{1}/{2}.asset", ZirvelConst::GameResPath, ZirvelConst::ActorAnimConifgPath,
                          engine::Format("{0}_{1}", roleId, stateName));
}

std::string AnimatorCom::GetGenderPath(int32_t gender) {
    const auto g = static_cast<ActorGender>(gender);
    // Groups NPC women with "female" and every other value with "male", unlike GetAnimationPath,
    // which keeps NPCs apart.
    return (g == ActorGender::Female || g == ActorGender::NpcFemale) ? "female" : "male";
}

std::string AnimatorCom::GetAnimationPath(int32_t gender, ActionPart part, const std::string& clipName) {
    (void)part;  // the body is the only part; its folder is "body"
    // Male body part clips live in folders named after their prefix: "body_arm_wave" becomes
    // "male/body_arm/body_arm_wave.anim" for Male, but "female/body/body_arm_wave.anim" for Female
    // and "npc/body/body_arm_wave.anim" for an NPC.
    std::string folder = "body";
    if (IsHumanGender(gender)) {
        if (gender == static_cast<int32_t>(ActorGender::Male)) {
            for (const std::string& prefix : s_malePartNames) {
                if (clipName.compare(0, prefix.size(), prefix) == 0) {
                    folder = prefix;
                    break;
                }
            }
        }
        return engine::Format("{0}/{1}/{2}/{3}.anim", ZirvelConst::AnimationResPath,
                              gender == static_cast<int32_t>(ActorGender::Female) ? "female" : "male", folder, clipName);
    }
    return engine::Format("{0}/npc/{1}/{2}.anim", ZirvelConst::AnimationResPath, folder, clipName);
}

ActorAnimList* AnimatorCom::GetActorAnimList(int32_t roleId, int32_t animState) {
    // The full path is the key, so each pair of role and state has its own entry.
    const std::string path = GetAnimConfigPath(roleId, PlayerAnimStateName(animState));
    auto& configs = animationConfigs();
    auto it = configs.find(path);
    if (it != configs.end()) {
        if (ActorAnimList* cached = it->second.get()) return cached;
        configs.erase(it);  // unloaded with its bundle at a restart
    }
    ResourceManager* res = Resources();
    if (!res) return nullptr;
    // A file that is missing and one of another type both end up as null here.
    auto* config = dynamic_cast<ActorAnimList*>(res->LoadSync(path));
    if (!config) {
        // Not kept: the reference the load took goes back at once.
        res->Unload(path);
        return nullptr;
    }
    configs[path] = config;
    return config;
}

// ---- lifecycle ----

bool AnimatorCom::AnimatorAlive() const { return m_animator.get() != nullptr; }

std::string AnimatorCom::AppearanceIdText() const {
    Actor* a = actor();
    return a ? std::to_string(a->AppearanceID()) : std::string();
}

void AnimatorCom::InPool() {
    // Reset must come first: it needs the animator and the config, which ClearData lets go.
    Reset(false);
    ClearData();
}

void AnimatorCom::OnDestroy() {
    // The animator is not reset here as in InPool; only the references and loaded clips are given
    // up.
    IComponent::OnDestroy();
    ClearData();
}

void AnimatorCom::OnEnable() {
    // The walk state is worked out again from the actor's current speed, since that may have
    // changed while the component was disabled.
    if (IsReady() && AnimatorAlive()) UpdateMoveSpeed();
}

// Gives back one load for each path in m_cache and forgets the animator. m_overrideController is
// deliberately left in place: AnimatorInit needs it to recognise its own wrapper on a skeleton
// that returns from the pool.
void AnimatorCom::ClearData() {
    m_animator = nullptr;
    m_animConfig = nullptr;
    IsAnimReady = false;
    curPlayAntionName.clear();
    m_clipOverrides.reset();
    ResourceManager* res = Resources();
    for (const auto& [state, path] : m_cache) {
        if (res && !path.empty()) res->Unload(path);
    }
    m_cache.clear();
    m_animationClipLoadCount = 0;
}

// ---- binding ----

void AnimatorCom::AnimatorInit(engine::Animator* animator) {
    if (!animator) {
        m_animator = nullptr;
        return;
    }
    // Binding the same animator twice would wrap its controller again and reload everything. After
    // ClearData m_animator is null, so a pooled skeleton passes this test and is bound afresh.
    if (animator == m_animator.get()) return;
    engine::AnimatorController* controller = animator->runtimeAnimatorController();
    if (!controller) GameDebug::LogWarning(engine::Format("Actor id {0} has no animator controller!", AppearanceIdText()));
    // A skeleton that comes back from the pool still plays the override made for it last time:
    // the new one wraps the controller underneath, and the old one goes.
    engine::AnimatorOverrideController* previous = m_overrideController.get();
    // Without this step each trip through the pool would put one more override around the last.
    if (previous && controller == previous) controller = previous->runtimeAnimatorController();
    auto* over = engine::AnimatorOverrideController::Create(controller ? controller->name() + " (actor)" : "actor", controller);
    animator->set_runtimeAnimatorController(over);
    // Destroyed only after the animator has been given the new controller, so it is not left
    // playing a destroyed one.
    if (previous && previous != over) engine::Object::Destroy(previous);
    m_overrideController = over;
    // The pair list and its name index must be complete before PrepareOverrides, because clips
    // loaded at once are stored by name during that call.
    m_clipOverrides = std::make_unique<AnimationClipOverrides>(over ? over->overridesCount() : 0);
    if (over) over->GetOverrides(m_clipOverrides->pairs());
    m_clipOverrides->InitNameIndexMap();
    m_animator = animator;
    PrepareOverrides();
    ResetParameters();
    // Also switches the animator on again, which Reset(false) turned off when the actor went into
    // the pool.
    Reset(true);
}

void AnimatorCom::OnSkeletonLoaded(ActorSkeleton* skeleton) {
    if (!skeleton) {
        m_animator = nullptr;
        return;
    }
    engine::GameObject* go = skeleton->gameObject();
    engine::Animator* animator = go ? go->GetComponent<engine::Animator>() : nullptr;
    // Falls back to the children, inactive ones included, when the skeleton's root has no
    // animator. If none is found, AnimatorInit gets null and unbinds.
    if (!animator && go) animator = go->GetComponentInChildren<engine::Animator>(true);
    AnimatorInit(animator);
}

// Only clips whose path differs under the new state are loaded again; RenewCache answers for the
// rest from what it holds.
void AnimatorCom::OnAnimStateChange() { PrepareOverrides(); }

// ---- preparing the overrides ----

void AnimatorCom::PrepareOverrides() {
    Actor* a = actor();
    // Until the skeleton is ready there is nothing to prepare for. AnimatorInit calls this again
    // when one is bound.
    if (!a || !a->IsSkeletonReady()) return;
    const int32_t roleId = a->GetActorRoleId();
    ActorAnimList* config = GetActorAnimList(roleId, a->AnimState());
    if (!config) {
        GameDebug::LogWarning(engine::Format("Id : {0}, AnimState : {1}, can not find anim config !!!!!", roleId,
                                             PlayerAnimStateName(a->AnimState())));
        return;
    }
    m_animConfig = config;
    // Pairs each state with the clip the config names for it. The state name is also the key into
    // m_clipOverrides, so the controller's placeholder clips must bear the same names as these
    // states.
    const std::pair<std::string_view, const std::string*> order[] = {
        {ZirvelConst::IDLE1_NAME, &config->idle1},
        {ZirvelConst::IDLE2_NAME, &config->idle2},
        {ZirvelConst::IDLE3_NAME, &config->idle3},
        {ZirvelConst::IDLE4_NAME, &config->idle4},
        {ZirvelConst::IDLE1_TO_IDLE2_NAME, &config->idle1toidle2},
        {ZirvelConst::IDLE1_TO_IDLE3_NAME, &config->idle1toidle3},
        {ZirvelConst::IDLE2_TO_IDLE3_NAME, &config->idle2toidle3},
        {ZirvelConst::IDLE2_TO_IDLE1_NAME, &config->idle2toidle1},
        {ZirvelConst::IDLE3_TO_IDLE1_NAME, &config->idle3toidle1},
        {ZirvelConst::IDLE3_TO_IDLE2_NAME, &config->idle3toidle2},
        {ZirvelConst::IDLE1_TO_IDLE4_NAME, &config->idle1toidle4},
        {ZirvelConst::IDLE4_TO_IDLE1_NAME, &config->idle4toidle1},
        {ZirvelConst::IDLE2_TO_IDLE4_NAME, &config->idle2toidle4},
        {ZirvelConst::IDLE4_TO_IDLE2_NAME, &config->idle4toidle2},
        {ZirvelConst::IDLE3_TO_IDLE4_NAME, &config->idle3toidle4},
        {ZirvelConst::IDLE4_TO_IDLE3_NAME, &config->idle4toidle3},
        {ZirvelConst::WALK_NAME, &config->walk},
        {ZirvelConst::RUN_NAME, &config->run},
    };
    std::vector<std::pair<std::string, AnimClipPrepareInfo>> prepare;
    m_animationClipLoadCount = 0;
    // The clips are counted in full before the first request. Callbacks can run inside RenewCache,
    // so counting while loading would bring the number to zero after the first clip and apply a
    // half-filled set.
    for (const auto& [state, name] : order) {
        if (name->empty()) continue;
        ++m_animationClipLoadCount;
        // The first idle and the walk are loaded synchronously, so their clips are in the list
        // when this method returns; the others may arrive later.
        const bool immediate = state == ZirvelConst::IDLE1_NAME || state == ZirvelConst::WALK_NAME;
        prepare.push_back({std::string(state), AnimClipPrepareInfo{*name, immediate}});
    }
    const int32_t gender = static_cast<int32_t>(a->GetActorGender());
    std::weak_ptr<char> alive = m_alive;
    for (const auto& [state, info] : prepare) {
        RenewCache(state, GetAnimationPath(gender, ActionPart::Body, info.path),
                   [this, alive](engine::AnimationClip* clip) {
                       if (!alive.expired()) OnAnimationClipLoaded(clip);
                   },
                   info.immediate);
        // The callback reaches into the actor and may end this component, so the loop must stop
        // before it uses a member again.
        if (alive.expired()) return;
    }
}

void AnimatorCom::OnAnimationClipLoaded(engine::AnimationClip*) {
    // Failed loads count too, since OnLoadAnim runs the callback with null; one missing file
    // therefore does not hold back the rest. With three clips, the first two calls return below
    // and the third applies them together.
    --m_animationClipLoadCount;
    if (m_animationClipLoadCount > 0) return;
    if (engine::AnimatorOverrideController* over = m_overrideController.get(); over && m_clipOverrides)
        over->ApplyOverrides(m_clipOverrides->pairs());
    if (Actor* a = actor()) {
        // Attachments and footprints follow only once the body's overrides are in force.
        a->PlayAttachesAnimator();
        a->RefreshFootprint();
    }
}

// ---- the clip cache ----

void AnimatorCom::RenewCache(const std::string& stateName, const std::string& path, ClipCallback callback, bool immediate) {
    // m_cache maps a state to the one path it holds. A new path replaces the old one and releases
    // it, so a state does not gather loaded clips as shows change.
    auto it = m_cache.find(stateName);
    if (it != m_cache.end()) {
        if (it->second == path) {
            // No second load is taken for a path already held. The clip passed on can be null when
            // the first request is still under way or has failed.
            if (callback) callback(m_clipOverrides ? m_clipOverrides->Get(stateName) : nullptr);
            return;
        }
        if (!it->second.empty())
            if (ResourceManager* res = Resources()) res->Unload(it->second);
    }
    // Recorded before the load starts, because OnLoadAnim accepts a result only while the state
    // still wants that path.
    m_cache[stateName] = path;
    ResourceManager* res = Resources();
    if (!res) {
        // Ends as a failed load, so the callback still runs and the count in PrepareOverrides can
        // reach zero.
        OnLoadAnim(stateName, path, nullptr, callback);
        return;
    }
    if (immediate) {
        OnLoadAnim(stateName, path, res->LoadSync(path), callback);
        return;
    }
    std::weak_ptr<char> alive = m_alive;
    // The names are captured by value because the caller's strings may be gone when the asset
    // arrives.
    res->Load(path, [this, alive, stateName, path, callback](engine::Object* asset) {
        if (alive.expired()) return;
        OnLoadAnim(stateName, path, asset, callback);
    });
}

void AnimatorCom::OnLoadAnim(const std::string& stateName, const std::string& path, engine::Object* asset,
                             const ClipCallback& callback) {
    auto* clip = dynamic_cast<engine::AnimationClip*>(asset);
    if (clip) {
        auto it = m_cache.find(stateName);
        // Drops outdated results: if a state asks for clip A and then for B before A arrives, the
        // entry already reads B and A is not stored.
        if (it != m_cache.end() && it->second == path && m_clipOverrides && m_clipOverrides->Get(stateName) != clip)
            m_clipOverrides->Set(stateName, clip);
    } else if (!asset) {
        Actor* a = actor();
        GameDebug::LogWarning(engine::Format("加载动画文件失败: 路径 {0} 未找到, actor id {1}, 请立刻解决", path,
                                             a ? a->AppearanceID() : 0));
    } else {
        GameDebug::LogWarning(engine::Format("加载动画文件失败: 路径 {0} 不是一个有效的动画文件, {1}", path, asset->name()));
    }
    // Runs on failure too, with null, so callers must test the clip.
    if (callback) callback(clip);
}

void AnimatorCom::OverrideAnim(const std::string& stateName, const std::string& path, engine::AnimationClip* clip) {
    auto it = m_cache.find(stateName);
    // The state may have moved on to another path by now; then this clip no longer belongs to it.
    if (it == m_cache.end() || it->second != path || !m_clipOverrides) return;
    m_clipOverrides->Set(stateName, clip);
    // Applied at once, unlike the batch in PrepareOverrides, because the caller is about to play
    // the state.
    if (engine::AnimatorOverrideController* over = m_overrideController.get()) over->ApplyOverrides(m_clipOverrides->pairs());
}

// ---- idles and shows ----

void AnimatorCom::PlayIdleAnim(int32_t gender, int32_t, const std::string& clipName, bool transition) {
    // Whatever clip is asked for, it replaces the one behind the first idle state; the second
    // parameter is not used.
    const std::string state(ZirvelConst::IDLE1_NAME);
    const std::string path = GetAnimationPath(gender, ActionPart::Body, clipName);
    std::weak_ptr<char> alive = m_alive;
    RenewCache(state, path,
               [this, alive, state, path, transition](engine::AnimationClip* clip) {
                   if (alive.expired() || !clip) return;
                   OverrideAnim(state, path, clip);
                   // With a transition the new clip is only put in place, and the animator keeps
                   // its current state.
                   if (transition) return;
                   PlayIdleState();
                   if (Actor* a = actor()) a->RefreshAttachShowState();
               },
               true);
}

void AnimatorCom::ResetIdleAnim(bool transition) {
    Actor* a = actor();
    ActorAnimList* config = m_animConfig.get();
    // Goes back to the idle named in the config, undoing a clip set through PlayIdleAnim. Without
    // a config or an idle name the current clip stays.
    if (!a || !config || config->idle1.empty()) return;
    PlayIdleAnim(static_cast<int32_t>(a->GetActorGender()), a->GetSkeletonId(), config->idle1, transition);
}

void AnimatorCom::PlayIdleState() {
    Actor* a = actor();
    engine::Animator* animator = m_animator.get();
    // Restarting the idle waits until every part of the appearance has loaded.
    if (!a || !animator || !a->GetAppearance() || !a->GetAppearance()->IsAllPartsLoaded()) return;
    animator->Play(ZirvelConst::IDLE1_NAME, 0, 0.0f);
    animator->SetFloat(kMoveSpeed, 0.0f);
    // Advances the animator now, so the pose changes at once instead of at its next regular
    // update.
    animator->ManualUpdate(engine::Time::deltaTime());
}

void AnimatorCom::ChangeIdleIndex(int idleIndex, bool transition) {
    // An idle ends the show being tracked, so a later state exit has no name left to compare.
    curPlayAntionName.clear();
    engine::Animator* animator = m_animator.get();
    if (!animator) return;
    animator->SetInteger(kActionIdx, idleIndex);
    if (transition) return;
    if (Actor* a = actor()) a->RefreshAttachShowState();
    // The refresh calls out to the actor, which may have let the animator go; the local pointer
    // must not be used then.
    if (!m_animator) return;
    animator->Play(IdleState(idleIndex), 0, 0.0f);
    animator->ManualUpdate(engine::Time::deltaTime());
}

void AnimatorCom::PlayShowAnimation(int32_t gender, int32_t, const std::string& clipName, int actionIndex, bool transition) {
    engine::Animator* animator = m_animator.get();
    if (!animator || !animator->isActiveAndEnabled()) return;
    Actor* a = actor();
    // The face is reset even when no clip name follows, so an empty name can serve to clear the
    // expression alone.
    if (IsHumanGender(gender) && a) a->ResetFaceMotion();
    if (clipName.empty()) return;
    const std::string state = ActionState(actionIndex);
    // Remembered before the clip is loaded; OnBodyShowStateExit clears it when this state ends.
    curPlayAntionName = state;
    animator->SetInteger(kActionIdx, actionIndex);
    const std::string path = GetAnimationPath(gender, ActionPart::Body, clipName);
    std::weak_ptr<char> alive = m_alive;
    RenewCache(state, path,
               [this, alive, state, path, transition](engine::AnimationClip* clip) {
                   if (alive.expired() || !clip) return;
                   engine::Animator* anim = m_animator.get();
                   if (!anim) return;
                   OverrideAnim(state, path, clip);
                   // The trigger lets the controller blend into the show. If the state is already
                   // playing, a trigger would not restart it with the new clip, so it is played
                   // directly from the start below.
                   if (transition && !anim->GetCurrentAnimatorStateInfo(0).IsName(state)) {
                       anim->SetTrigger(kShow);
                       return;
                   }
                   if (Actor* owner = actor()) owner->RefreshAttachShowState();
                   // Each call into the actor can unbind the animator, hence the check after both
                   // of them.
                   if (!m_animator) return;
                   anim->Play(state, 0, 0.0f);
                   // The jump to a new pose has no blend, so the spring bones are reset before the
                   // animator is advanced.
                   if (Actor* owner = actor()) owner->ResetSpringBones();
                   if (!m_animator) return;
                   anim->ManualUpdate(engine::Time::deltaTime());
               },
               true);
}

void AnimatorCom::OnBodyShowStateExit(const engine::AnimatorStateInfo& info, int) {
    // Only the end of the tracked state clears the name; the exit of an earlier show leaves a
    // newer one in place.
    if (!curPlayAntionName.empty() && info.IsName(curPlayAntionName)) curPlayAntionName.clear();
    if (!info.IsName(kShow)) return;
    // The lookup creates an empty entry if there is none. An empty path means nothing is held, and
    // both ClearData and RenewCache skip it when unloading.
    std::string& held = m_cache[std::string(kBodyShow)];
    if (!held.empty())
        if (ResourceManager* res = Resources()) res->Unload(held);
    held.clear();
}

// ---- the rebind on ready ----

void AnimatorCom::OnActorReady() {
    engine::Animator* animator = m_animator.get();
    if (!animator) return;
    // During a blend the state being entered is the one to keep, so the rebind resumes the target
    // and not the state being left.
    const engine::AnimatorStateInfo info =
        animator->IsInTransition(0) ? animator->GetNextAnimatorStateInfo(0) : animator->GetCurrentAnimatorStateInfo(0);
    const int actionIdx = animator->GetInteger(kActionIdx);
    const bool show = animator->GetBool(kShow);
    // Rebind sets the animator back to its start, which is why the state, the action index and a
    // pending show are read before it and restored after it.
    animator->Rebind();
    animator->SetInteger(kActionIdx, actionIdx);
    if (show) animator->SetTrigger(kShow);
    // Resumes at the same point: a state 0.4 of the way through continues from 0.4. A hash of 0
    // means there was no state to return to.
    if (info.fullPathHash != 0) animator->Play(info.fullPathHash, 0, info.normalizedTime);
    animator->ManualUpdate(engine::Time::deltaTime());
}

// ---- the movement blend ----

void AnimatorCom::UpdateMoveSpeed() {
    Actor* a = actor();
    const float s = a ? a->moveSpeed() : 0.0f;
    if (s <= 0.0f) {
        walkState = WalkState::None;
        return;
    }
    // Places the speed between walking and running: WalkSpeed or less gives 0, RunSpeed gives 1,
    // and halfway between gives 0.5. Up to blendThreshold the actor walks, above it the actor
    // runs.
    const float t = std::max(s - WalkSpeed, 0.0f) / (RunSpeed - WalkSpeed);
    walkState = t <= blendThreshold ? WalkState::Walking : WalkState::Running;
}

void AnimatorCom::FixedUpdate() {
    engine::Animator* animator = m_animator.get();
    if (!animator || !animator->isActiveAndEnabled()) return;
    // Scaled by the fixed time step, so the blend takes the same time at any step length.
    const float step = engine::Time::fixedDeltaTime() * blendSpeed;
    switch (walkState) {
        case WalkState::None: blendParam = 0.0f; break;
        case WalkState::Walking:
            // Coming down from a run, the value falls step by step; from standing it jumps
            // straight to 0.5. A step may overshoot, say from 0.52 to 0.47, and the next call then
            // sets exactly 0.5.
            if (blendParam > 0.5f) blendParam -= step;
            else blendParam = 0.5f;
            break;
        case WalkState::Running:
            // Climbs towards 1 and may pass it for one call, for instance 0.98 to 1.03, before it
            // is set to exactly 1.
            if (blendParam < 1.0f) blendParam += step;
            else blendParam = 1.0f;
            break;
    }
    Actor* a = actor();
    const float s = a ? a->moveSpeed() : 0.0f;
    float multiplier = 1.0f;
    // The exact comparison works because the end values are assigned, not summed. Once the blend
    // has settled, playback is scaled to the real speed: running at 1.5 times RunSpeed gives 1.5.
    // While blending it stays at 1.
    if (walkState == WalkState::Running && blendParam == 1.0f) multiplier = s / RunSpeed;
    else if (walkState == WalkState::Walking && blendParam == 0.5f) multiplier = s / WalkSpeed;
    animator->SetFloat(kMoveSpeed, blendParam);
    animator->SetFloat(kMoveMultiper, multiplier);
}

// ---- resets and parameters ----

void AnimatorCom::Reset(bool enable) {
    ResetParameters();
    ActorAnimList* config = m_animConfig.get();
    // The idle is put back through the actor, not through PlayIdleAnim directly, so this works
    // only while the config is still held.
    if (config && !config->idle1.empty())
        if (Actor* a = actor()) a->SetIdleState(config->idle1, false);
    if (engine::Animator* animator = m_animator.get()) animator->set_enabled(enable);
}

void AnimatorCom::ResetParameters() {
    engine::Animator* animator = m_animator.get();
    if (!animator) return;
    animator->SetFloat(kMoveSpeed, 0.0f);
    animator->SetBool(kKeepShow, false);
    // Index 1 is the first idle, the same value GetCurrentIdleIndex reports without an animator.
    animator->SetInteger(kActionIdx, 1);
    animator->set_speed(1.0f);
}

void AnimatorCom::SetAnimatorParameter(const engine::AnimatorControllerParameter& parameter) {
    engine::Animator* animator = m_animator.get();
    if (!IsReady() || !animator) return;
    switch (parameter.type) {
        case engine::AnimatorControllerParameterType::Float: animator->SetFloat(parameter.name, parameter.defaultFloat); break;
        case engine::AnimatorControllerParameterType::Int: animator->SetInteger(parameter.name, parameter.defaultInt); break;
        case engine::AnimatorControllerParameterType::Bool:
        // Triggers are set through SetBool like booleans, so a false value can clear one. The
        // value to set travels in the parameter's default fields.
        case engine::AnimatorControllerParameterType::Trigger: animator->SetBool(parameter.name, parameter.defaultBool); break;
    }
}

void AnimatorCom::SetKeepShow(bool keep) {
    if (engine::Animator* animator = m_animator.get()) animator->SetBool(kKeepShow, keep);
}

bool AnimatorCom::IsKeepShow() const {
    engine::Animator* animator = m_animator.get();
    return animator && animator->GetBool(kKeepShow);
}

void AnimatorCom::SetAnimatorSpeed(float speed) {
    if (engine::Animator* animator = m_animator.get()) animator->set_speed(speed);
}

int AnimatorCom::GetCurrentIdleIndex() const {
    engine::Animator* animator = m_animator.get();
    return animator ? animator->GetInteger(kActionIdx) : 1;
}

// ---- queries ----

std::string AnimatorCom::GetAnimWithIndex(int actionIndex, int idleIndex) const {
    ActorAnimList* config = m_animConfig.get();
    if (!config) return {};
    const std::vector<std::string>* list = nullptr;
    // The idle index counts from 1, the action index from 0: idle 2 with action 0 gives the first
    // entry of idle2_actions. Other idle indices fall to the fourth list.
    switch (idleIndex) {
        case 1: list = &config->idle1_actions; break;
        case 2: list = &config->idle2_actions; break;
        case 3: list = &config->idle3_actions; break;
        default: list = &config->idle4_actions; break;
    }
    if (actionIndex < 0 || actionIndex >= static_cast<int>(list->size())) {
        Actor* a = actor();
        GameDebug::LogWarning(engine::Format("ID {0} 的角色没有找到动画 idleIndex = {1}, actionIndex = {2}",
                                             a ? a->AppearanceID() : 0, idleIndex, actionIndex));
        return {};
    }
    return (*list)[actionIndex];
}

std::string AnimatorCom::GetAnimationClipNameAtState(const engine::AnimatorStateInfo& info) const {
    if (!m_clipOverrides) {
        GameDebug::LogError("m_clipOverrides id null");
        return {};
    }
    for (const engine::AnimationClipPair& pair : m_clipOverrides->pairs()) {
        engine::AnimationClip* base = pair.originalClip.get();
        // Finds the state through the name of its base clip, then reports what really plays: base
        // clip "a" overridden by "b" gives "b", and without an override "a".
        if (!base || !info.IsName(base->name())) continue;
        engine::AnimationClip* over = pair.overrideClip.get();
        return over ? over->name() : base->name();
    }
    return {};
}

bool AnimatorCom::GetCurrentAnimatorStateInfo(engine::AnimatorStateInfo& info) const {
    engine::Animator* animator = m_animator.get();
    if (!animator) {
        // Cleared so that a caller who ignores the result does not read old values.
        info = engine::AnimatorStateInfo{};
        return false;
    }
    info = animator->GetCurrentAnimatorStateInfo(0);
    return true;
}

}  // namespace zirvel
