/*
 * Checks which addresses a web view accepts, what reaches its backend and when a completion runs.
 * RecordingBackend writes each call as text into a Recorded list shared with the test, which
 * compares it with the exact sequence expected. The completion test installs no factory, since the
 * view does the waiting itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/WebView.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::WebView;
using engine::WebViewEdge;

namespace {

// What the views asked of their native side, in order.
struct Recorded {
    std::vector<std::string> steps;
};

// Edges are written as their numbers and the duration is left out, so a fading Show from the left
// reads "show fade 2".
class RecordingBackend : public engine::WebViewBackend {
public:
    explicit RecordingBackend(std::shared_ptr<Recorded> r) : m_r(std::move(r)) {}
    void SetFrame(const engine::Rect& f) override {
        // The casts to int give "640x480", where std::to_string on floating-point values would add
        // decimals.
        m_r->steps.push_back("frame " + std::to_string(static_cast<int>(f.width)) + "x" +
                             std::to_string(static_cast<int>(f.height)));
    }
    void Load(const std::string& url) override { m_r->steps.push_back("load " + url); }
    void Show(bool fade, WebViewEdge edge, float) override {
        m_r->steps.push_back(std::string("show ") + (fade ? "fade " : "") + std::to_string(static_cast<int>(edge)));
    }
    void Hide(bool fade, WebViewEdge edge, float) override {
        m_r->steps.push_back(std::string("hide ") + (fade ? "fade " : "") + std::to_string(static_cast<int>(edge)));
    }

private:
    // Shared because the view owns the backend: the list stays valid for the test and the backend,
    // whichever goes first.
    std::shared_ptr<Recorded> m_r;
};

TEST(WebViewTest, WebAddressesAreHttpOrHttpsWithAHost) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://example.com", true}, {"https://example.com/a?b=1", true}, {"HTTPS://EXAMPLE.COM", true},
        {"http://127.0.0.1:8080/", true}, {"ftp://example.com", false}, {"javascript:alert(1)", false},
        {"file:///etc/hosts", false}, {"http:example.com", false}, {"https://", false},
        {"about:blank", false}, {"", false}, {" http://example.com", false},
        // The host must be there, not only the two slashes.
        {"http:///etc/hosts", false}, {"http://:8080/", false}, {"https://user@/", false}, {"http://?q=1", false},
        {"https://#top", false}, {"http://\\evil", false}, {"http://[::1]:8080/", true},
        {"https://user:pw@example.com/", true},
    };
    for (const Case& c : cases) EXPECT_EQ(WebView::IsWebAddress(c.url), c.ok) << c.url;
}

TEST(WebViewTest, TheBackendGetsEachStepAndARefusedAddressNothing) {
    testkit::GameHarness h;
    auto recorded = std::make_shared<Recorded>();
    // Installed before the component is added, because the view asks for its backend when it
    // wakes. The lambda holds its own reference to the list.
    WebView::SetBackendFactory([recorded] { return std::make_unique<RecordingBackend>(recorded); });
    auto* view = engine::GameObject::Create("web")->AddComponent<WebView>();
    ASSERT_NE(view->backend(), nullptr);

    view->set_frame(engine::Rect(0, 0, 640, 480));
    EXPECT_TRUE(view->Load("https://example.com/"));
    // The refusal must leave three traces: the url stays the earlier one, one error is logged, and
    // the recorded steps hold no second "load".
    EXPECT_FALSE(view->Load("javascript:steal()"));
    EXPECT_EQ(view->url(), "https://example.com/");
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "not http or https"), 1u);
    view->Show(true, WebViewEdge::Left, 0.2f);
    view->Hide(false, WebViewEdge::Bottom, 0.2f);
    // The flag follows the last request at once, without waiting for the 0.2 seconds to pass.
    EXPECT_FALSE(view->isShowing());
    EXPECT_EQ(recorded->steps, (std::vector<std::string>{"frame 640x480", "load https://example.com/", "show fade 2",
                                                          "hide 3"}));

    // A view made without a factory keeps its state and needs no backend.
    WebView::SetBackendFactory(nullptr);
    auto* bare = engine::GameObject::Create("web")->AddComponent<WebView>();
    EXPECT_EQ(bare->backend(), nullptr);
    EXPECT_TRUE(bare->Load("http://example.com"));
    bare->Show(false, WebViewEdge::None, 0.4f);
    EXPECT_TRUE(bare->isShowing());
}

TEST(WebViewTest, TheCompletionRunsOnceWhenTheTransitionHasEnded) {
    testkit::GameHarness h;  // 30 frames a second
    auto* view = engine::GameObject::Create("web")->AddComponent<WebView>();
    int done = 0;
    view->Show(false, WebViewEdge::None, 0.4f, [&] { ++done; });
    // At 30 frames a second, 0.4 seconds are 12 frames. After 11 frames (about 0.37 s) the
    // completion must not have run, and after 13 (about 0.43 s) it must have.
    h.Step(11);
    EXPECT_EQ(done, 0);
    h.Step(2);
    EXPECT_EQ(done, 1);
    // Well past the end of the transition, a completion that repeated would show up as a higher
    // count.
    h.Step(20);
    EXPECT_EQ(done, 1);
}

}  // namespace
