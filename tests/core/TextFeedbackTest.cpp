/*
 * Plays a floating text's timeline in a test world and checks its growth, facing, height and the
 * moment its object is switched off. The fixture sets up a tilted main camera and one text; each
 * test starts the feedback once and then steps time with RunFor. The steps add up, so inserting
 * one shifts every later check.
 */
#include "core/TextFeedback.h"
#include "platform/render/Camera.h"
#include "support/GameWorld.h"

using namespace platform;

namespace {

class TextFeedbackTest : public gatehold::test::GameWorldTest {
  protected:
    TextFeedbackTest() {
        GameObject* cam = Create("Head");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        // The tilt matters: with an unrotated camera, a text that never turned would pass the
        // facing check.
        cam->transform()->SetEulerAngles({10, 30, 0});
        camera = cam->transform();
        GameObject* go = Create("FloatingText(Clone)");
        go->AddComponent<TextMesh>();
        feedback = go->AddComponent<TextFeedback>();
        for (int i = 0; i < 7; ++i) {
            const float v = static_cast<float>(i) / 10.0f;
            // Every gradient gets its own shade, 0.2 for index 2, so SameColors shows exactly
            // which entry was picked.
            feedback->m_gradients.push_back(ColorGradient::Vertical({v, 0, 0, 1}, {0, v, 0, 1}));
        }
    }
    Transform* camera = nullptr;
    TextFeedback* feedback = nullptr;
};

TEST_F(TextFeedbackTest, ATextWithADelayOfOneLivesAboutFourSecondsThenGoesBackToItsPool) {
    feedback->BeginFeedback("12", {1, 2, 3}, TextColor::Red, 3, 1, 3.5f);
    auto* text = feedback->GetComponent<TextMesh>();
    EXPECT_EQ(text->text, "12");
    EXPECT_TRUE(text->colorGradient.SameColors(feedback->m_gradients[2]));
    EXPECT_EQ(feedback->transform()->localScale(), Vector3(0, 0, 0));
    RunFor(1.0f);
    // The whole timeline is eased (OutQuint), so the text is already well grown after 1 s.
    EXPECT_GT(feedback->transform()->localScale().x, 2.0f) << "grown towards its scale";
    RunFor(1.0f);
    const Quaternion facing = camera->rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means equal
    // facing.
    EXPECT_NEAR(std::fabs(glm::dot(feedback->transform()->rotation(), facing)), 1.0f, 1e-5f)
        << "reads flat on the screen";
    EXPECT_NEAR(feedback->transform()->position().y, 2.0f, 1.0f);
    RunFor(1.85f);  // 3.85 s
    EXPECT_TRUE(feedback->gameObject()->activeSelf());
    RunFor(0.2f);  // 4.05 s: 2.75 + 1 + 0.25 have passed
    EXPECT_FALSE(feedback->gameObject()->activeSelf());
    EXPECT_NEAR(feedback->transform()->position().y, 2.0f, 1e-4f)
        << "the bounce ends where it began";
}

TEST_F(TextFeedbackTest, WithoutDelayOrOffsetItIsShorterAndStaysPut) {
    feedback->BeginFeedback("x5", {0, 1, 0}, TextColor::Slow, 5, 0, 0);
    // 2.9 s and 3.1 s bracket the expected end at 3.0 s.
    RunFor(2.9f);
    EXPECT_TRUE(feedback->gameObject()->activeSelf());
    EXPECT_EQ(feedback->transform()->position(), Vector3(0, 1, 0));
    RunFor(0.2f);  // 3.1 s: 2.75 + 0.25
    EXPECT_FALSE(feedback->gameObject()->activeSelf());
}

}  // namespace
