/*
 * Carries messages from any thread to scene objects through one queue guarded by a mutex. Send
 * appends under the lock; Deliver, which Wire hooks into the input phase, takes the whole queue
 * and looks up the receiver of each message by name.
 */
#include "engine/platform/PlatformMessages.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

struct Message {
    std::string objectName;
    std::string method;
    std::string data;
};

struct Queue {
    std::mutex mutex;
    std::deque<Message> messages;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// A 5-byte message for method "OnData" of "web" reads: OnData for "web" (5 bytes).
std::string Describe(const Message& m) {
    return m.method + " for \"" + m.objectName + "\" (" + std::to_string(m.data.size()) + " bytes)";
}

}  // namespace

void PlatformMessages::Send(std::string objectName, std::string method, std::string data) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.messages.push_back({std::move(objectName), std::move(method), std::move(data)});
}

size_t PlatformMessages::pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.messages.size();
}

void PlatformMessages::Deliver() {
    std::deque<Message> batch;
    {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        // Only the swap happens under the lock. A receiver can therefore call Send without
        // deadlocking on the mutex, and what it posts waits for the next Deliver.
        batch.swap(q.messages);
    }
    for (const Message& m : batch) {
        // Looked up at each message's turn, so the search sees what earlier receivers in the batch
        // did to the scene.
        GameObject* target = GameObject::Find(m.objectName);
        if (!target) {
            Debug::LogWarning("platform message dropped, no scene object: " + Describe(m));
            continue;
        }
        // A failing receiver must not take the rest of the batch with it.
        try {
            target->SendMessage(m.method, MessageArg(m.data));
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("platform message failed: " + Describe(m));
        }
    }
}

void PlatformMessages::Wire() {
    static bool wired = false;
    if (wired) return;
    wired = true;
    // The hook has to outlast engine resets: wired never returns to false, so a removed hook would
    // not be added again.
    Engine::AddHook(EnginePhase::Input, [] { Deliver(); }, 0, HookLifetime::Permanent);
    Engine::AddResetHandler([] {
        Queue& q = TheQueue();
        std::lock_guard lock(q.mutex);
        q.messages.clear();
    });
}

}  // namespace engine
