#include "engine/base/Object.h"

#include <vector>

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
    // A negative due time means "at the end of this frame"; delayed destroys are resolved
    // against the game time the frame loop passes in.
    g_pending.push_back({Ref<Object>(obj), delay > 0.0f ? -static_cast<double>(delay) - 1.0 : 0.0});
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
    if (g_pending.empty()) return;
    // Destroys queued while flushing (an OnDestroy destroying something else) run in the
    // same flush, after the ones already due.
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (size_t i = 0; i < g_pending.size(); ++i) {
        PendingDestroy& p = g_pending[i];
        if (p.dueTime < 0.0) {
            if (p.dueTime < -1.0) {
                p.dueTime = now + (-p.dueTime - 1.0);  // first flush after the call fixes the due time
                later.push_back(std::move(p));
                continue;
            }
            p.dueTime = 0.0;
        }
        if (p.dueTime <= now) due.push_back(std::move(p));
        else later.push_back(std::move(p));
    }
    g_pending = std::move(later);
    for (PendingDestroy& p : due) {
        if (p.ref) DestroyImmediate(p.ref.get());
    }
    // Anything queued by the destroys above with no delay also goes now.
    bool again = false;
    for (const PendingDestroy& p : g_pending) {
        if (p.dueTime == 0.0) again = true;
    }
    if (again) FlushPendingDestroys(now);
}

size_t Object::PendingDestroyCount() { return g_pending.size(); }

void Object::ClearPendingDestroys() { g_pending.clear(); }

}  // namespace engine
