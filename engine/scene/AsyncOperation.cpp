/*
 * Completes an operation at most once and hands it to its handlers. AddCompleted stores handlers
 * while the work runs and calls late ones on the spot; Complete sets the done flag, then calls the
 * stored ones.
 */
#include "engine/scene/AsyncOperation.h"

#include "engine/base/Debug.h"

namespace engine {

void AsyncOperation::AddCompleted(CompletedHandler handler) {
    if (!handler) return;
    if (m_done) {
        try {
            handler(*this);
        } catch (...) {
            Debug::LogCurrentException();
        }
        return;
    }
    m_completed.push_back(std::move(handler));
}

void AsyncOperation::SetProgress(float progress) {
    if (m_done) return;
    if (progress < 0.0f) progress = 0.0f;
    if (progress > 1.0f) progress = 1.0f;
    m_progress = progress;
}

void AsyncOperation::Complete() {
    if (m_done) return;
    m_progress = 1.0f;
    m_done = true;
    // Keeps the operation alive through handlers that drop the last outside reference.
    std::shared_ptr<AsyncOperation> self = weak_from_this().lock();
    // Handlers run from a local list, and m_done is already set, so one that calls AddCompleted
    // runs its new handler at once without touching this loop.
    std::vector<CompletedHandler> handlers = std::move(m_completed);
    m_completed.clear();
    for (CompletedHandler& h : handlers) {
        try {
            h(*this);
        } catch (...) {
            Debug::LogCurrentException();
        }
    }
}

}  // namespace engine
