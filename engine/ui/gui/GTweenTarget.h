#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/base/Object.h"
#include "engine/ui/gui/TweenValue.h"

namespace engine::gui {

// Properties a tween writes into its target on each update (SetTarget with a property).
enum class TweenPropType : uint8_t {
    None,
    X,
    Y,
    Position,
    Width,
    Height,
    Size,
    ScaleX,
    ScaleY,
    Scale,
    Rotation,
    RotationX,
    RotationY,
    Alpha,
    Progress,
};

// Base of UI objects that tweens can be bound to. A tween bound to one is killed, without its
// callbacks, at the first update after the object reports itself disposed or is deleted.
// A UI object derives from it, answers IsDisposed from its own disposed state and writes the
// properties it has in SetTweenProp (x, y, position, size, scale, rotation, alpha ...).
class GTweenTarget {
public:
    GTweenTarget() : m_life(std::make_shared<char>(0)) {}
    // A copy is another object with a life of its own.
    GTweenTarget(const GTweenTarget&) : GTweenTarget() {}
    GTweenTarget& operator=(const GTweenTarget&) { return *this; }
    virtual ~GTweenTarget() = default;

    virtual bool IsDisposed() const = 0;
    // Writes a tween's value into `prop`; objects without such a property ignore it.
    virtual void SetTweenProp(TweenPropType prop, const TweenValue& value) {
        (void)prop;
        (void)value;
    }

    // Expires when this object is deleted.
    std::weak_ptr<const void> tweenLife() const { return m_life; }

private:
    std::shared_ptr<char> m_life;
};

// What a tween is bound to: an engine object (dead once destroyed), a UI object (dead once
// disposed or deleted), or any identity with a liveness check of its own. Identity is the
// address of the whole object, so a type that is both an engine object and a UI object is the
// same target through either base.
class TweenTargetRef {
public:
    TweenTargetRef() = default;
    TweenTargetRef(std::nullptr_t) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<GTweenTarget, T> || std::is_base_of_v<Object, T>>>
    TweenTargetRef(T* target) {
        if (!target) return;
        if constexpr (std::is_base_of_v<GTweenTarget, T>) {
            const GTweenTarget* t = target;
            m_kind = Kind::Ui;
            m_key = dynamic_cast<const void*>(t);
            m_ui = t;
            m_uiLife = t->tweenLife();
        } else {
            Object* o = target;
            m_kind = Kind::Object;
            m_key = dynamic_cast<const void*>(o);
            m_object = o;
        }
    }
    template <class T>
    TweenTargetRef(const Ref<T>& target) : TweenTargetRef(target.get()) {}

    // Any identity; `alive` (optional) tells when the target is gone.
    static TweenTargetRef Custom(const void* key, std::function<bool()> alive = {}) {
        TweenTargetRef r;
        if (!key) return r;
        r.m_kind = Kind::Custom;
        r.m_key = key;
        r.m_alive = std::move(alive);
        return r;
    }

    const void* key() const { return m_key; }
    bool empty() const { return m_key == nullptr; }
    bool alive() const {
        switch (m_kind) {
        case Kind::None: return false;
        case Kind::Object: return m_object.get() != nullptr;
        case Kind::Ui: return !m_uiLife.expired() && !m_ui->IsDisposed();
        case Kind::Custom: return !m_alive || m_alive();
        }
        return false;
    }
    // The engine object, while it lives; null for other kinds.
    Object* object() const { return m_object.get(); }
    // The UI object, while it lives and is not disposed; null for other kinds.
    GTweenTarget* ui() const { return m_kind == Kind::Ui && alive() ? const_cast<GTweenTarget*>(m_ui) : nullptr; }

private:
    enum class Kind { None, Object, Ui, Custom };
    Kind m_kind = Kind::None;
    const void* m_key = nullptr;
    Ref<Object> m_object;
    const GTweenTarget* m_ui = nullptr;
    std::weak_ptr<const void> m_uiLife;
    std::function<bool()> m_alive;
};

}  // namespace engine::gui
