#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actor/ActorComponents.h"
#include "actor/AppearanceCom.h"
#include "actor/AppearanceData.h"
#include "core/base/IGuideable.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Geometry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class AudioSource;
class CapsuleCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace zirvel {

class ActorSkeleton;
class BattleCom;
class ShadowObject;

// A clip asked for before the skeleton loaded; an empty name means nothing is pending.
struct ActorAnimStruct {
    std::string bodyAnim;
    bool transition = false;
    int actionIndex = 0;
};

// A character. Owns its components, hands its appearance record to the appearance component
// and reports three moments of each load (skeleton, all parts, ready) through one-shot lists.
class Actor : public engine::Behaviour, public IGuideable {
    ZIRVEL_TYPE(Actor, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<Actor>& t) {
        t.Field("m_isPlayer", &Actor::m_isPlayer)
            .Field("m_touchable", &Actor::m_touchable)
            .Field("m_useInstantiate", &Actor::m_useInstantiate)
            .Field("m_animState", &Actor::m_animState)
            .Field("m_attachEffectEnable", &Actor::m_attachEffectEnable)
            .Field("m_footprintEnable", &Actor::m_footprintEnable);
    }

    Actor();
    ~Actor() override;

    using SkeletonCallback = std::function<void(Actor*)>;
    using Callback = std::function<void()>;

    static int32_t UniqueId;

    // Properties.
    ActorSkeleton* Skeleton() const;
    zirvel::AppearanceLevel AppearanceLevel() const { return m_appearanceLevel; }
    int32_t AnimState() const { return m_animState; }
    void set_AnimState(int32_t state);
    bool isPlayer() const { return m_isPlayer; }
    void set_isPlayer(bool player);
    int32_t AppearanceID() const { return m_data ? m_data->id : 0; }
    float moveSpeed() const { return m_speed; }
    void set_moveSpeed(float speed);
    bool IsSpeeching() const { return m_speech && m_speech->IsSpeeching(); }

    // Loading and the pool.
    void LoadData(const AppearanceData* data, zirvel::AppearanceLevel lod);
    void LoadActor();
    void ChangePart(const std::string& partName, int32_t index);
    bool IsDataValid() const { return m_data && m_data->id >= 0; }
    bool IsActorReady() const { return isActorReady; }
    void SetActorReady(bool value) { isActorReady = value; }
    bool IsSkeletonReady() const;
    void ObserveSkeletonLoad(SkeletonCallback callback);
    void ObservePartsLoaded(Callback callback);
    void ObserveActorReady(Callback action);
    void OnSkeletonLoaded(ActorSkeleton* skeleton);
    void OnAllPartsLoaded();
    void OnAllAttachLoaded();
    void OnFaceLoaded(engine::SkinnedMeshRenderer* renderer);
    void OnActorReady();
    void PrepareActor();
    void ResetActor();
    void ClearDataBeforeReturnPool();
    std::string LogActor() const;
    void UpdateShadowLevel();

    // Animation, forwarded to the animator component.
    void PlayAnimation(const std::string& bodyAnim, int idleIndex, bool transition);
    void PlayAnimationWithIndex(int actionIndex, bool transition, int idleIndex);
    void PlayCurIdleAnimation(int actionIndex, bool transition);
    void SetIdleState(const std::string& bodyAnim, bool transition);
    void SetIdleIndex(int idleIndex, bool transition);
    void ResetIdleAnim(bool transition);
    int GetIdleIndex() const { return std::max(1, m_animator ? m_animator->GetIdleIndex() : 1); }
    void PlayCurIdelAnimation(int actionIndex, int idleIndex, bool transition);
    void ResetAnimator(bool enable);
    void ResetToIdle();
    engine::Animator* GetAnimator() const { return m_animator ? m_animator->GetAnimator() : nullptr; }
    ActorAnimList* GetCurrentAnimList() const { return m_animator ? m_animator->CurrentAnimConfig() : nullptr; }
    bool GetAnimationIsPlay() const { return m_animator && m_animator->GetAnimationIsPlay(); }
    void SetAnimatorKeepShow(bool keepShow);
    bool IsAnimatorKeepShow() const { return m_animator && m_animator->IsKeepShow(); }
    void SetAnimatorSpeed(float speed);
    AnimatorCom* animatorCom() const { return m_animator.get(); }
    // Show states of the body's state machine.
    void OnBodyShowStateEnter(const engine::AnimatorStateInfo& stateInfo, int layerIndex, bool isTransition, int targetIndex);
    void OnBodyShowStateExit(const engine::AnimatorStateInfo& stateInfo, int layerIndex, bool isTransition, int targetIndex);
    void TryTriggerAttachAnimation(const engine::AnimatorStateInfo& stateInfo);
    void PlayAttachesAnimator();
    void OnTriggerAttachAnimation();
    ActorGender GetActorGender() const { return m_data ? static_cast<ActorGender>(m_data->gender) : ActorGender::None; }
    int32_t GetSkeletonId() const { return m_data ? m_data->skeleton : 1; }
    int32_t GetActorRoleId() const;
    const ActorAnimStruct& pendingIdle() const { return idleDirty; }
    const ActorAnimStruct& pendingShow() const { return showDirty; }

    // Appearance, layers.
    AppearanceCom* GetAppearance() const { return m_appearance.get(); }
    engine::Transform* GetBoneByName(const std::string& name) const;
    AppearancePartInfo* GetPartInfo(AppearancePartType type) const;
    void SetActorPartVisible(AppearancePartType partType, bool visible);
    void ShowActorAllParts(bool isShow);
    void SetAppearanceShowState(AppearanceShowState state);
    AppearanceShowState GetCurrentShowState() const;
    void SetActorLayer(int layer);
    int GetActorLayer() const;
    void ResetFaceMotion();

    // Forwarded to components that have nothing to do yet.
    // Switches the attached effect on or off (kept off while m_attachEffectEnable is false).
    void ToggleAttachEffect(bool toggle) { m_attachEffect->SetAttachEffectEnabled(toggle); }
    engine::GameObject* GetAttachEffect() const { return m_attachEffect->GetAttachEffectByType(EffectInfoType::Actor_patr); }
    ActorAttachEffectCom* attachEffects() const { return m_attachEffect.get(); }
    void RefreshAttachShowState() { m_attach->RefreshShowState(); }
    // The clips of the current animation state get the foot-step events.
    void RefreshFootprint() { m_attachEffect->RefreshFootprint(); }
    void ToggleAttachesShow(bool toggle) { m_attach->ToggleAttachesShow(toggle); }
    engine::GameObject* GetAttachbyPartName(const std::string& partName) const { return m_attach->GetAttachByPartName(partName); }
    AttachesCom* attaches() const { return m_attach.get(); }
    // The skeleton's spring-bone (hair and cloth) simulation; nothing before the skeleton loads.
    void SetPhysicalSystemUpdate(bool update);
    void SetDialogPhysicalSystemUpdate(bool update);
    void ResetSpringBones();
    void SetSpringManagerParameters(float stiffness, float drag);
    // Speech: the audio child on or off, the lip-sync input, the speed of the voice.
    void SetSpeechUpdate(bool value) { m_speech->SetSpeechUpdate(value); }
    void AttachAudioSource(engine::AudioSource* source) { m_speech->AttachAudioSource(source); }
    void SetSpeechSpeed(float speed) { m_speech->set_SpeechSpeed(speed); }
    SpeechCom* speech() const { return m_speech.get(); }
    void SetEyeEnable(bool enable) {
        m_isEyesEnable = enable;
        m_speech->EnableEyes(enable);
    }
    // Face customisation; nothing without the face component.
    void ProcessKneadBone(int32_t groupId, float value);
    void ProcessFacePaint(int32_t groupId, float value);
    void StartKneadFace();
    void StopKneadface();
    void SetSelectedKneadFaceBone(int32_t highlightId, float originX, float originY);
    KneadFaceCom* kneadFace() const { return m_kneadFace.get(); }
    float GetSpeechSpeed() const { return m_speech ? m_speech->SpeechSpeed() : 1.0f; }

    // Battle and touch.
    void SetUpBattleCom();
    void DestroyBattleCom();
    BattleCom* battleCom() const;
    void SetBattlePoint(engine::Transform* battlePoint);
    // The battle component's anchor, or this actor's transform without one.
    engine::Transform* GetBattlePoint() const;
    void ActorHitTarget(const std::string& onHitConfig, Actor* target, int32_t hitCount);
    void ActorHitSelf(int32_t hitCount);
    void PlayAttack(const std::string& skillConfigName, engine::lua::LuaTableRef luaSkillContextItem,
                    const std::vector<Actor*>& target);
    void SkipTimeline();
    void SetTouchable(bool touchable);
    void AddTouchAreaCom();
    bool hasTouchArea() const { return m_touchcom != nullptr; }
    int GetPartIdByBoneName(const std::string& name) const { return m_touchcom ? m_touchcom->GetPartIdByBoneName(name) : -1; }

    // Placement and movement control.
    void SetParent(engine::Transform* parent, bool worldPositionStays);
    void Relocate(engine::Vector3 position, engine::Quaternion rotation);
    void RelocateLocal(engine::Vector3 localPosition, engine::Quaternion localRotation);
    void HideFromSight();
    virtual void AttachToTarget(engine::Transform* target);
    virtual void AttachToActor(Actor* actor);
    void EnableMobileControl();
    void DisableMobileControl();
    // Places the actor on a map path at a distance along it and lets it follow the path.
    void TracePath(engine::Component* path, float pos, bool traceReverse, float horizontalOffset);
    void RemoveTracer();
    engine::Component* tracer() const { return m_tracer.get(); }
    engine::Transform* GetCameraPoint();
    void SetCameraPoint();

    // The capsule collider (and for the player the body and the selector of usable objects).
    void SetupCollider();
    void RemoveCollider();
    engine::CapsuleCollider* collider() const;
    engine::Rigidbody* rigidbody() const;
    engine::Component* selector() const { return m_selector.get(); }

    // The role HUD over the head. The template arrives later; a delivery for a slot that was
    // replaced, detached or reset meanwhile is released, never attached.
    using HudCallback = std::function<void(engine::Behaviour*)>;
    void AttachRoleHUD(const std::string& packageName, const std::string& itemId, HudCallback callback);
    void DetachRoleHUD();
    void ResetRoleHudHeight();
    engine::Behaviour* hud() const { return m_hud.get(); }

    // The tutorial guide's view: the actor's screen rectangle in the UI root's coordinates.
    engine::Rect GetBounds() override;
    bool CanGuide() override { return true; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // Public fields.
    bool m_touchable = false;
    bool m_useInstantiate = false;
    std::unique_ptr<AppearanceData> m_data;
    bool m_attachEffectEnable = true;
    bool m_footprintEnable = true;
    int32_t uid = 0;
    bool m_isUpdateSpringBones = true;
    bool m_isEyesEnable = true;
    bool m_appearanceDirty = false;

private:
    std::unique_ptr<AppearanceCom> m_appearance;
    std::unique_ptr<AnimatorCom> m_animator;
    std::unique_ptr<SpeechCom> m_speech;
    std::unique_ptr<KneadFaceCom> m_kneadFace;
    engine::Ref<BattleCom> m_battlecom;
    std::unique_ptr<TouchAreaCom> m_touchcom;
    std::unique_ptr<AttachesCom> m_attach;
    std::unique_ptr<ActorAttachEffectCom> m_attachEffect;
    engine::Ref<ActorSkeleton> m_skeleton;
    engine::Ref<engine::Component> m_tracer;
    engine::Ref<engine::Behaviour> m_hud;
    engine::Ref<engine::Component> m_collider;
    engine::Ref<engine::Component> m_rigidbody;
    engine::Ref<engine::Component> m_selector;
    engine::Ref<engine::Transform> cameraPoint;
    // Bumped whenever the HUD slot is asked for again, emptied or reset.
    uint32_t m_hudGeneration = 0;
    engine::Ref<ShadowObject> m_shadow;
    zirvel::AppearanceLevel m_appearanceLevel = zirvel::AppearanceLevel::High;
    int32_t m_animState = 0;
    ActorAnimStruct idleDirty;
    ActorAnimStruct showDirty;
    bool m_isPlayer = false;
    bool isActorReady = false;
    float m_speed = 0.0f;
    std::vector<SkeletonCallback> _onSkeletonLoaded;
    std::vector<Callback> _onAllPartsLoaded;
    std::vector<Callback> _onActorReady;
};

}  // namespace zirvel
