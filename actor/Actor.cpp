/*
 * Drives a character through loading, playing and pooling by forwarding to its components and
 * keeping the state they share. LoadData copies a record and LoadActor hands it to the appearance
 * component; OnSkeletonLoaded, OnAllPartsLoaded and OnAllAttachLoaded then report progress until
 * OnActorReady shows the actor. Requests that come too early are stored: a part change during a
 * load sets m_appearanceDirty for Update to pick up, and clips asked for without a skeleton wait
 * in idleDirty and showDirty. ResetActor strips the actor down for the pool, and PrepareActor
 * tells its components that they are leaving it.
 */
#include "actor/Actor.h"

#include <algorithm>
#include <utility>

#include "actor/ActorLinks.h"
#include "actor/ActorSkeleton.h"
#include "actor/ActorStateBehaviours.h"
#include "actor/AnimatorCom.h"
#include "actor/BattleCom.h"
#include "actor/KneadFaceCom.h"
#include "core/base/GameDebug.h"
#include "core/base/ZirvelLayer.h"
#include "engine/base/DateTime.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "render/RenderManager.h"
#include "render/ShadowObject.h"

namespace zirvel {

int32_t Actor::UniqueId = 0;

namespace {
constexpr int kPlayerLayer = static_cast<int>(ZirvelLayer::Player);

// One-shot lists: the list is emptied before its callbacks run, so that a callback may add
// callbacks for the next occurrence.
template <class F, class... A>
void FireOnce(std::vector<F>& list, A... args) {
    // The loop runs over a local list, so a callback that observes again cannot invalidate it.
    // With two callbacks where the first adds a third, two run now and the third waits for the
    // next event.
    std::vector<F> now;
    now.swap(list);
    for (F& f : now)
        if (f) f(args...);
}
}  // namespace

// These five components exist from the start, so the methods below call them without a null check.
// The face, touch and battle components are made on demand and tested before use.
Actor::Actor()
    : m_appearance(std::make_unique<AppearanceCom>()),
      m_animator(std::make_unique<AnimatorCom>()),
      m_speech(std::make_unique<SpeechCom>()),
      m_attach(std::make_unique<AttachesCom>()),
      m_attachEffect(std::make_unique<ActorAttachEffectCom>()) {}

// Defined here, where KneadFaceCom is a complete type, which unique_ptr needs in order to delete
// it.
Actor::~Actor() = default;

void Actor::Awake() {
    uid = ++UniqueId;
    // Attachments are initialised outside play mode too, unlike the four components below.
    m_attach->OnInit(this);
    if (engine::Application::isPlaying()) {
        engine::GameObject::DontDestroyOnLoad(gameObject());
        m_appearance->OnInit(this);
        m_animator->OnInit(this);
        m_speech->OnInit(this);
        m_attachEffect->OnInit(this);
        m_shadow = gameObject()->GetComponent<ShadowObject>();
        if (!m_shadow) m_shadow = gameObject()->AddComponent<ShadowObject>();
        gameObject()->set_layer(kPlayerLayer);
        SetActorLayer(kPlayerLayer);
    }
    // An instantiated actor may already carry its skeleton. It is taken over here without going
    // through OnSkeletonLoaded, so the skeleton callbacks do not fire for it.
    if (m_useInstantiate && m_appearance->Skeleton()) {
        if (engine::Application::isPlaying()) m_animator->OnSkeletonLoaded(m_appearance->Skeleton());
        m_skeleton = m_appearance->Skeleton();
    }
    // An id of 0 counts as no record here and in OnEnable; LoadData makes no such test.
    if (m_data && m_data->id != 0) LoadActor();
}

void Actor::Start() {
    if (m_touchable && engine::Application::isPlaying()) AddTouchAreaCom();
}

void Actor::OnEnable() {
    if (!engine::Application::isPlaying()) return;
    m_appearance->OnEnable();
    // Starts the load for an actor that has a record but no skeleton. If a load is already
    // running, LoadActor just marks the appearance dirty.
    if (!m_skeleton && m_data && m_data->id != 0) LoadActor();
    if (BattleCom* b = m_battlecom.get()) b->OnEnable();
    if (m_touchcom) m_touchcom->OnEnable();
    m_animator->OnEnable();
    m_speech->OnEnable();
}

void Actor::OnDisable() { m_speech->OnDisable(); }

void Actor::FixedUpdate() { m_animator->FixedUpdate(); }

void Actor::OnDestroy() {
    m_appearance->OnDestroy();
    m_animator->OnDestroy();
    m_speech->OnDestroy();
    m_attach->OnDestroy();
    m_attachEffect->OnDestroy();
    if (m_kneadFace) m_kneadFace->OnDestroy();
    if (m_touchcom) m_touchcom->OnDestroy();
    // The HUD goes with the actor's object; its template reference goes back.
    if (m_hud) DetachRoleHUD();
}

void Actor::Update() {
    if (BattleCom* b = m_battlecom.get()) b->UpdateReal();
    // The appearance is updated before the dirty test, so a load that ends in this call can be
    // followed by the postponed one in the same frame. Changing hair and body during a load costs
    // one reload, since both values are already in m_data.
    m_appearance->Update();
    if (m_appearanceDirty && !m_appearance->IsLoading()) {
        m_appearanceDirty = false;
        LoadActor();
    }
}

ActorSkeleton* Actor::Skeleton() const { return m_skeleton.get(); }
bool Actor::IsSkeletonReady() const { return m_skeleton.get() != nullptr; }

void Actor::set_AnimState(int32_t state) {
    if (state == m_animState) return;
    m_animState = state;
    m_animator->OnAnimStateChange();
    RefreshAttachShowState();
    RefreshFootprint();
}

void Actor::set_isPlayer(bool player) {
    m_isPlayer = player;
    gameObject()->set_tag(player ? "Player" : "Untagged");
}

void Actor::set_moveSpeed(float speed) {
    // The speed is kept as well as forwarded; OnSkeletonLoaded and OnActorReady call
    // UpdateMoveSpeed again for a speed that was set before the animator was there.
    m_speed = speed;
    m_animator->UpdateMoveSpeed();
    if (auto* follower = dynamic_cast<IActorTracer*>(m_tracer.get())) follower->SetTracerSpeed(speed);
}

void Actor::LoadData(const AppearanceData* data, zirvel::AppearanceLevel lod) {
    auto copy = std::make_unique<AppearanceData>();
    // The copy is finished before m_data is replaced, so the caller may even pass this actor's own
    // record. ChangePart later edits this copy, not the caller's record.
    copy->Copy(data);
    m_data = std::move(copy);
    m_appearanceLevel = lod;
    LoadActor();
    UpdateShadowLevel();
}

void Actor::LoadActor() {
    if (!m_data) return;
    // Cleared even when the load is postponed below, so that OnActorReady goes through its steps
    // again for the new parts.
    isActorReady = false;
    ResetFaceMotion();
    // Made before the load starts, so that OnFaceLoaded and OnAllPartsLoaded find it.
    if (m_data->gender == static_cast<int32_t>(ActorGender::Female) && !m_kneadFace) {
        m_kneadFace = std::make_unique<KneadFaceCom>();
        m_kneadFace->OnInit(this);
    }
    if (m_appearance->IsLoading()) {
        m_appearanceDirty = true;
        return;
    }
    m_appearance->Load(m_data.get(), this);
    m_attachEffect->OnActorLoaded();
    SetCameraPoint();
}

// Writes one field of the record and reloads the actor from it. An unknown part name returns
// before the reload.
void Actor::ChangePart(const std::string& partName, int32_t index) {
    // An actor that never loaded a record has nothing to change.
    if (!m_data) return;
    if (partName == "hair") m_data->hair = index;
    else if (partName == "head") m_data->head = index;
    else if (partName == "body") m_data->body = index;
    else if (partName == "attach1") m_data->attach1 = index;
    else if (partName == "attach2") m_data->attach2 = index;
    else if (partName == "attach_effect") m_data->attach_effect = index;
    else return;
    LoadActor();
}

// An empty callback is dropped. One added after the event has passed is not called at once but
// waits for the next load; the two methods below work the same way.
void Actor::ObserveSkeletonLoad(SkeletonCallback callback) {
    if (callback) _onSkeletonLoaded.push_back(std::move(callback));
}
void Actor::ObservePartsLoaded(Callback callback) {
    if (callback) _onAllPartsLoaded.push_back(std::move(callback));
}
void Actor::ObserveActorReady(Callback action) {
    if (action) _onActorReady.push_back(std::move(action));
}

void Actor::OnSkeletonLoaded(ActorSkeleton* skeleton) {
    // Set first, because SetIdleState and PlayAnimation below test m_skeleton to choose between
    // playing and storing.
    m_skeleton = skeleton;
    if (skeleton && skeleton->gameObject())
        for (AnimatorEventHandler* h : skeleton->gameObject()->GetComponentsInChildren<AnimatorEventHandler>(true)) h->SetActor(this);
    if (engine::Application::isPlaying()) {
        m_animator->OnSkeletonLoaded(skeleton);
        if (m_data && m_data->id != 0) m_animator->UpdateMoveSpeed();
    }
    // Callbacks run when the skeleton is set but before the stored clips are replayed, so a stored
    // show clip is started after any clip that a callback plays.
    FireOnce(_onSkeletonLoaded, this);
    m_attach->OnSkeletonLoaded();
    if (!idleDirty.bodyAnim.empty()) {
        // The name is taken out and the store emptied before the call. With a null skeleton
        // SetIdleState stores the name again, and clearing afterwards would lose it.
        std::string name = std::move(idleDirty.bodyAnim);
        idleDirty.bodyAnim.clear();
        SetIdleState(name, false);
    }
    // The show clip follows the idle clip, so it is the last one requested. The stored actionIndex
    // is really the idle index given to PlayAnimation and goes back to that same parameter.
    if (!showDirty.bodyAnim.empty()) {
        ActorAnimStruct show = std::move(showDirty);
        showDirty = ActorAnimStruct{};
        PlayAnimation(show.bodyAnim, show.actionIndex, show.transition);
    }
}

void Actor::OnAllPartsLoaded() {
    FireOnce(_onAllPartsLoaded);
    if (m_kneadFace) m_kneadFace->OnAllPartsLoaded(m_skeleton.get(), m_data && m_data->faceCode ? *m_data->faceCode : std::string());
    // Parts and attachments may finish in either order. Here the parts are done and the
    // attachments are asked; OnAllAttachLoaded asks the other way round, so whichever ends last
    // makes the actor ready.
    if (m_attach->IsAllAttachLoaded()) {
        OnActorReady();
        if (ShadowObject* s = m_shadow.get()) s->UpdateAllRenderers();
    }
}

void Actor::OnAllAttachLoaded() {
    if (m_appearance->IsAllPartsLoaded()) OnActorReady();
}

void Actor::OnFaceLoaded(engine::SkinnedMeshRenderer* renderer) {
    m_speech->OnFaceLoaded(renderer);
    if (m_kneadFace) m_kneadFace->OnFaceLoaded(renderer);
}

void Actor::ProcessKneadBone(int32_t groupId, float value) {
    if (m_kneadFace) m_kneadFace->ProcessKneadBone(groupId, value);
}
void Actor::ProcessFacePaint(int32_t groupId, float value) {
    if (m_kneadFace) m_kneadFace->ProcessFacePaint(groupId, value);
}
void Actor::StartKneadFace() {
    if (m_kneadFace) m_kneadFace->StartKneadface();
}
void Actor::StopKneadface() {
    if (m_kneadFace) m_kneadFace->StopKneadface();
}
void Actor::SetSelectedKneadFaceBone(int32_t highlightId, float originX, float originY) {
    if (m_kneadFace) m_kneadFace->OnSelectKneadfaceBone(highlightId, originX, originY);
}

void Actor::OnActorReady() {
    // Both paths can arrive here for one load; the flag stops the second until LoadActor clears
    // it.
    if (isActorReady) return;
    if (GameDebug::LogHeard()) GameDebug::Log(engine::Format(" {0:yyyyMMddHHmmssffff} ", engine::DateTime::Now()) + "OnActorReady");
    if (m_appearance->IsAllPartsLoaded()) {
        m_appearance->SetAllPartsVisible(true, m_isUpdateSpringBones);
        ResetRoleHudHeight();
        m_appearance->ReloadSpringBones();
        // Set before the animator is told, so that IsActorReady already answers true during that
        // call.
        isActorReady = true;
        m_animator->OnActorReady();
        m_animator->UpdateMoveSpeed();
        if (ShadowObject* s = m_shadow.get()) s->UpdateAllRenderers();
    }
    if (!isActorReady) return;
    m_attach->ToggleAttachesShow(true);
    FireOnce(_onActorReady);
    if (ShadowObject* s = m_shadow.get()) s->ToggleShadow(true);
}

void Actor::PrepareActor() {
    m_appearance->OutPool();
    m_animator->OutPool();
    m_speech->OutPool();
    m_attach->OutPool();
    m_attachEffect->OutPool();
}

// The components go through InPool while m_data and m_skeleton still exist, and both are dropped
// afterwards. uid, m_animState and m_touchable keep their values from one use to the next.
void Actor::ResetActor() {
    m_isUpdateSpringBones = true;
    m_isEyesEnable = true;
    SetActorLayer(kPlayerLayer);
    gameObject()->SetActive(true);
    DestroyBattleCom();
    DetachRoleHUD();
    RemoveCollider();
    RemoveTracer();
    set_moveSpeed(0.0f);
    ResetAnimator(false);
    if (ShadowObject* s = m_shadow.get()) s->ReleaseShadow();
    if (auto* stop = gameObject()->GetComponent<StopClothSystemUpdate>()) stop->set_enabled(false);
    SetSpringManagerParameters(0.02f, 0.5f);
    SetAppearanceShowState(AppearanceShowState::Normal);
    // The next record may have another gender, so the face component is removed; LoadActor makes a
    // new one when a female record needs it.
    if (m_kneadFace) {
        m_kneadFace->OnDestroy();
        m_kneadFace.reset();
    }
    if (auto* selector = dynamic_cast<IActorSelector*>(m_selector.get())) selector->OnReturnToPool();
    m_attach->InPool();
    if (m_touchcom) m_touchcom->InPool();
    m_speech->InPool();
    m_animator->InPool();
    m_appearance->InPool();
    m_attachEffect->InPool();
    // Through the property, so that the "Player" tag goes with the flag.
    set_isPlayer(false);
    // Without a record OnEnable starts no load and ChangePart does nothing, until LoadData
    // supplies a new one.
    m_data.reset();
    m_skeleton = nullptr;
    // A pooled actor must never call its last user's callbacks or play its pending clips.
    _onSkeletonLoaded.clear();
    _onAllPartsLoaded.clear();
    _onActorReady.clear();
    idleDirty = ActorAnimStruct{};
    showDirty = ActorAnimStruct{};
    // A flag left set would make Update load the next user's record a second time.
    m_appearanceDirty = false;
}

// Must come before ResetActor, which releases m_data and leaves nothing to clear.
void Actor::ClearDataBeforeReturnPool() {
    if (m_data) m_data->ClearDataBeforeReturnPool();
}

std::string Actor::LogActor() const { return engine::Format("frame {0}: actor {1}", engine::Time::frameCount(), uid); }

void Actor::UpdateShadowLevel() {
    ShadowObject* s = m_shadow.get();
    if (!s) return;
    // The detail level sets the upper limit, while the shadow type itself comes from the render
    // manager.
    s->set_maxShadowQuality(m_appearanceLevel == zirvel::AppearanceLevel::High ? ShadowType::RealTime : ShadowType::FakeProj);
    s->set_ShadowType(RenderManager::GetCurrentShadowType());
}

void Actor::PlayAnimation(const std::string& bodyAnim, int idleIndex, bool transition) {
    if (!m_skeleton) {
        // There is one slot, so a later request replaces an earlier one. An empty name therefore
        // cancels a stored clip.
        showDirty = ActorAnimStruct{bodyAnim, transition, idleIndex};
        return;
    }
    // Goes to the speech component directly, not through SetEyeEnable, so m_isEyesEnable keeps the
    // caller's choice and OnBodyShowStateExit can turn the eyes back on.
    m_speech->EnableEyes(false);
    m_speech->ClearQueue();
    m_animator->PlayShowAnimation(static_cast<int32_t>(GetActorGender()), GetSkeletonId(), bodyAnim, idleIndex, transition);
}

// The flag stands before the idle index here but after it in PlayAnimation. int and bool convert
// silently, so swapped arguments still compile.
void Actor::PlayAnimationWithIndex(int actionIndex, bool transition, int idleIndex) {
    PlayAnimation(m_animator->GetAnimWithIndex(actionIndex, idleIndex), idleIndex, transition);
}

void Actor::PlayCurIdleAnimation(int actionIndex, bool transition) {
    PlayAnimationWithIndex(actionIndex, transition, GetIdleIndex());
}

void Actor::SetIdleState(const std::string& bodyAnim, bool transition) {
    if (bodyAnim.empty()) return;
    if (!m_skeleton) {
        idleDirty.bodyAnim = bodyAnim;  // the transition is not kept
        return;
    }
    m_animator->PlayIdleAnim(static_cast<int32_t>(GetActorGender()), GetSkeletonId(), bodyAnim, transition);
}

void Actor::SetIdleIndex(int idleIndex, bool transition) { m_animator->ChangeIdleIndex(idleIndex, transition); }
void Actor::ResetIdleAnim(bool transition) { m_animator->ResetIdleAnim(transition); }

void Actor::PlayCurIdelAnimation(int actionIndex, int idleIndex, bool transition) {
    // GetIdleIndex returns at least 1, so an idleIndex of 0 is refused even while the animator
    // component reports 0.
    if (idleIndex != GetIdleIndex()) {
        GameDebug::LogWarning(std::to_string(idleIndex) + "：播放idleIndex 和当前的idle不一样");
        return;
    }
    PlayAnimationWithIndex(actionIndex, transition, idleIndex);
}

void Actor::ResetAnimator(bool enable) {
    m_animator->Reset(enable);
    set_moveSpeed(0.0f);
}

void Actor::ResetToIdle() { m_animator->PlayIdleState(); }
void Actor::SetAnimatorKeepShow(bool keepShow) { m_animator->SetKeepShow(keepShow); }
void Actor::SetAnimatorSpeed(float speed) { m_animator->SetAnimatorSpeed(speed); }

void Actor::OnBodyShowStateEnter(const engine::AnimatorStateInfo& stateInfo, int, bool isTransition, int targetIndex) {
    TryTriggerAttachAnimation(stateInfo);
    if (isTransition) m_attach->TryTriggerAttachShow(targetIndex);
}

void Actor::OnBodyShowStateExit(const engine::AnimatorStateInfo& stateInfo, int layerIndex, bool isTransition, int targetIndex) {
    m_animator->OnBodyShowStateExit(stateInfo, layerIndex);
    ResetFaceMotion();
    if (m_isEyesEnable) SetEyeEnable(true);
    if (isTransition) m_attach->TryTriggerAttachHide(targetIndex);
}

void Actor::TryTriggerAttachAnimation(const engine::AnimatorStateInfo& stateInfo) {
    const std::string clipName = m_animator->GetAnimationClipNameAtState(stateInfo);
    GameDebug::LogWarning(engine::Format("Actor TryTriggerAttachAnimation : clipName = {0}, normalizedTime = {1}", clipName,
                                         stateInfo.normalizedTime));
    m_attach->TryTriggerAttachAnimation(clipName, stateInfo.normalizedTime);
}

// Reads layer 0 of the engine animator on the skeleton's object, or else of one found among its
// children. OnTriggerAttachAnimation asks the animator component instead and does nothing when
// that returns false.
void Actor::PlayAttachesAnimator() {
    ActorSkeleton* skeleton = m_skeleton.get();
    engine::GameObject* go = skeleton ? skeleton->gameObject() : nullptr;
    engine::Animator* animator = go ? go->GetComponent<engine::Animator>() : nullptr;
    if (!animator && go) animator = go->GetComponentInChildren<engine::Animator>(true);
    if (!animator) return;
    TryTriggerAttachAnimation(animator->GetCurrentAnimatorStateInfo(0));
}

void Actor::OnTriggerAttachAnimation() {
    engine::AnimatorStateInfo info;
    if (m_animator->GetCurrentAnimatorStateInfo(info)) TryTriggerAttachAnimation(info);
}

int32_t Actor::GetActorRoleId() const {
    // A female record with id 2003 gives 1000, as does a missing record; any other record with id
    // 2003 gives 2003.
    if (!m_data || m_data->gender == static_cast<int32_t>(ActorGender::Female)) return 1000;
    return m_data->id;
}

engine::Transform* Actor::GetBoneByName(const std::string& name) const { return m_appearance->GetBoneByName(name); }
AppearancePartInfo* Actor::GetPartInfo(AppearancePartType type) const { return m_appearance->GetPartInfo(type); }
void Actor::SetActorPartVisible(AppearancePartType partType, bool visible) { m_appearance->SetPartVisible(partType, visible); }
void Actor::ShowActorAllParts(bool isShow) {
    m_appearance->SetAllPartsVisible(isShow, false);
    // Hiding takes the attachments along, but showing the parts leaves the attachments as they
    // are.
    if (!isShow) m_attach->hideAttach(false);
}
void Actor::SetAppearanceShowState(AppearanceShowState state) { m_appearance->set_ShowState(state); }
AppearanceShowState Actor::GetCurrentShowState() const { return m_appearance->ShowState(); }
void Actor::SetActorLayer(int layer) {
    m_appearance->SetCurrentLayer(layer);
    m_attach->RefreshAttachesLayer(layer);
    m_attachEffect->SetCurAttachEffectLayer(layer);
}
int Actor::GetActorLayer() const { return m_appearance->currentLayer(); }
void Actor::ResetFaceMotion() { m_appearance->ResetFaceMotion(); }

void Actor::SetPhysicalSystemUpdate(bool update) {
    if (update) m_appearance->StartUpdateSpringBones();
    else m_appearance->StopUpdateSpringBones();
}
void Actor::SetDialogPhysicalSystemUpdate(bool update) {
    // Remembered because OnActorReady passes it on when it shows the parts.
    // SetPhysicalSystemUpdate alone changes the simulation without recording the choice.
    m_isUpdateSpringBones = update;
    SetPhysicalSystemUpdate(update);
}
void Actor::ResetSpringBones() { m_appearance->ResetSpringBones(); }
void Actor::SetSpringManagerParameters(float stiffness, float drag) { m_appearance->SetSpringManagerParameters(stiffness, drag); }

void Actor::SetUpBattleCom() {
    if (m_battlecom) return;
    m_battlecom = gameObject()->AddComponent<BattleCom>();
    m_battlecom->OnInit(this);
}

void Actor::DestroyBattleCom() {
    if (BattleCom* b = m_battlecom.get()) engine::Object::Destroy(b);
    // Cleared so that SetUpBattleCom, which returns early while a component is set, can add a new
    // one.
    m_battlecom = nullptr;
}

BattleCom* Actor::battleCom() const { return m_battlecom.get(); }

void Actor::SetBattlePoint(engine::Transform* battlePoint) {
    if (BattleCom* b = m_battlecom.get()) b->SetBattlePoint(battlePoint);
}

engine::Transform* Actor::GetBattlePoint() const {
    if (BattleCom* b = m_battlecom.get()) return b->GetBattlePoint();
    return transform();
}

void Actor::ActorHitTarget(const std::string& onHitConfig, Actor* target, int32_t hitCount) {
    if (BattleCom* b = m_battlecom.get()) b->HitTarget(true, onHitConfig, target, hitCount);
}

// Uses the same call as ActorHitTarget, with this actor as the target, false as the first argument
// and no hit configuration. Without a battle component nothing happens.
void Actor::ActorHitSelf(int32_t hitCount) {
    if (BattleCom* b = m_battlecom.get()) b->HitTarget(false, "", this, hitCount);
}

void Actor::PlayAttack(const std::string& skillConfigName, engine::lua::LuaTableRef luaSkillContextItem,
                       const std::vector<Actor*>& target) {
    if (BattleCom* b = m_battlecom.get()) b->PlaySkill(skillConfigName, std::move(luaSkillContextItem), target);
}

void Actor::SkipTimeline() {
    if (BattleCom* b = m_battlecom.get()) b->SkipTimeLine();
}

void Actor::SetTouchable(bool touchable) {
    if (touchable == m_touchable) return;
    m_touchable = touchable;
    if (touchable) {
        AddTouchAreaCom();
    } else if (m_touchcom) {
        m_touchcom->OnDestroy();
        m_touchcom.reset();
    }
}

void Actor::AddTouchAreaCom() {
    // Start and SetTouchable can both ask for the touch area, so a second request keeps the
    // existing one.
    if (m_touchcom) return;
    m_touchcom = std::make_unique<TouchAreaCom>();
    m_touchcom->OnInit(this);
    // Called by hand because the actor's own OnEnable may have run before this component existed.
    m_touchcom->OnEnable();
}

// IComponent's slots that touch the actor.
void IComponent::OnInit(Actor* actor) { m_actor = actor; }
// From here on IsReady is false and actor() returns null, until OnInit is called again.
void IComponent::OnDestroy() { m_actor = nullptr; }
bool IComponent::IsReady() const { return m_actor.get() != nullptr; }
Actor* IComponent::actor() const { return m_actor.get(); }

}  // namespace zirvel
