#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every Ref to it; outlives the object while any Ref remains.
// Main thread only, so the count is not atomic.
struct Handle {
    Object* object = nullptr;
    uint32_t refs = 0;
};
}  // namespace detail

// Base of scene objects, components and assets. Engine-owned: others hold Ref<T>.
class Object {
public:
    Object();
    explicit Object(std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Virtual so that a component reads and renames its scene object.
    virtual const std::string& name() const { return m_name; }
    virtual void set_name(std::string name) { m_name = std::move(name); }

    // Unique per run, never reused.
    int32_t GetInstanceID() const { return m_instanceId; }

    // True until the object is destroyed: at once for DestroyImmediate, at the end of the
    // frame for Destroy.
    bool alive() const { return m_alive; }
    // True once Destroy was called (the object may still be alive until the end of the frame).
    bool destroyPending() const { return m_destroyPending; }

    // Deferred to the end of the frame (or `delay` seconds of game time later).
    static void Destroy(Object* obj, float delay = 0.0f);
    // Acts now.
    static void DestroyImmediate(Object* obj);

    // Runs the deferred destroys that are due; the frame loop calls this at the end of a frame.
    // `now` is the game time used for delayed destroys.
    static void FlushPendingDestroys(double now);
    static size_t PendingDestroyCount();
    // Drops all pending destroys without running them (engine reset).
    static void ClearPendingDestroys();

    detail::Handle* handle() const;

protected:
    // A type may refuse destruction on its own (a Transform goes only with its object); it logs
    // why and returns false.
    virtual bool AllowDestroy() const { return true; }
    // True from the start of DestroyImmediate (or of the owner's teardown) until the object is
    // dead; destroy calls made meanwhile are ignored.
    bool destroying() const { return m_destroying; }
    // Marks an object that its owner is tearing down (a component of a dying scene object), so
    // that destroy calls reaching it from callbacks do nothing.
    static void MarkDestroying(Object* obj) { obj->m_destroying = true; }
    // Finishes an object torn down by its owner: dead, then its storage released.
    static void FinishDestroy(Object* obj);

    // Tears the object down: subclasses release what they own (children, components) and call
    // the base, which marks the object dead. Ends with the object deleted by DestroyImmediate.
    virtual void OnDestroyObject() {}
    // Deletes the storage once dead. Objects owned elsewhere (by a container) override this to
    // let their owner free them.
    virtual void ReleaseStorage() { delete this; }

    void MarkDead();

private:
    std::string m_name;
    int32_t m_instanceId;
    bool m_alive = true;
    bool m_destroyPending = false;
    bool m_destroying = false;
    mutable detail::Handle* m_handle = nullptr;
};

// Weak handle: reads null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : m_h(obj ? static_cast<const Object*>(obj)->handle() : nullptr) { acquire(); }
    Ref(const Ref& o) : m_h(o.m_h) { acquire(); }
    Ref(Ref&& o) noexcept : m_h(std::exchange(o.m_h, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    ~Ref() { release(); }

    Ref& operator=(const Ref& o) {
        if (this != &o) {
            release();
            m_h = o.m_h;
            acquire();
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            release();
            m_h = std::exchange(o.m_h, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* obj) { return *this = Ref(obj); }

    T* get() const { return m_h ? static_cast<T*>(m_h->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { release(); }

    // Equality follows what the handles read: two handles to destroyed objects are both null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // True when this handle was made from the same object as `o` (even if it is destroyed).
    bool SameHandle(const Ref& o) const { return m_h == o.m_h; }

private:
    void acquire() {
        if (m_h) ++m_h->refs;
    }
    void release() {
        if (m_h) {
            if (--m_h->refs == 0 && m_h->object == nullptr) delete m_h;
            m_h = nullptr;
        }
    }
    template <class U>
    friend class Ref;
    detail::Handle* m_h = nullptr;
};

}  // namespace engine
