#include "engine/ui/gui/SwipeGesture.h"

namespace engine::gui {

SwipeGesture::SwipeGesture(GObject* host) : m_host(host), m_alive(std::make_shared<char>()) {
    if (!host) return;
    // The host's lists may call a snapshot that still holds these after the gesture is gone
    // (the host being disposed by an earlier listener of the same event): each one checks.
    std::weak_ptr<char> alive = m_alive;
    m_beginId = host->onTouchBegin.Add([this, alive](EventContext& c) {
        if (alive.expired() || active()) return;
        m_touchId = c.inputEvent.touchId < 0 ? 0 : c.inputEvent.touchId;
        m_last = c.inputEvent.position();
        m_delta = {};
        Report(onBegin, c);
    });
    m_moveId = host->onTouchMove.Add([this, alive](EventContext& c) {
        if (alive.expired() || !active() || (c.inputEvent.touchId >= 0 && c.inputEvent.touchId != m_touchId)) return;
        const Vector2 p = c.inputEvent.position();
        m_delta = p - m_last;
        m_last = p;
        Report(onMove, c);
    });
    m_endId = host->onTouchEnd.Add([this, alive](EventContext& c) {
        if (alive.expired() || !active() || (c.inputEvent.touchId >= 0 && c.inputEvent.touchId != m_touchId)) return;
        const Vector2 p = c.inputEvent.position();
        m_delta = p - m_last;
        m_last = p;
        m_touchId = -1;
        Report(onEnd, c);
    });
}

SwipeGesture::~SwipeGesture() {
    if (GObject* h = m_host.get()) {
        h->onTouchBegin.Remove(m_beginId);
        h->onTouchMove.Remove(m_moveId);
        h->onTouchEnd.Remove(m_endId);
    }
}

void SwipeGesture::Report(EventListener& listener, EventContext& source) {
    EventContext c;
    c.sender = m_host.get();
    c.initiator = source.initiator;
    c.inputEvent = source.inputEvent;
    listener.Call(c);
}

}  // namespace engine::gui
