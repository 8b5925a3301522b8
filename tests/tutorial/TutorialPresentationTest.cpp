// How the tutorial shows itself: the pictogram board (combinations, slides, mirroring for a
// left-handed player, the goal text), subtitles at their offsets, voice cues by name, and the
// shooting tablet's read-outs and portal, with a bow's arrow and a gun's bullet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Weapons/ExplosiveArrow.h"
#include "Weapons/ProjectileFixture.h"
#include "interaction/PlayerHandsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "scoring/UltManager.h"
#include "support/Expect.h"
#include "support/GameWorld.h"
#include "tutorial/ClipsList.h"
#include "tutorial/Training.h"
#include "tutorial/TutoDelayedEvent.h"
#include "tutorial/TutoPictos.h"
#include "tutorial/TutoSoundCuePlayer.h"
#include "tutorial/TutoSubtitlesPlayer.h"
#include "tutorial/TutoUltiPictoShow.h"
#include "tutorial/TutorialHelper.h"

using namespace platform;

namespace gatehold::test {
namespace {

// The board holds a scaler, the scaler two halves, and each half two sprites: 0 and 1 on the left,
// 2 and 3 on the right. The slides move the halves and the mirroring flips the scaler, so the
// board itself stays free to follow the view.
class PictosTest : public GameWorldTest {
  protected:
    PictosTest() {
        cam = Create("Eye")->transform();
        board = Create("Board")->AddComponent<TutoPictos>();
        Transform* scaler = Create("Scaler", board->transform())->transform();
        left = Create("Left", scaler)->transform();
        right = Create("Right", scaler)->transform();
        left->gameObject()->AddComponent<SpriteRenderer>();  // the half's own frame: untinted
        for (int i = 0; i < 4; ++i) {
            GameObject* s = Create("Sprite" + std::to_string(i), i < 2 ? left : right);
            sprites.push_back(s->AddComponent<SpriteRenderer>());
            // The position in _objs is the number that the combinations refer to, so sprites are
            // added in the order of their names.
            board->_objs.emplace_back(s);
        }
        text = Create("Goal", board->transform())->AddComponent<TextMesh>();
        // Names and combinations are matched by position: "Grab" shows sprites 0 and 2, one on
        // each half, "Draw" sprite 1 and "Ultimate" sprite 3. The fourth name has no entry at its
        // index.
        board->idNames = {"Grab", "Draw", "Ultimate", "Broken"};
        board->combos = {ComboStr{{0, 2}}, ComboStr{{1}}, ComboStr{{3}}};  // "Broken" has none
        board->_playerCam = cam;
        board->m_Scaler = scaler;
        board->m_LeftSide = left;
        board->m_RightSide = right;
        board->m_GoalsText = text;
        RunFor(0.7f);  // the board starts hidden: its halves slide out first
    }
    // The handedness is static, so it would carry over into the next test.
    ~PictosTest() override { PlayerHandsManager::IsLeftHanded = false; }

    // One entry per sprite in the order of _objs. The left half's own renderer is not in the list,
    // so it does not affect the comparisons.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const SpriteRenderer* s : sprites)
            out.push_back(s->enabled());
        return out;
    }

    Transform* cam = nullptr;
    TutoPictos* board = nullptr;
    Transform* left = nullptr;
    Transform* right = nullptr;
    TextMesh* text = nullptr;
    std::vector<SpriteRenderer*> sprites;
};

TEST_F(PictosTest, HalvesAreTintedAndHiddenAndCombinationsSlideIn) {
    EXPECT_EQ(Shown(), std::vector<bool>(4, false));
    // The tint follows the half a sprite sits on: sprite 0 takes the left colour and sprite 3 the
    // right one.
    EXPECT_EQ(sprites[0]->sharedMaterial()->color(), board->m_Blue);
    EXPECT_EQ(sprites[3]->sharedMaterial()->color(), board->m_Orange);
    EXPECT_EQ(left->gameObject()->GetComponent<SpriteRenderer>()->sharedMaterial(), nullptr);
    EXPECT_EQ(text->text, "");

    board->ShowPicto("Grab");
    // The sprites are switched on within the call; the slide starts from there, so they are
    // visible while they move in.
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true, false}));
    RunFor(0.4f);
    // The x and y slides run side by side on one transform: y is there, x still on its way.
    EXPECT_NEAR(left->localPosition().y, TutoPictos::kShownY, 1e-3f);
    // The left half comes in from further left, so an x still below its shown place means that the
    // slide is not finished.
    EXPECT_LT(left->localPosition().x, -TutoPictos::kShownX - 0.01f);
    RunFor(0.6f);
    ExpectNear(left->localPosition(), Vector3(-5.5f, -1.52f, 0), 1e-3f);
    ExpectNear(right->localPosition(), Vector3(5.5f, -1.52f, 0), 1e-3f);
    ExpectNear(right->localScale(), Vector3(0.9f, 0.9f, 0.9f), 1e-3f);

    // One name is not in the list, the other is listed without a combination. Both empty the board
    // instead of leaving "Grab" up.
    for (const char* unknown : {"Nope", "Broken"}) {
        board->ShowPicto(unknown);
        EXPECT_EQ(Shown(), std::vector<bool>(4, false)) << unknown;
    }
    board->ShowPicto("Draw");
    // Deactivate starts the slide out and leaves the sprite on until it is over; hiding it at once
    // would make the picture vanish in mid-view.
    board->Deactivate();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false})) << "hidden once out";
    RunFor(0.7f);
    EXPECT_EQ(Shown(), std::vector<bool>(4, false));
    EXPECT_NEAR(left->localPosition().x, -TutoPictos::kHiddenX, 1e-3f);
}

TEST_F(PictosTest, TheBoardFollowsTheViewAndIsMirroredForALeftHandedPlayer) {
    cam->SetPosition({1, 2, 3});
    Frame();
    ExpectNear(board->transform()->position(), Vector3(1, 2, 3), 1e-5f);
    board->ShowPicto("Grab");
    RunFor(1);
    // World positions are compared, since the local ones do not change when the scaler is
    // mirrored. The camera is not turned, so a smaller x is further left.
    EXPECT_LT(left->position().x, board->transform()->position().x) << "blue on the left";
    PlayerHandsManager::IsLeftHanded = true;
    Frame();
    // Just the x axis is flipped: a half at local x -5.5 then stands 5.5 to the right of the
    // board.
    ExpectNear(board->m_Scaler->localScale(), Vector3(-1, 1, 1), 1e-6f);
    EXPECT_GT(left->position().x, board->transform()->position().x) << "blue on the right";
}

TEST_F(PictosTest, AChangedGoalShowsOnlyOnceTheOldOneHasShrunk) {
    board->SetGoalsText("Grab the bow");
    RunFor(0.6f);
    EXPECT_NEAR(text->transform()->localScale().x, 1, 0.05f);
    // The new text has to wait for the old one to shrink. The old is still there after 0.3 s and
    // the new one has replaced it by 0.4 s.
    board->ChangeGoalText("Shoot");
    RunFor(0.3f);
    EXPECT_EQ(text->text, "Grab the bow");
    RunFor(0.1f);
    EXPECT_EQ(text->text, "Shoot");
    // Clearing shrinks the text first too, then empties it and switches its object off.
    board->ClearGoalText();
    RunFor(0.8f);
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

TEST_F(PictosTest, TheUltimatePictogramShowsOnceAtAFullCharge) {
    auto* ult = Create("Ult")->AddComponent<UltManager>();
    auto* show = Create("UltPicto")->AddComponent<TutoUltiPictoShow>();
    show->m_Pictos = board;
    // One short of a full charge, so nothing may show yet; the single point added below makes 100.
    ult->AddUltCharge(99);
    Frame();
    EXPECT_EQ(board->shownPicto(), "");
    ult->AddUltCharge(1);
    Frame();
    EXPECT_EQ(board->shownPicto(), "Ultimate");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
    // The charge is still full while another pictogram is up, so a component that tested the
    // charge alone would bring "Ultimate" back within these frames.
    board->ShowPicto("Draw");
    Frames(3);
    EXPECT_EQ(board->shownPicto(), "Draw") << "once only";
}

class SubtitlesTest : public GameWorldTest {};

TEST_F(SubtitlesTest, DelaysAreOffsetsFromTheStartAndEqualOnesAFrameApart) {
    auto* helper = Create("Helper")->AddComponent<TutorialHelper>();
    auto* line = Create("Subtitles")->AddComponent<TextMesh>();
    helper->m_SubtitlesText = line;
    auto* subs = Create("Flag")->AddComponent<TutoSubtitlesPlayer>();
    subs->m_Helper = helper;
    // The delays count from the start and are not added up: chained, "two" would come at 4 s
    // instead of 3 s. The last two are equal to show how a tie is settled.
    subs->m_Subtitles = {{1, "one"}, {3, "two"}, {3, "three"}};
    Frame();
    const float start = Time::time();
    subs->StartdisplayingSubs();
    std::vector<std::pair<std::string, float>> shown;
    std::vector<int64_t> frames;
    // Four seconds of frames at 72 per second, enough to cover the last subtitle at 3 s.
    for (int i = 0; i < 4 * 72; ++i) {
        Frame();
        // The first entry is the text on the first frame, before any subtitle is due, so three
        // subtitles give four entries.
        if (shown.empty() || shown.back().first != line->text) {
            shown.push_back({line->text, Time::time() - start});
            frames.push_back(Time::frameCount());
        }
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].first, "one");
    EXPECT_NEAR(shown[1].second, 1, kFrame);
    EXPECT_EQ(shown[2].first, "two");
    EXPECT_NEAR(shown[2].second - shown[1].second, 2, kFrame);
    EXPECT_EQ(shown[3].first, "three");
    // Equal delays keep the order of the list and take one frame each, so "two" is not overwritten
    // before it was seen.
    EXPECT_EQ(frames[3] - frames[2], 1);
}

TEST_F(SubtitlesTest, AVoiceCuePicksItsClipByNameAndWithoutClipsPlaysNothing) {
    LoadErrors errors;
    AudioSystem::Get().LoadRegistryFromText(R"({"A": {"length": 1}, "B": {"length": 1}})",
                                            "sounds.json", errors);
    // `id` is the index expected in SoundID right after activation. It is 0 both for a fallback to
    // the first clip and where there is no clip at all, so `plays` tells these apart.
    struct Case {
        const char* name;
        bool withList;
        std::vector<std::string> clips;
        const char* play;
        int id;
        bool plays;
    };
    // With A, B, A the later match wins and the index is 2. "C" matches nothing, so index 0 is
    // kept and clip B plays. Without clips the index is 0 as well, but PlaySound must not use it.
    const Case cases[] = {
        {"the last clip of that name", true, {"A", "B", "A"}, "A", 2, true},
        {"the first clip when none has it", true, {"B", "A"}, "C", 0, true},
        {"an empty list", true, {}, "A", 0, false},
        {"no list", false, {}, "A", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = Create("Root");
        // The cue looks up its clip when it is activated, so the list and SoundToPlay have to be
        // filled in before that.
        root->SetActive(false);
        auto* src = root->AddComponent<AudioSource>();
        src->playOnAwake = false;
        if (c.withList) {
            auto* list = root->AddComponent<ClipsList>();
            for (const std::string& clip : c.clips)
                list->Clips.emplace_back(clip);
        }
        // The cue is on a child while the source and the clip list are on the root, so both are
        // found through the parent.
        auto* cue = Create("Flag", root->transform())->AddComponent<TutoSoundCuePlayer>();
        cue->SoundToPlay = c.play;
        root->SetActive(true);
        EXPECT_EQ(cue->SoundID, c.id);
        cue->PlaySound();
        EXPECT_EQ(src->isPlaying(), c.plays);
        Destroy(root);
        Frame();
    }
}

TEST_F(SubtitlesTest, ADelayedEventRunsAfterItsDelayUnlessStopped) {
    auto* delayed = Create("Delayed")->AddComponent<TutoDelayedEvent>();
    delayed->m_Delay = 0.5f;
    int runs = 0;
    delayed->m_Event.AddListener([&] { ++runs; });
    delayed->PlayEventDelayed();
    // 0.45 s is just before the 0.5 s delay; the next 0.1 s passes it.
    RunFor(0.45f);
    EXPECT_EQ(runs, 0);
    RunFor(0.1f);
    EXPECT_EQ(runs, 1);
    // Each call queues a run of its own, so two are pending here. The count staying at 1 shows
    // that Stop drops both, not just the latest.
    delayed->PlayEventDelayed();
    delayed->PlayEventDelayed();
    delayed->Stop();
    RunFor(1);
    EXPECT_EQ(runs, 1) << "every pending call is cancelled";
}

TEST_F(SubtitlesTest, TheDominantHandsWeaponWaitsInTheMiddleAndBothGoBack) {
    auto* helper = Create("Helper")->AddComponent<TutorialHelper>();
    Transform* left = Create("Left")->transform();
    Transform* right = Create("Right")->transform();
    Transform* middle = Create("Middle")->transform();
    left->SetLocalPosition({-0.3f, 1, 0});
    right->SetLocalPosition({0.3f, 1, 0});
    middle->SetLocalPosition({0, 1.2f, 0.2f});
    helper->m_leftWeaponAnchor = left;
    helper->m_rightWeaponAnchor = right;
    helper->m_middleWeaponAnchor = middle;
    // A frame passes after the anchors are placed and assigned and before the first move, so the
    // helper can start with the positions it must later restore.
    Frame();
    // Both hands use the same helper, so the second round also shows that the first left the
    // remembered positions intact.
    for (bool leftHanded : {false, true}) {
        SCOPED_TRACE(leftHanded);
        PlayerHandsManager::IsLeftHanded = leftHanded;
        helper->SetWeaponsMiddle(true);
        // A right-handed player has the right anchor in the middle while the left one stays at x
        // -0.3; for a left-handed player it is the other way round.
        ExpectNear((leftHanded ? left : right)->localPosition(), middle->localPosition());
        ExpectNear((leftHanded ? right : left)->localPosition(),
                   leftHanded ? Vector3(0.3f, 1, 0) : Vector3(-0.3f, 1, 0));
        helper->SetWeaponsMiddle(false);
        ExpectNear(left->localPosition(), Vector3(-0.3f, 1, 0));
        ExpectNear(right->localPosition(), Vector3(0.3f, 1, 0));
    }
    // This fixture has no destructor that resets the static value, so the test does it itself.
    PlayerHandsManager::IsLeftHanded = false;
}

// The tablet stands at x 0 and the range camera at x 100. An arrow that passes the tablet goes on
// from the camera, so its x alone tells whether it went through.
class TrainingTest : public ProjectileWorld {
  protected:
    TrainingTest() {
        tablet = Target<Training>("Tablet", {0, 1, 3});
        tablet->m_Screen = tablet->transform();
        // Each pair holds the address of a tablet field, so the loop can assign the new text to
        // the field itself.
        for (auto [field, name] :
             {std::pair{&tablet->tm_power, "Power"}, std::pair{&tablet->tm_distance, "Distance"},
              std::pair{&tablet->tm_type, "Type"}})
            *field = Create(name)->AddComponent<TextMesh>();
        GameObject* eye = Create("RangeCam");
        // Nothing else links this camera to the tablet: it is found by its tag, so the tag has to
        // be set before the tablet looks for it.
        eye->tag = Training::kCameraTag;
        eye->transform()->SetPosition(kCamera);
        camera = eye->AddComponent<Camera>();
    }
    // Gives the flight something to hit 20 units in front of the camera. Without it the portal
    // sees nothing and the arrow stays still.
    void Wall() {
        GameObject* wall = Create("RangeWall");
        wall->transform()->SetPosition(kCamera + Vector3(0, 0, 20));
        wall->AddComponent<BoxCollider>()->SetSize({80, 80, 1});
    }
    // The power read-outs, one entry per change, and the frames between the last two.
    std::vector<std::string> Count(float pull, int& lastGap) {
        Frame();
        Weapons::Projectile* arrow = Arrow();
        arrow->m_PulledValue = pull;
        RaycastHit hit;
        hit.point = tablet->transform()->position();
        tablet->OnPassTrough(nullptr, hit, arrow);
        // The first step is already on the display when OnPassTrough returns, so the list starts
        // with it before any frame runs.
        std::vector<std::string> out{tablet->tm_power->text};
        int64_t last = Time::frameCount(), before = last;
        for (int i = 0; i < 60; ++i) {
            Frame();
            if (tablet->tm_power->text != out.back()) {
                out.push_back(tablet->tm_power->text);
                // Moves the previous change back one place. Both start at the frame of the call,
                // so the gap is right even when just one change follows, as for 10 %.
                before = last;
                last = Time::frameCount();
            }
        }
        lastGap = static_cast<int>(last - before);
        return out;
    }

    static constexpr Vector3 kCamera{100, 1, 0};
    Training* tablet = nullptr;
    Camera* camera = nullptr;
};

TEST_F(TrainingTest, ThePowerCountsUpBy15ThenShowsTheDrawAFrameLater) {
    struct Case {
        float pull;
        std::vector<std::string> shown;
    };
    // At 0.5 the count goes 15, 30, 45, and as 60 would pass the draw, the exact 50 follows. At
    // 0.1 the first step of 15 is already above the draw, is shown all the same, and is then
    // corrected to 10.
    const Case cases[] = {
        {0.5f, {"15 %", "30 %", "45 %", "50 %"}},
        {0.1f, {"15 %", "10 %"}},
        {1.0f, {"15 %", "30 %", "45 %", "60 %", "75 %", "90 %", "100 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pull);
        int gap = 0;
        EXPECT_EQ(Count(c.pull, gap), c.shown);
        EXPECT_EQ(gap, 1) << "the exact value comes one frame after the last step";
    }
}

TEST_F(TrainingTest, AnArrowOrABulletThroughTheTabletFliesOnInTheRange) {
    Wall();
    Frame();
    GameObject* bow = Create("Bow");
    struct Case {
        const char* name;
        // Null for the gun's bullet, so the tablet must not depend on a launcher being there.
        GameObject* launcher;
        float pull;
    };
    for (const Case& c : {Case{"a bow's arrow", bow, 0.5f}, Case{"a gun's bullet", nullptr, 1}}) {
        SCOPED_TRACE(c.name);
        Weapons::Projectile* arrow = Arrow();
        arrow->Fire(c.pull, 1, true, c.launcher);
        ASSERT_TRUE(RunUntil([&] { return arrow->transform()->position().x > 50; }, 1));
        // The bow must stay where it is: the portal moves the arrow, not what launched it.
        ExpectNear(bow->transform()->position(), Vector3(0, 0, 0), 1e-6f);
        EXPECT_EQ(tablet->currentArrowScript.Get(), arrow);
        EXPECT_EQ(tablet->tm_type->text, "Basic");
        // Through the middle of the screen: straight on at the same speed.
        const Vector3 v = arrow->rigidBody()->velocity();
        // The speed follows the draw: 0.5 gives 50 and a full 1 gives 100.
        ExpectNear(v, Vector3(0, 0, 100 * c.pull), 1e-2f);
        ASSERT_TRUE(RunUntilStopped(arrow));
        RunFor(0.2f);
        // Measured from where it crossed the tablet: the portal's hop counts (data puts the
        // range camera behind the tablet).
        const float flown =
            math::Distance(tablet->arrowStartPosition, arrow->transform()->position());
        EXPECT_EQ(tablet->tm_distance->text, format::F2(flown) + " m");
    }
}

TEST_F(TrainingTest, TheScreenPointSteersThePortalAndAMissLeavesItStill) {
    Wall();
    Frame();
    Weapons::Projectile* arrow = Arrow();
    arrow->Fire(0.5f, 1, true, nullptr);
    RaycastHit hit;
    // The screen is one unit wide about its middle, so a local x of 0.25 lies at 0.75 of the
    // width.
    hit.point = tablet->transform()->TransformPoint({0.25f, 0, 0});
    // Set by hand because the tablet is called directly; the portal must keep this speed of 50 and
    // change the direction alone.
    arrow->rigidBody()->SetVelocity({0, 0, 50});
    tablet->OnPassTrough(nullptr, hit, arrow);
    const Vector3 v = arrow->rigidBody()->velocity();
    // Three quarters across the view: half way from the middle to the right edge.
    const float halfWidth = std::tan(30.0f * 3.14159265f / 180) * camera->aspect();
    EXPECT_NEAR(v.x / v.z, 0.5f * halfWidth, 1e-3f);
    EXPECT_NEAR(math::Magnitude(v), 50, 1e-3f);
    ExpectNear(arrow->transform()->position(), kCamera, 1e-5f);

    auto* bomb = Arrow<Weapons::ExplosiveArrow>();
    bomb->Fire(0.5f, 1, true, nullptr);
    // With the wall gone there is nothing in front of the camera, so the same screen point now
    // finds no target. The type is still written, because the display does not depend on a hit in
    // the range.
    Destroy(GameObject::Find("RangeWall"));
    Frame();
    tablet->OnPassTrough(nullptr, hit, bomb);
    EXPECT_EQ(tablet->tm_type->text, "Explosive");
    ExpectNear(bomb->rigidBody()->velocity(), Vector3(0, 0, 0),
               1e-6f);  // nothing seen: it stays still
}

}  // namespace
}  // namespace gatehold::test
