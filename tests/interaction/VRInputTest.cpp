/*
 * Runs the pointer input component against scripted controllers and checks what it reports as a
 * mouse. The fixture puts a camera and the pointer on one object; a test scripts its presses by
 * frame number first, then runs frames and asks after them. The button, the controller and the
 * event camera are fields that tests change to see the answers follow.
 */
#include <gtest/gtest.h>

#include "interaction/VRInput.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "support/XrFixture.h"

namespace gatehold::test {
namespace {

using namespace platform;
using namespace platform::xr;

class VRInputTest : public XrTest {
  protected:
    VRInputTest() {
        GameObject* go = Create("EventSystem");
        camera = go->AddComponent<Camera>();
        pointer = go->AddComponent<VRInput>();
        pointer->m_EventCamera = camera;
    }
    Camera* camera = nullptr;
    VRInput* pointer = nullptr;
};

// The left grip pressed in frame 1 changes nothing, because the pointer listens to the right one.
// That goes down in frame 2 and up in frame 4, so `down` and `up` hold for one frame each and
// `held` covers frames 2 and 3. Buttons 0, 1 and 2 answer alike.
TEST_F(VRInputTest, EveryMouseButtonIsTheRightGripWithItsEdges) {
    script.Press(When::Frame(1), Controller::Left, Button::HandTrigger)
        .Press(When::Frame(2), Controller::Right, Button::HandTrigger)
        .Release(When::Frame(4), Controller::Right, Button::HandTrigger);
    struct Seen {
        bool held, down, up;
    };
    const Seen expected[] = {{false, false, false}, {false, false, false}, {true, true, false},
                             {true, false, false},  {false, false, true},  {false, false, false}};
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        for (int button : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " button " << button);
            EXPECT_EQ(pointer->GetMouseButton(button), expected[frame].held);
            EXPECT_EQ(pointer->GetMouseButtonDown(button), expected[frame].down);
            EXPECT_EQ(pointer->GetMouseButtonUp(button), expected[frame].up);
        }
    }
}

TEST_F(VRInputTest, TheClickButtonAndControllerComeFromData) {
    pointer->m_ClickButton = Button::One;
    pointer->m_Controller = Controller::Left;
    // The press in frame 0 is the configured button on the wrong controller, so it must not count.
    script.Press(When::Frame(0), Controller::Right, Button::One)
        .Press(When::Frame(1), Controller::Left, Button::One);
    Frame();
    EXPECT_FALSE(pointer->GetMouseButton(0));
    Frame();
    EXPECT_TRUE(pointer->GetMouseButtonDown(0));
}

// Halving drops the remainder: 1921 gives 960 and a width of 1 gives 0. Without a camera the
// answer is (0, 0).
TEST_F(VRInputTest, ThePointerIsTheViewCentreHalvedInWholePixels) {
    struct Size {
        int w, h;
        float x, y;
    };
    for (const Size& s :
         {Size{1920, 1080, 960, 540}, Size{1921, 1081, 960, 540}, Size{1, 3, 0, 1}}) {
        camera->pixelWidth = s.w;
        camera->pixelHeight = s.h;
        EXPECT_EQ(pointer->mousePosition(), Vector2(s.x, s.y)) << s.w << " x " << s.h;
    }
    pointer->m_EventCamera.Reset();
    EXPECT_EQ(pointer->mousePosition(), Vector2(0, 0));
}

TEST_F(VRInputTest, QueriesAreLoggedOnlyWhenAskedTo) {
    Frame();
    pointer->GetMouseButtonUp(0);
    pointer->mousePosition();
    EXPECT_TRUE(log().entries.empty());
    pointer->m_LogQueries = true;
    pointer->GetMouseButtonUp(0);
    pointer->mousePosition();
    EXPECT_EQ(log().Count(LogLevel::Info), 2);
    EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace gatehold::test
