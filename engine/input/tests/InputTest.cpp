/*
 * Drives the static Input API through a scripted source, one harness frame at a time. Each test
 * queues presses, touches or axis values on the source, calls Step so that the frame reads them,
 * and then checks what Input reports for that frame. Nothing queued shows before the next Step, so
 * the order of queueing, stepping and checking is what each test is about. Edge states such as key
 * down, key up and scroll last a single frame, while held states persist until a release is read.
 * Wrong names and indexes are expected to give neutral values and a logged error, not an
 * exception.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

class InputTest : public ::testing::Test {
protected:
    testkit::GameHarness h;
    // A reference into the harness, so h has to be declared first: members are initialised in
    // declaration order.
    engine::ScriptedInput& in = h.input();
};

TEST_F(InputTest, KeyDownOnlyInItsFirstFrame) {
    in.PressKey(KeyCode::Space);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    // No new input is queued, so this frame drops the down edge but keeps the key held.
    h.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey("space"));
    EXPECT_FALSE(Input::anyKeyDown());
    in.ReleaseKey(KeyCode::Space);
    // The release frame reports the key as up and no longer held; the frame after it reports
    // neither.
    h.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
    h.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, KeyNames) {
    const std::pair<const char*, KeyCode> names[] = {
        {"a", KeyCode::A},           {"z", KeyCode::Z},          {"1", KeyCode::Alpha1},
        {"[1]", KeyCode::Keypad1},   {"left shift", KeyCode::LeftShift}, {"up", KeyCode::UpArrow},
        {"return", KeyCode::Return}, {"escape", KeyCode::Escape}, {"f12", KeyCode::F12},
        {"mouse 1", KeyCode::Mouse1}, {"page down", KeyCode::PageDown}, {"`", KeyCode::BackQuote},
    };
    for (const auto& [name, key] : names) {
        auto found = engine::KeyCodeFromName(name);
        // Stops the test on an unknown name, since the next line dereferences the result.
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(*found, key) << name;
    }
    // An unknown name reads as not pressed and leaves an error that names it.
    EXPECT_FALSE(Input::GetKey("hyper"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Input Key named: hyper is unknown"));
}

// Mouse buttons and the Mouse key codes share one state: button 0 is pressed as a button, read as
// Mouse0, then released as a key and seen as a button release.
TEST_F(InputTest, MouseButtonsAreKeysToo) {
    in.SetMousePosition(Vector3(10, 20, 0));
    in.PressMouseButton(0);
    in.ScrollMouse(Vector2(0, 3));
    h.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    h.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Scroll belongs to the frame that read it and falls back to zero, unlike the position, which
    // is not a per-frame amount.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    in.ReleaseKey(KeyCode::Mouse0);
    h.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A button number with no button behind it reads as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    int finger = in.BeginTouch(Vector2(100, 100));
    EXPECT_EQ(Input::touchCount(), 0);  // not before the frame reads it
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, finger);
    // A new touch has no earlier frame to measure from, so its time step is 0.
    EXPECT_EQ(Input::GetTouch(0).deltaTime, 0.0f);
    h.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    in.MoveTouch(finger, Vector2(130, 90));
    h.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The movement is new minus old position: (130, 90) - (100, 100) = (30, -10). The time step
    // checked next is one harness frame, 1/30 s.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 1.0f / 30.0f, 1e-6f);
    h.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    in.EndTouch(finger);
    h.Step();
    // A lifted finger stays listed for one frame so that readers can see Ended; the frame after
    // that drops it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    h.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // With no touches left, index 0 is out of range: the answer is a touch with finger id 0, and
    // the error is logged.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Index out of bounds."));
}

// Both touches begin and finish before any frame is read. The first frame must still show Began
// and the finish waits for the second, otherwise a quick tap would be lost to code that looks for
// Began.
TEST_F(InputTest, ATapBetweenTwoFramesStillBeginsThenEnds) {
    int a = in.BeginTouch(Vector2(1, 1));
    int b = in.BeginTouch(Vector2(2, 2));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    in.SetTapCount(a, 2);
    in.EndTouch(a);
    in.CancelTouch(b);
    h.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    h.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    h.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // Ids are handed out from 0 and return to use once their touches have left the list, so the
    // next finger gets 0 again and not 2.
    EXPECT_EQ(in.BeginTouch(Vector2(0, 0)), 0);  // finger ids are free again
}

TEST_F(InputTest, WithoutMultiTouchOnlyTheFirstTouchIsSeen) {
    in.BeginTouch(Vector2(1, 1));
    in.BeginTouch(Vector2(2, 2));
    Input::set_multiTouchEnabled(false);
    h.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    // The second finger was hidden, not discarded: it counts again in the next frame without a new
    // BeginTouch.
    Input::set_multiTouchEnabled(true);
    h.Step();
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTest, AxesAndButtonsByName) {
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);  // a default axis
    // Checked before any bad name is used, so it proves that reading a default axis that was not
    // set logs nothing.
    EXPECT_EQ(h.log().Count(engine::LogType::Error), 0u);
    in.SetAxis("Horizontal", 0.5f);
    // The smoothed and raw values are separate, so 0.5 and 1.0 must come back each from its own
    // getter.
    in.SetAxisRaw("Horizontal", 1.0f);
    // Not checked as a default above; setting it through the source is enough to make it readable.
    in.SetAxis("CameraZoom", -0.25f);
    in.PressButton("Fire1");
    h.Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("CameraZoom"), -0.25f);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    h.Step();
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    in.ReleaseButton("Fire1");
    h.Step();
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    // Unknown names give 0 and false, and each kind of look-up logs its own message.
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Nope"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Input Axis Nope is not setup."));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Input Button Nope is not setup."));
}

TEST_F(InputTest, GyroscopeReadsOnlyWhenEnabled) {
    engine::GyroReading g;
    g.rotationRate = Vector3(1, 2, 3);
    g.gravity = Vector3(0, -1, 0);
    g.attitude = engine::Quaternion::Euler(10, 0, 0);
    in.SetGyro(g);
    in.SetAcceleration(Vector3(0, 0, -1));
    h.Step();
    EXPECT_FALSE(Input::gyro().enabled());
    EXPECT_EQ(Input::gyro().rotationRate(), Vector3(0, 0, 0));
    EXPECT_EQ(Input::gyro().attitude(), engine::Quaternion::identity);
    // Enabling takes effect at once: the reading from the last Step appears without another frame.
    Input::gyro().set_enabled(true);
    EXPECT_EQ(Input::gyro().rotationRate(), Vector3(1, 2, 3));
    EXPECT_EQ(Input::gyro().gravity(), Vector3(0, -1, 0));
    EXPECT_EQ(Input::gyro().attitude(), engine::Quaternion::Euler(10, 0, 0));
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    Input::gyro().set_updateInterval(0.1f);
    // An interval of 0 is refused with an error, and the 0.1 set before it stays.
    Input::gyro().set_updateInterval(0.0f);
    EXPECT_FLOAT_EQ(Input::gyro().updateInterval(), 0.1f);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "updateInterval"));
}

// Checks that the input is read before the behaviours update. One idle frame, then the press frame
// and one held frame give false, true, false; a read after Update would move the true one frame
// later.
TEST_F(InputTest, UpdateSeesTheStateOfItsFrame) {
    class Reader : public engine::Behaviour {
    public:
        std::vector<bool> downs;
        void Update() override { downs.push_back(Input::GetKeyDown(KeyCode::E)); }
    };
    Reader* r = engine::GameObject::Create("reader")->AddComponent<Reader>();
    h.Step();
    in.PressKey(KeyCode::E);
    h.Step(2);
    EXPECT_EQ(r->downs, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, AFailingSourceIsLogged) {
    class Broken : public engine::InputSource {
    public:
        // The exception must not leave Step. It is logged with its text, and the keys read as not
        // pressed.
        void ReadFrame(engine::InputFrame&) override { throw std::runtime_error("device gone"); }
    };
    Input::SetSource(std::make_shared<Broken>());
    h.Step();
    EXPECT_TRUE(h.log().Contains(engine::LogType::Exception, "device gone"));
    EXPECT_FALSE(Input::anyKey());
}

}  // namespace
