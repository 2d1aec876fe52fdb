/*
 * Populates a town with NPC slots that share a limited set of actors. A slot keeps its place and
 * behaviour for good, while its actor is taken away when the player is far off or looks elsewhere
 * and is lent to a slot coming into view. AICity::OnUpdate() drives this: it updates the slots,
 * moves released actors into a free list, and then binds free actors to the waiting slots. It does
 * so only while Working is set and the main player exists.
 */
#include "town/AICity.h"

#include <algorithm>
#include <limits>

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "scene/LevelManager.h"

namespace zirvel {

namespace {

// These are squared distances, compared with sqrMagnitude() to avoid a square root: 32 * 32 =
// 1024. For a slot in front of the player, the gap between showing (up to 24 units) and hiding
// (from 32) stops it from flickering at the edge.
constexpr float kReleaseRange = 1024.0f;  // 32 units
constexpr float kBehindRange = 64.0f;     // 8 units
constexpr float kNearRange = 16.0f;       // 4 units
constexpr float kShowRange = 576.0f;      // 24 units
constexpr float kSayingRange = 25.0f;     // 5 units

// The city's actors are removed for good, not kept in the actor pool (as the script facade's
// unload does); one destroyed meanwhile is skipped.
void UnloadActor(Actor* actor) {
    if (!actor) return;
    if (ActorManager* manager = ActorManager::Instance()) manager->UnloadActor(actor, true);
}

}  // namespace

int AIObject::AIObjectIndex = 0;

AIObject::AIObject(AICity* city, AIBehaviour* behaviour) : _index(AIObjectIndex++), aiCity(city), aiBehaviour(behaviour) {}

Actor* AIObject::TargetActor() const { return target.get(); }

void AIObject::StartDoBehaviour() {
    if (!aiBehaviour) return;
    // Every behaviour other than Saying is started as doing nothing.
    if (currentBehaviour == AICityBehaviour::Saying) aiBehaviour->StartDoSaying(this);
    else aiBehaviour->StartDoNothing(this);
}

void AIObject::SetPositionAndRotation(engine::Vector3 p, engine::Quaternion r) {
    // The slot remembers its pose even without an actor, so that BindTarget() can put a later one
    // in the right place.
    position = p;
    rotation = r;
    if (Actor* actor = target.get()) {
        actor->transform()->set_position(p);
        actor->transform()->set_rotation(r);
    }
}

void AIObject::BindTarget(Actor* actor) {
    target = actor;
    SetPositionAndRotation(position, rotation);
}

// Lets go of the actor without unloading it; OnUpdate() has put it in the free list by then.
void AIObject::UnbindTarget() { target.reset(); }

bool AIObject::ChangeBehaviour() {
    AICityBehaviour next = aiBehaviour ? aiBehaviour->GetNextBehaviour(this) : AICityBehaviour::None;
    bool changed = next != currentBehaviour;
    // Only stores the choice; resetting the time and starting the behaviour is left to
    // OnUpdateAI().
    currentBehaviour = next;
    return changed;
}

void AIObject::OnUpdateAI(float dt) {
    _aiUpdateTime += dt;
    // Decisions are made once per cooldown, and DoBehaviour() gets the whole time gathered. With a
    // cooldown of 0.5 and frames of 0.2, the third frame passes 0.6.
    if (_aiUpdateTime < _aiUpdateCD) return;
    AICityBehaviour next = aiBehaviour ? aiBehaviour->GetNextBehaviour(this) : AICityBehaviour::None;
    if (next == currentBehaviour) {
        DoBehaviour(_aiUpdateTime);
    } else {
        currentBehaviourTime = 0.0f;
        currentBehaviour = next;
        StartDoBehaviour();
    }
    _aiUpdateTime = 0.0f;
    if (aiBehaviour) {
        // Refreshed only on a decision; in the frames between, ToHide() and ToShow() work with
        // these stored values.
        _faceMainRole = aiBehaviour->IsInFaceAngleForMainRole(position, 90.0f);
        _fromMainRoleRange = aiBehaviour->GetSqrDistanceForMainRole(this);
    }
}

bool AIObject::ToHide() const {
    // At 10 units (100 squared) a slot is hidden when the player looks away but kept when it is in
    // front.
    return _fromMainRoleRange >= kReleaseRange || (_fromMainRoleRange >= kBehindRange && !_faceMainRole);
}

// The lower limit keeps an NPC from appearing right beside the player.
bool AIObject::ToShow() const { return _faceMainRole && _fromMainRoleRange > kNearRange && _fromMainRoleRange <= kShowRange; }

void AICityNPC::OnDispose() {
    UnloadActor(target.get());
    target.reset();
}

float AIBehaviour::GetSqrDistanceForMainRole(const AIObject* obj) const {
    Actor* player = aiCity ? aiCity->MainPlayer() : nullptr;
    // Without a player the slot counts as infinitely far: it may be hidden, is never shown and
    // does not talk.
    if (!obj || !player) return std::numeric_limits<float>::max();
    return (player->transform()->position() - obj->position).sqrMagnitude();
}

bool AIBehaviour::IsInFaceAngleForMainRole(engine::Vector3 targetPos, float angle) const {
    Actor* player = aiCity ? aiCity->MainPlayer() : nullptr;
    if (!player) return false;
    engine::Transform* t = player->transform();
    // The angle is measured to either side of the player's forward direction, so 90 covers the
    // half space in front.
    return engine::Vector3::Angle(targetPos - t->position(), t->forward()) < angle;
}

AICityBehaviour AIBehaviourOnlySaying::GetNextBehaviour(AIObject* obj) {
    // Distance comes first, so walking beyond 5 units ends even a talk in progress.
    if (GetSqrDistanceForMainRole(obj) > kSayingRange) return AICityBehaviour::None;
    AICityBehaviour current = GetBehaviour(obj);
    float time = GetBebeviourTime(obj);
    // Talking goes on until its time exceeds 20; otherwise a time above 2 starts it. Exactly 2.0
    // still keeps the current behaviour.
    if (current == AICityBehaviour::Saying) return time > 20.0f ? AICityBehaviour::None : AICityBehaviour::Saying;
    return time > 2.0f ? AICityBehaviour::Saying : current;
}

void AIBehaviourOnlySaying::StartDoSaying(AIObject* obj) {
    if (!dynamic_cast<AICityNPC*>(obj)) return;
    LevelManager* levels = GameRoot::ExistingLevels();
    MapLoader2* map = levels ? levels->CurrentMap() : nullptr;
    if (!map || !map->CurrentCam()) return;
    // The scripts take the slot itself, which has no script view yet.
    GameDebug::LogWarning("AICity: AISceneWrap.DoSaying needs the script view of NPC slots, which is not available yet");
}

// Slots hold plain pointers to these two shared behaviours, so whatever differs between slots
// belongs in the AIObject passed to them.
AICity::AICity()
    : _aiOnlyIdle(std::make_unique<AIBehaviourOnlyIdle>(this)), _aiOnlySaying(std::make_unique<AIBehaviourOnlySaying>(this)) {}

AICity* AICity::Instance() {
    static std::unique_ptr<AICity> instance;
    // The static flag registers the handler once. An engine reset destroys the city, and the next
    // call builds a new one, so callers must not keep the pointer across a reset.
    static const bool registered = (engine::Engine::AddResetHandler([] { instance.reset(); }), true);
    (void)registered;
    if (!instance) instance.reset(new AICity());
    return instance.get();
}

Actor* AICity::MainPlayer() const { return _cityMainPlayer.get(); }
void AICity::set_MainPlayer(Actor* actor) { _cityMainPlayer = actor; }

void AICity::EndCityAI() {
    // Only halts the updates; slots and free actors stay until ClearAllObject().
    Working = false;
    _cityMainPlayer.reset();
}

void AICity::PrepareActor(Actor* actor) {
    if (actor) _unbindActors.emplace_back(actor);
}

std::vector<Actor*> AICity::freeActors() const {
    std::vector<Actor*> out;
    for (const auto& a : _unbindActors) {
        if (a) out.push_back(a.get());
    }
    return out;
}

AIObject* AICity::CreateAINPC(Actor* actor, engine::Vector3 position, engine::Quaternion rotation, AICityBehaviour aiType) {
    // Any type other than Saying gets the idle behaviour.
    AIBehaviour* ai = aiType == AICityBehaviour::Saying ? static_cast<AIBehaviour*>(_aiOnlySaying.get()) : _aiOnlyIdle.get();
    return CreateAINPC(actor, position, rotation, ai);
}

AIObject* AICity::CreateAINPC(Actor* actor, engine::Vector3 position, engine::Quaternion rotation, AIBehaviour* ai) {
    auto slot = std::make_unique<AICityNPC>(this, ai);
    // Set before the pose so that the actor is moved along with the slot. A null actor makes an
    // empty slot, which OnUpdate() can fill later.
    slot->target = actor;
    // The city owns the slot; the returned pointer is valid until ClearAllObject().
    AIObject* made = slot.get();
    _aiObjects.push_back(std::move(slot));
    made->SetPositionAndRotation(position, rotation);
    return made;
}

AIObject* AICity::CreateAIIdleNPC(Actor* actor, engine::Vector3 position, engine::Quaternion rotation) {
    return CreateAINPC(actor, position, rotation, _aiOnlyIdle.get());
}

void AICity::ClearAllObject() {
    for (auto& slot : _aiObjects) {
        // Unloads the actors bound to slots; the free ones belong to no slot and are unloaded
        // separately below.
        if (slot) slot->OnDispose();
    }
    _aiObjects.clear();
    for (Actor* actor : freeActors()) UnloadActor(actor);
    _unbindActors.clear();
}

void AICity::OnUpdate() {
    if (!Working || !_cityMainPlayer) return;
    float dt = engine::Time::deltaTime();
    for (auto& slot : _aiObjects) {
        if (!slot) continue;
        slot->OnUpdateAI(dt);
        if (slot->target && slot->ToHide()) {
            // Listed as free before unbinding, because UnbindTarget() clears the slot's reference.
            // The actor can serve another slot in this same update.
            _unbindActors.push_back(slot->target);
            slot->UnbindTarget();
        } else if (!slot->target && slot->ToShow()) {
            _tempAiObjects.push_back(slot.get());
        }
    }
    // Actors destroyed meanwhile cannot be bound.
    std::erase_if(_unbindActors, [](const engine::Ref<Actor>& a) { return !a; });
    // With 3 free actors and 5 waiting slots, three are bound; the other two are collected again
    // next time.
    size_t k = std::min(_unbindActors.size(), _tempAiObjects.size());
    for (size_t i = 0; i < k; ++i) {
        // Taken from the front, so the actor that has been free longest goes first.
        engine::Ref<Actor> actor = _unbindActors.front();
        _unbindActors.erase(_unbindActors.begin());
        _tempAiObjects[i]->BindTarget(actor.get());
    }
    _tempAiObjects.clear();
}

}  // namespace zirvel
