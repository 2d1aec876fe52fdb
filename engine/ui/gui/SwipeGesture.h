#pragma once

#include <memory>

#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/ui/gui/EventListener.h"
#include "engine/ui/gui/GObject.h"

namespace engine::gui {

// Follows a finger that went down on the host and reports its movement: onBegin when it goes
// down, onMove with `delta` (stage pixels since the last report), onEnd when it lifts.
// Removing the gesture (or disposing the host) stops the reports.
class SwipeGesture {
public:
    explicit SwipeGesture(GObject* host);
    ~SwipeGesture();
    SwipeGesture(const SwipeGesture&) = delete;
    SwipeGesture& operator=(const SwipeGesture&) = delete;

    GObject* host() const { return m_host.get(); }
    // Movement since the last report, in stage pixels (y down).
    Vector2 delta() const { return m_delta; }
    // The finger's stage position at the last report.
    Vector2 position() const { return m_last; }
    bool active() const { return m_touchId >= 0; }

    EventListener onBegin;
    EventListener onMove;
    EventListener onEnd;

private:
    void Report(EventListener& listener, EventContext& source);

    Ref<GObject> m_host;
    std::shared_ptr<char> m_alive;
    int m_beginId = 0;
    int m_moveId = 0;
    int m_endId = 0;
    int m_touchId = -1;
    Vector2 m_last;
    Vector2 m_delta;
};

}  // namespace engine::gui
