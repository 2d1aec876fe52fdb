/*
 * Implements a web view component that records its own state and forwards each step to a backend
 * if it has one. Awake asks the installed factory for that backend, so the factory must be set
 * before a view wakes, and a later change does not reach views that already exist.
 */
#include "engine/platform/WebView.h"

#include <cctype>
#include <utility>

#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

WebView::BackendFactory& Factory() {
    static WebView::BackendFactory factory;
    return factory;
}

// Both parameters are taken by value, so they live in the coroutine's own frame across the wait,
// after Transition has returned.
Routine AfterTransition(float duration, std::function<void()> completion) {
    co_await WaitSeconds(duration);
    completion();
}

}  // namespace

void DesktopWebViewBackend::Load(const std::string& url) { Debug::Log("web view would open: " + url); }

void WebView::SetBackendFactory(BackendFactory factory) {
    static bool added = false;
    if (!added) {
        added = true;
        Engine::AddResetHandler([] { Factory() = nullptr; });
    }
    Factory() = std::move(factory);
}

bool WebView::IsWebAddress(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char.
    for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    // "http:" alone or "http:foo" names no host.
    std::string_view rest = url.substr(colon + 1);
    // Past this check the search from index 2 is in range. When nothing ends the authority, npos -
    // 2 is still a huge count and substr takes all that is left.
    if (!rest.starts_with("//")) return false;
    // The authority ends at the path, query or fragment; "http:///x" and "http://:80" have
    // no host, "http://user@" neither.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#\\", 2) - 2);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // A bracketed IPv6 address has colons of its own, so it is not cut at the first one.
    if (!authority.starts_with('[')) authority = authority.substr(0, authority.find(':'));
    return authority.size() > (authority.starts_with('[') ? 2u : 0u);
}

void WebView::Awake() {
    if (Factory()) m_backend = Factory()();
}

void WebView::set_frame(const Rect& frame) {
    m_frame = frame;
    if (m_backend) m_backend->SetFrame(frame);
}

bool WebView::Load(const std::string& url) {
    // A refusal returns before m_url or the backend is touched, so the earlier address stays in
    // place.
    if (!IsWebAddress(url)) {
        Debug::LogError("web view refused an address that is not http or https");
        return false;
    }
    m_url = url;
    if (m_backend) m_backend->Load(url);
    return true;
}

void WebView::Show(bool fade, WebViewEdge edge, float duration, std::function<void()> completion) {
    Transition(true, fade, edge, duration, std::move(completion));
}

void WebView::Hide(bool fade, WebViewEdge edge, float duration, std::function<void()> completion) {
    Transition(false, fade, edge, duration, std::move(completion));
}

void WebView::Transition(bool show, bool fade, WebViewEdge edge, float duration, std::function<void()> completion) {
    m_showing = show;
    m_lastFade = fade;
    m_lastEdge = edge;
    m_lastDuration = duration;
    if (m_backend) {
        if (show) m_backend->Show(fade, edge, duration);
        else m_backend->Hide(fade, edge, duration);
    }
    // The wait is timed here and not by the backend, so the completion also runs for a view
    // without one.
    if (completion) StartCoroutine(AfterTransition(duration, std::move(completion)));
}

}  // namespace engine
