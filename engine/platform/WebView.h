#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// The side from which a web view slides in or out.
enum class WebViewEdge { None = 0, Top = 1, Left = 2, Bottom = 3, Right = 4 };

// The platform's native view behind a WebView component.
class WebViewBackend {
public:
    virtual ~WebViewBackend() = default;
    virtual void SetFrame(const Rect& frame) = 0;
    virtual void Load(const std::string& url) = 0;
    virtual void Show(bool fade, WebViewEdge edge, float duration) = 0;
    virtual void Hide(bool fade, WebViewEdge edge, float duration) = 0;
};

// The host's form: logs the address it would open; showing and hiding are silent.
class DesktopWebViewBackend : public WebViewBackend {
public:
    void SetFrame(const Rect&) override {}
    void Load(const std::string& url) override;
    void Show(bool, WebViewEdge, float) override {}
    void Hide(bool, WebViewEdge, float) override {}
};

// An in-app web view on a scene object. Each view makes its backend through the installed
// factory when it wakes; without one it keeps its state and shows nothing.
class WebView : public Behaviour {
public:
    using BackendFactory = std::function<std::unique_ptr<WebViewBackend>()>;
    // Per run: an engine reset removes the factory.
    static void SetBackendFactory(BackendFactory factory);

    // Only "http" and "https" addresses open in a web view.
    static bool IsWebAddress(std::string_view url);

    const Rect& frame() const { return m_frame; }
    void set_frame(const Rect& frame);
    // Refuses (with a log line) an address that is not http or https; returns whether it loads.
    bool Load(const std::string& url);
    const std::string& url() const { return m_url; }

    // `completion` runs once the transition of `duration` seconds (game time) has ended.
    void Show(bool fade, WebViewEdge edge, float duration, std::function<void()> completion = {});
    void Hide(bool fade, WebViewEdge edge, float duration, std::function<void()> completion = {});
    bool isShowing() const { return m_showing; }

    // The last transition asked for, for the host and tests.
    bool lastFade() const { return m_lastFade; }
    WebViewEdge lastEdge() const { return m_lastEdge; }
    float lastDuration() const { return m_lastDuration; }

    WebViewBackend* backend() const { return m_backend.get(); }

    void Awake() override;

private:
    void Transition(bool show, bool fade, WebViewEdge edge, float duration, std::function<void()> completion);

    std::unique_ptr<WebViewBackend> m_backend;
    Rect m_frame;
    std::string m_url;
    bool m_showing = false;
    bool m_lastFade = false;
    WebViewEdge m_lastEdge = WebViewEdge::None;
    float m_lastDuration = 0.0f;
};

}  // namespace engine
