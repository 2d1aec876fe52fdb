#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Work that finishes in a later frame (scene loads and unloads; bundle and asset
// loads build on it). The code running the operation reports progress and completion; callers
// poll it, co_await it from a routine, or add completion handlers. Shared between the caller
// and the engine, so it stays valid for as long as anyone holds it.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    using CompletedHandler = std::function<void(AsyncOperation&)>;

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    // 0..1; operations that wait for activation stop at 0.9 until allowed.
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowSceneActivation() const { return m_allowActivation; }
    void set_allowSceneActivation(bool allow) { m_allowActivation = allow; }
    int priority() const { return m_priority; }
    void set_priority(int priority) { m_priority = priority; }

    // Called once when the operation completes; a handler added after that runs at once.
    void AddCompleted(CompletedHandler handler);

    // Producer side.
    void SetProgress(float progress);
    // Progress 1, done, then the completion handlers in the order they were added (exceptions
    // escaping them are logged). Completing twice does nothing.
    void Complete();

private:
    std::vector<CompletedHandler> m_completed;
    float m_progress = 0.0f;
    int m_priority = 0;
    bool m_done = false;
    bool m_allowActivation = true;
};

}  // namespace engine
