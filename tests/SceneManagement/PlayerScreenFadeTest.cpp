// The screen fader: the quad it builds, colour fades that leave the renderer on only when they
// end opaque (with the interface group fading the other way), alpha fades that only change the
// material, the larger of the two alpha requests, blinks and flashes.
#include <gtest/gtest.h>

#include "SceneManagement/PlayerScreenFade.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/World.h"

using namespace platform;

namespace gatehold::test {
namespace {

// Runs the fader's calls on simulated time and reads the result from two separate places: whether
// the renderer is on, and the alpha of the material's colour. The quad can be seen only when both
// allow it, so the tests check them apart. Make builds a new fader each time and points group at
// its interface group, so looping tests destroy the old one and run a frame before the next.
class ScreenFadeTest : public WorldTest {
  protected:
    // Created inactive so the fields are in place when it wakes.
    PlayerScreenFade* Make(float initial = 0, bool fadeOnStart = true) {
        GameObject* eye = Create("Eye");
        eye->SetActive(false);
        group = eye->AddComponent<CanvasGroup>();
        auto* f = eye->AddComponent<PlayerScreenFade>();
        f->m_FadeGroup = group;
        f->InitialFadeLevel = initial;
        f->fadeOnStart = fadeOnStart;
        eye->SetActive(true);
        return f;
    }
    static float Alpha(const PlayerScreenFade* f) { return f->fadeMaterial->GetColor("_Color").a; }
    static bool Shown(const PlayerScreenFade* f) { return f->fadeRenderer->enabled(); }

    CanvasGroup* group = nullptr;
};

TEST_F(ScreenFadeTest, BuildsAFacingQuadOneUnitAheadWithItsOwnMaterial) {
    PlayerScreenFade* f = Make();
    const Mesh& quad = f->fadeMesh->mesh;
    ASSERT_EQ(quad.vertices.size(), 4u);
    // The corners run from -2 to 2 at z = 1, a 4 by 4 quad, and its normals point back along z
    // toward the eye.
    EXPECT_EQ(quad.vertices[0], Vector3(-2, -2, 1));
    EXPECT_EQ(quad.vertices[3], Vector3(2, 2, 1));
    EXPECT_EQ(quad.triangles, (std::vector<int32_t>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(quad.normals, std::vector<Vector3>(4, Vector3(0, 0, -1)));
    // The same object, not a copy, so a colour set on fadeMaterial shows on the quad.
    EXPECT_EQ(f->fadeRenderer->sharedMaterial(), f->fadeMaterial.get());
    EXPECT_EQ(f->fadeMaterial->renderQueue, 3000);
    EXPECT_FALSE(Shown(f));
}

TEST_F(ScreenFadeTest, AColourFadeStaysShownOnlyWhenItEndsOpaque) {
    struct Case {
        Color from, to;
        bool shownAtEnd;
    };
    // The 0.99 case sets the limit: an end that is nearly opaque still turns the renderer off.
    for (const Case& c : {Case{Color(0, 0, 0, 0), Color(0, 0, 0, 1), true},
                          Case{Color(0, 0, 0, 1), Color(0, 0, 0, 0), false},
                          Case{Color(0, 0, 0, 0), Color(0, 0, 0, 0.99f), false}}) {
        PlayerScreenFade* f = Make();
        // The answer is the fade time of 1 s; the 5 s delay is not added.
        EXPECT_FLOAT_EQ(f->DOFadeColor(c.from, c.to, 1.0f, 5.0f), 1.0f);
        EXPECT_TRUE(Shown(f)) << "on while it fades";
        RunFor(0.5f);
        EXPECT_TRUE(Shown(f));
        // Min and max let one check serve both directions: halfway, the alpha lies strictly
        // between the two ends.
        EXPECT_GT(Alpha(f), std::min(c.from.a, c.to.a));
        EXPECT_LT(Alpha(f), std::max(c.from.a, c.to.a));
        RunFor(0.55f);  // the delay argument has no effect
        EXPECT_EQ(Shown(f), c.shownAtEnd) << c.to.a;
        EXPECT_FLOAT_EQ(Alpha(f), c.to.a);
        EXPECT_FLOAT_EQ(group->alpha, 1 - c.to.a) << "the interface fades the other way";
        Destroy(f->gameObject());
        Frame();
    }
}

TEST_F(ScreenFadeTest, AlphaFadesChangeOnlyTheMaterialAndTheLargerRequestShows) {
    PlayerScreenFade* f = Make();
    EXPECT_FLOAT_EQ(f->DOFade(0, 1, 1.0f, 0), 1.0f);
    RunFor(0.5f);
    EXPECT_NEAR(f->currentAlpha(), 0.5f, 0.03f);
    EXPECT_FALSE(Shown(f)) << "an alpha fade shows nothing while the renderer is off";
    RunFor(0.6f);
    EXPECT_FLOAT_EQ(f->currentAlpha(), 1.0f);

    // With requests of 0.2 and 0.5 the material shows 0.5; 3.0 is cut to 1; once the interface
    // asks for 0, the 0.2 shows again.
    f->SetFadeLevel(0.2f);
    f->SetUIFade(0.5f);
    EXPECT_FLOAT_EQ(Alpha(f), 0.5f);
    f->SetUIFade(3.0f);
    EXPECT_FLOAT_EQ(f->uiFadeAlpha, 1.0f);
    f->SetUIFade(0);
    EXPECT_FLOAT_EQ(Alpha(f), 0.2f);

    f->DOFade(0.2f, 0.8f, 0, 0);  // no fade time: the end at once
    EXPECT_FLOAT_EQ(f->currentAlpha(), 0.8f);
}

TEST_F(ScreenFadeTest, TheViewIsClearAfterTheFirstFrameWhateverTheInitialLevel) {
    for (bool fadeOnStart : {true, false}) {
        // The level starts at 1, fully opaque, so reaching 0 within one frame is a real change for
        // both values of fadeOnStart.
        PlayerScreenFade* f = Make(1.0f, fadeOnStart);
        Frame();
        EXPECT_FLOAT_EQ(f->currentAlpha(), 0.0f) << fadeOnStart;
        Destroy(f->gameObject());
        Frame();
    }
}

TEST_F(ScreenFadeTest, BlinksAndFlashesAreWhiteAndEndWithTheRendererOff) {
    PlayerScreenFade* f = Make();
    // Red and the two threes have no effect: the time answered is 0, the colour is white and the
    // blink is over within 0.07 s.
    EXPECT_FLOAT_EQ(f->FadeIn(Color::Red(), 3, 3), 0.0f);
    EXPECT_TRUE(Shown(f));
    RunFor(0.07f);
    EXPECT_FALSE(Shown(f));
    // The alpha is still 1 here, so only the switched-off renderer hides the quad.
    EXPECT_EQ(f->fadeMaterial->GetColor("_Color"), Color::White());

    f->DoFlash(0.2f, 0.3f);
    // 0.18 s falls late in the 0.2 s rise, near full white. Another 0.34 s makes 0.52 s, past the
    // 0.5 s that rise and fall take together.
    RunFor(0.18f);
    EXPECT_TRUE(Shown(f));
    EXPECT_GT(Alpha(f), 0.9f);
    RunFor(0.34f);
    EXPECT_FALSE(Shown(f));
    // Unlike a blink, a flash ends with the alpha at 0 as well as the renderer off.
    EXPECT_EQ(f->fadeMaterial->GetColor("_Color"), Color(1, 1, 1, 0));
}

}  // namespace
}  // namespace gatehold::test
