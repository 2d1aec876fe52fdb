#include "engine/base/Object.h"

#include <limits>
#include <vector>

#include "engine/base/Time.h"

namespace engine {

namespace {
int32_t g_nextInstanceId = 1;

struct PendingDestroy {
    Ref<Object> ref;
    double dueTime;
};
std::vector<PendingDestroy> g_pending;
}  // namespace

Object::Object() : m_instanceId(g_nextInstanceId++) {}

Object::Object(std::string name) : m_name(std::move(name)), m_instanceId(g_nextInstanceId++) {}

Object::~Object() {
    if (m_handle) {
        m_handle->object = nullptr;
        if (m_handle->refs == 0) delete m_handle;
        m_handle = nullptr;
    }
}

detail::Handle* Object::handle() const {
    if (!m_handle) {
        m_handle = new detail::Handle;
        m_handle->object = const_cast<Object*>(this);
    }
    return m_handle;
}

void Object::MarkDead() {
    m_alive = false;
    if (m_handle) {
        m_handle->object = nullptr;
        if (m_handle->refs == 0) delete m_handle;
        m_handle = nullptr;
    }
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || !obj->m_alive || obj->m_destroying) return;
    if (!obj->AllowDestroy()) return;
    obj->m_destroyPending = true;
    // Without a delay: at the end of this frame. With one: in the first end of frame whose
    // game time reaches the time of the call plus the delay.
    double due = delay > 0.0f ? Time::timeAsDouble() + static_cast<double>(delay)
                              : -std::numeric_limits<double>::infinity();
    g_pending.push_back({Ref<Object>(obj), due});
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->m_alive || obj->m_destroying) return;
    if (!obj->AllowDestroy()) return;
    obj->m_destroying = true;
    obj->OnDestroyObject();
    FinishDestroy(obj);
}

void Object::FinishDestroy(Object* obj) {
    if (!obj->m_alive) return;
    obj->m_destroying = true;
    obj->MarkDead();
    obj->ReleaseStorage();
}

void Object::FlushPendingDestroys(double now) {
    // Destroys queued while flushing (an OnDestroy destroying something else) run in the same
    // flush when they are due, after the ones already due.
    while (!g_pending.empty()) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (PendingDestroy& p : g_pending) {
            // The tolerance keeps summed frame times from missing the frame a delay ends in.
            if (p.dueTime <= now + 1e-6) due.push_back(std::move(p));
            else later.push_back(std::move(p));
        }
        g_pending = std::move(later);
        if (due.empty()) return;
        for (PendingDestroy& p : due) {
            if (p.ref) DestroyImmediate(p.ref.get());
        }
    }
}

size_t Object::PendingDestroyCount() { return g_pending.size(); }

void Object::ClearPendingDestroys() { g_pending.clear(); }

}  // namespace engine
