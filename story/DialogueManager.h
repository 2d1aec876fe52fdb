#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/lua/Value.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

class Actor;

// The story's dialogue manager on the game root: which dialogue (and studio room) is loading
// or in use, the conversation last started and the first-person walk. Playing dialogues needs
// the dialogue system package; until it exists, what needs it says so and fails.
class DialogueManager : public engine::Behaviour {
public:
    // Added to the root's scene object on first use while the root exists; null without one.
    static DialogueManager* Instance();
    static DialogueManager* Current();

    // A script function by its dotted name through the root's script manager; empty without
    // one, when the function is missing or when it returns nothing.
    static std::optional<std::vector<engine::lua::Value>> CallLua(const std::string& name,
                                                                  const std::vector<engine::lua::Value>& args);
    // "sequencer.IsUsableFunctionOpen" for the key; no answer counts as open.
    static bool IsUsableFunctionOpen(const std::string& key);

    // With an empty path: whether a dialogue is loading or current; otherwise whether the path
    // names the current or the loading dialogue.
    bool IsDialoguePlaying(const std::string& path) const;
    bool StartDialogueByPath(const std::string& path, bool showLoading, std::function<void()> callback,
                             std::function<void()> startLoadingCallback);
    bool InCurrentStudioRoom(const std::string& path) const;
    bool EnterStudioRoom(const std::string& path, std::function<void()> callback, std::function<void()> startLoadingCallback);
    void ExitStudioRoom(const std::string& path);
    void StopDialogue(bool hasNext);

    const std::string& m_playingTitle() const { return m_title; }
    void PlayConversation(const std::string& title, std::function<void()> callback);
    void PlayStudioConversation(const std::string& title, std::function<void()> callback);
    void PlaySequence(const std::string& sequence, engine::Transform* speaker, engine::Transform* listener,
                      bool informParticipants, bool destroyWhenDone, const std::string& entrytag);
    void PlayWhiteAnimator(bool state, std::function<void()> callback);

    engine::Transform* FindActorOrProp(const std::string& name) const;
    Actor* FindStudioActor() const;

    void StartFirstPersonControl(engine::Transform* target);
    void SetFirstPersonControlPos(engine::Vector3 position, engine::Quaternion rotation);
    void SetFirstPersonControlToPoint(const std::string& name);
    void StopFirstPersonControl();
    void SwitchFirstPersonCamera(bool active);
    void PauseFirstPersonControl();
    void ResumeFirstPersonControl();

    int firstPersonPauseCount() const { return m_pauseCount; }
    // What the on-screen controls show while the first-person walk runs.
    bool moveStickShown() const { return m_moveStickShown; }
    bool cameraControlShown() const { return m_cameraControlShown; }

    void OnDestroy() override;

private:
    static engine::Ref<DialogueManager>& Slot();
    // The refusals StartDialogueByPath and EnterStudioRoom share.
    bool Refuses(const std::string& path) const;

    std::string m_currentPath;
    std::string m_loadingPath;
    std::string m_studioPath;
    std::string m_title;
    int m_pauseCount = 0;
    bool m_moveStickShown = true;
    bool m_cameraControlShown = true;
};

}  // namespace zirvel
