// The settings menu on a small rig: pause and resume, the headset's notifications, the stored
// settings, the confirmation step, the laser pointer's click in real time, and scene switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Enemies/EnemyDefault.h"
#include "Enemies/EnnemyManager.h"
#include "SceneManagement/MainSceneManager.h"
#include "core/Constant.h"
#include "core/HapticFeedback.h"
#include "core/SaveSystem.h"
#include "hub/HideObjectOnInputFocusLost.h"
#include "hub/MenuFlattener.h"
#include "hub/MenuManager.h"
#include "hub/PauseManager.h"
#include "hub/Pointer.h"
#include "hub/PointerEvents.h"
#include "hub/RenderLayerManager.h"
#include "interaction/RigFixture.h"
#include "interaction/TeleportationManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text.h"
#include "platform/scene/SceneManager.h"
#include "platform/xr/OverlayLayer.h"
#include "support/ContentFixture.h"

namespace gatehold::test {
namespace {

using namespace platform;
using xr::Controller;

// Puts a working settings menu on the test rig and drives it both ways: by calling the menu's
// methods directly, and by scripting the right hand's pose and grip so that the laser does the
// work. A test may create objects or store settings first, then calls Build(), which wires
// everything and waits for the start-up close. Opening the menu stops game time, so waits around
// it are counted in real time with RunReal() and Toggle(). Button clicks end up in one string that
// shows which actions ran and in what order.
class MenuTest : public RigTest {
  protected:
    // The menu sounds ignore the pause because they have to be heard while the listener is held.
    // The voice clip lacks that flag, so a pause or a mute holds it.
    MenuTest() {
        LoadErrors errors;
        AudioSystem::Get().LoadRegistryFromText(
            R"({"MenuClick": {"length": 0.15, "ignoresPause": true},
                "MenuCooldown": {"length": 0.1, "ignoresPause": true},
                "Voice": {"length": 3}})",
            "sounds.json", errors);
        PlayerHandsManager::IsLeftHanded = false;
        rig = LoadRig(true);
    }
    // The hand side is a static flag that outlives the fixture, so it is reset here to keep a
    // left-handed choice out of the next test.
    ~MenuTest() override { PlayerHandsManager::IsLeftHanded = false; }

    PointerEvents* AddButton(const std::string& name, Transform* parent) {
        GameObject* go = Create(name, parent);
        // Must match the pointer's mask of 1 << 5 in Build(), or the laser passes through the
        // button.
        go->layer = 5;
        // Sizes are local. Under the panel's scale of 2 the box becomes 0.4 m wide and 0.2 m high.
        go->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 0.1f, 0.02f));
        auto* button = go->AddComponent<PointerEvents>();
        button->m_RenderImage = go->AddComponent<Image>();
        // These fields hold sprite names despite being called colours; the laser test reads them
        // back from the image's sprite.
        button->normalColor = "Idle";
        button->enterColor = "Hover";
        button->downColor = "Down";
        // Each click appends the name and a space, so "Restart " proves both which action ran and
        // that it ran once.
        button->OnClick.AddListener([this, name] { clicks += name + " "; });
        return button;
    }

    // The menu, the pause manager and the pointer on the right hand; runs the first frame and
    // the start-up close.
    void Build() {
        Create("Pause")->AddComponent<PauseManager>();
        Create("Haptics")->AddComponent<HapticFeedback>();
        GameObject* head = rig->FindByPath("PlayerRig/Head");
        head->tag = Camera::kMainCameraTag;
        head->AddComponent<Camera>();

        GameObject* root = Create("Settings");
        // Inactive until the pages and buttons are assigned, so the menu's start-up code finds
        // them.
        root->SetActive(false);
        menu = root->AddComponent<MenuManager>();
        GameObject* panel = Create("Panel", root->transform());
        panel->transform()->SetLocalPosition(Vector3(0, 0, 1));
        // A scale other than 1 shows that opening returns the panel to its own size and not to a
        // fixed one.
        panel->transform()->SetLocalScale(Vector3(2));
        menu->m_Menu = panel;
        // Walks over pointers to members, so one loop creates the five pages. Only the first entry
        // spells out std::pair; the others take their type from it.
        for (auto [field, name] : {std::pair{&MenuManager::m_StartMenu, "Start"},
                                   {&MenuManager::m_OptionsMenu, "Options"},
                                   {&MenuManager::m_ComfirmPanel, "Confirm"},
                                   {&MenuManager::m_ControlPanel, "Controls"},
                                   {&MenuManager::m_CreditsPanel, "Credits"}})
            menu->*field = Create(name, panel->transform());
        menu->m_MusicIndicator = Create("Volume", panel->transform())->AddComponent<Text>();
        menu->m_HandManager = hands;
        Transform* start = menu->m_StartMenu->transform();
        resume = AddButton("Resume", start);
        restart = AddButton("Restart", start);
        // Makes a click on Restart go through the confirmation page; Resume acts directly.
        restart->m_NeedComfirm = true;
        // Moves Restart clear of Resume. The boxes are 0.1 high and 0.3 apart in local units, so a
        // laser aimed at one cannot touch the other.
        restart->transform()->SetLocalPosition(Vector3(0, -0.3f, 0));
        Transform* options = menu->m_OptionsMenu->transform();
        menu->HighlightLeft_Hands = AddButton("Left", options);
        menu->HighlightRight_Hands = AddButton("Right", options);
        menu->HighlightLeft_TP = AddButton("Tp", options);
        menu->HighlightRight_JUMP = AddButton("Jump", options);
        root->SetActive(true);

        GameObject* hand = rig->FindByPath("PlayerRig/RightHand");
        pointer = hand->AddComponent<Pointer>();
        pointer->lineRenderer = hand->AddComponent<LineRenderer>();
        pointer->m_LayerMask = LayerMask(1 << 5);
        pointer->m_ClicSound = SoundEffect("MenuClick");
        pointer->m_CooldownSound = SoundEffect("MenuCooldown");
        Frame();
        // Long enough for the start-up close to finish and hide the panel. Without the wait, a
        // test would begin in the middle of it.
        RunReal(0.6);
    }

    // Runs frames until `seconds` of real time passed (game time may stand still).
    void RunReal(double seconds) {
        // Runs whole frames, so it may end up to one frame late. A wait in game time would never
        // end while the menu is open.
        const double end = realtime() + seconds;
        while (realtime() < end)
            Frame();
    }
    // Waits longer than the second after opening in which the menu ignores another toggle, so two
    // calls in a row really open and close it.
    void Toggle() {
        menu->ToggleMenu();
        RunReal(1.1);
    }
    // Looks at the whole chain of parents, so a page counts as shown only while the panel around
    // it is active too.
    bool Shown(const Ref<GameObject>& page) { return page->activeInHierarchy(); }
    int Plays(const std::string& name) {
        int n = 0;
        const AudioLog& log = AudioSystem::Get().Log();
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].event == AudioLogEntry::Event::Play && log[i].name == name) ++n;
        return n;
    }
    // Points the right hand at a button from half a metre in front of it.
    void Aim(const PointerEvents* button) {
        const Vector3 p = button->transform()->position();
        // The menu's forward axis points away from the viewer, so subtracting it puts the hand on
        // the viewer's side, looking at the button.
        const Vector3 from = p - menu->m_Menu->transform()->forward() * 0.5f;
        script.SetPose(
            When::Frame(Now()), xr::TrackedNode::RightHand,
            {hands->transform()->InverseTransformPoint(from), math::LookRotation(p - from)});
    }
    void Grip() {
        // Pressed for exactly one frame, which makes a single press. The steps take effect on the
        // following frame, so a Frame() has to come after this call.
        script.Press(When::Frame(Now()), Controller::Right, xr::Button::HandTrigger);
        script.Release(When::Frame(Now() + 1), Controller::Right, xr::Button::HandTrigger);
    }
    // Steps set for Now() apply on the next frame.
    int64_t Now() { return engine().time().frameCount; }
    // The loudest vibration commanded since the log held `since` entries.
    float LoudestSince(uint64_t since) {
        // The log keeps a limited number of entries, while total() counts them from the start.
        // Entry i therefore sits total - i places before the end: with 10 in total and 4 kept,
        // entry 8 is at index 2. The entries from `since` on must still be held, or the unsigned
        // index wraps.
        const xr::HapticLog& log = xr().Haptics();
        // Stays 0 when nothing was commanded, so "no vibration" and "vibration of strength 0" read
        // the same.
        float loudest = 0;
        for (uint64_t i = since; i < log.total(); ++i)
            loudest = std::max(loudest, log[log.size() - (log.total() - i)].amplitude);
        return loudest;
    }

    Scene* rig = nullptr;
    MenuManager* menu = nullptr;
    Pointer* pointer = nullptr;
    PointerEvents* resume = nullptr;
    PointerEvents* restart = nullptr;
    std::string clicks;
};

// Two enemies are registered, one with a working agent and one whose agent is off, to show that
// the pause touches only the first.
TEST_F(MenuTest, OpeningPausesTimeAudioAndLiveAgentsAndClosingResumesExactly) {
    GameObject* e = Create("Enemy");
    auto* walking = e->AddComponent<NavMeshAgent>();
    auto* enemy = e->AddComponent<Enemies::EnemyDefault>();
    ASSERT_NE(enemy, nullptr);
    // Adding the enemy component leaves the agent off, so it is switched on here to stand for an
    // enemy that walks.
    walking->SetEnabled(true);
    GameObject* d = Create("Dying");
    auto* dead = d->AddComponent<NavMeshAgent>();
    auto* dying = d->AddComponent<Enemies::EnemyDefault>();  // its agent stays off
    auto* enemies = Create("Enemies")->AddComponent<EnnemyManager>();
    enemies->ActiveEnemies = {enemy, dying};
    Build();
    ASSERT_FALSE(menu->IsMenuOpen());
    EXPECT_FALSE(menu->m_Menu->activeSelf()) << "the start-up close hides the panel";
    EXPECT_EQ(Time::timeScale(), 1.0f);

    ASSERT_TRUE(walking->enabled());
    menu->ToggleMenu();
    // Taken after the toggle, when the time scale is already 0, so a later exact comparison shows
    // that not even one step was added.
    const float gameTime = Time::time();
    EXPECT_TRUE(menu->IsMenuOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(PauseManager::m_GameIsPaused);
    EXPECT_TRUE(walking->isStopped());
    EXPECT_FALSE(dead->isStopped()) << "a disabled agent is left alone";
    RunReal(0.5);
    menu->ToggleMenu();  // inside the opening second: ignored
    EXPECT_TRUE(menu->IsMenuOpen());
    // 0.5 + 0.6 seconds is past the opening second, so the next toggle is accepted.
    RunReal(0.6);
    EXPECT_EQ(menu->m_Menu->transform()->localScale(), Vector3(2)) << "opened in real time";
    EXPECT_EQ(Time::time(), gameTime) << "game time stood still";

    // Time, sound and agents come back within the call, while the panel needs a little longer to
    // shrink and hide.
    menu->ToggleMenu();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FALSE(PauseManager::m_GameIsPaused);
    EXPECT_FALSE(walking->isStopped());
    RunReal(0.6);
    EXPECT_FALSE(menu->m_Menu->activeSelf());
    EXPECT_GT(Time::time(), gameTime);

    // Pausing twice or resuming twice changes nothing more.
    PauseManager::Instance()->SetPause(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // At a time scale of 0.5 the request to pause is refused. Code that slows the game must
    // restore a scale of 1 before a pause can take hold.
    Time::SetTimeScale(0.5f);
    PauseManager::Instance()->SetPause(true);
    EXPECT_FALSE(PauseManager::m_GameIsPaused) << "only a running game pauses";
}

TEST_F(MenuTest, TakingTheHeadsetOffOrLosingFocusOpensTheMenu) {
    Build();
    // The headset is off for two frames and then back on. The menu stays open after its return, so
    // the player has to close it.
    script.SetPresent(When::Frame(Now()), false).SetPresent(When::Frame(Now() + 2), true);
    Frames(3);
    EXPECT_TRUE(menu->IsMenuOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Lets the opening second pass, since the close inside Toggle() would otherwise be ignored.
    RunReal(1.1);
    Toggle();
    ASSERT_FALSE(menu->IsMenuOpen());
    // Focus is never given back in this test, and the menu has to be open two frames later.
    script.SetFocus(When::Frame(Now()), false);
    Frames(2);
    EXPECT_TRUE(menu->IsMenuOpen());
    EXPECT_TRUE(PauseManager::m_GameIsPaused);
}

TEST_F(MenuTest, VolumeStepsAreBoundedStoredAndShownAndChangingItUnmutes) {
    // Stored before Build(), because the menu reads its settings as it starts.
    SaveSystem::SetFloat("MusicVolume", 0.95f);
    Build();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.95f);
    // One step is 0.1, so 0.95 would become 1.05 and is cut to 1.0.
    menu->OnVolumeChange(true);
    EXPECT_EQ(menu->m_MusicIndicator->text, "100%");
    EXPECT_FLOAT_EQ(SaveSystem::RequestFloat("MusicVolume"), 1.0f);
    menu->OnVolumeChange(true);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    // Three steps down from 1.0 give 0.7.
    for (int i = 0; i < 3; ++i)
        menu->OnVolumeChange(false);
    EXPECT_EQ(menu->m_MusicIndicator->text, "70%");
    EXPECT_FLOAT_EQ(SaveSystem::RequestFloat("MusicVolume"), 0.7f) << "a float, not truncated";

    menu->ToggleMute();
    EXPECT_EQ(menu->m_MusicIndicator->text, "muted");
    EXPECT_TRUE(AudioListener::pause()) << "muting with the menu closed holds the sound";
    EXPECT_EQ(SaveSystem::RequestInteger("MusicMute"), 1);
    // Lowering the volume while muted does two things: it lifts the mute and still takes the step,
    // from 70% to 60%.
    menu->OnVolumeChange(false);
    EXPECT_FALSE(menu->m_Mute);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(menu->m_MusicIndicator->text, "60%");
    // Eight steps from 0.6 would end at -0.2; the volume stops at 0.
    for (int i = 0; i < 8; ++i)
        menu->OnVolumeChange(false);
    EXPECT_EQ(menu->m_MusicIndicator->text, "0%");

    // Muting while open keeps the pause's hold; closing then leaves the sound off.
    Toggle();
    menu->ToggleMute();
    EXPECT_TRUE(AudioListener::pause());
    // Closing releases the pause but not the mute. Game time runs again while the listener stays
    // held, so the two reasons for silence must be tracked apart.
    Toggle();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(AudioListener::pause());
}

TEST_F(MenuTest, AStoredMuteHoldsTheSoundFromTheStart) {
    // Written before Build(), so the mute comes from the store and not from a call to
    // ToggleMute().
    SaveSystem::SetInteger("MusicMute", 1);
    Build();
    EXPECT_TRUE(menu->m_Mute);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(menu->m_MusicIndicator->text, "muted");
    // No volume was stored here. The menu fills in the default and writes it, even when it starts
    // muted.
    EXPECT_FLOAT_EQ(SaveSystem::RequestFloat("MusicVolume"), 1.0f) << "stored on first start";
}

// Code that waits for a voice line needs an answer that cannot hang. A held source still reports
// that it is playing, so VoiceLineOver() also weighs the mute and the pause: a pause means "not
// over", and a mute without a pause means "over".
TEST_F(MenuTest, AVoiceLineHeldOnlyByTheMuteIsOverButNothingIsOverWhilePaused) {
    Build();
    auto* line = Create("Voice")->AddComponent<AudioSource>();
    // Started by hand, so the line begins at a known moment after Build().
    line->playOnAwake = false;
    line->clip = SoundEffect("Voice");
    line->Play();
    Frame();
    EXPECT_FALSE(PauseManager::VoiceLineOver(*line));
    menu->ToggleMute();  // the menu closed: every sound pauses, the game runs on
    EXPECT_TRUE(line->isPlaying());
    EXPECT_TRUE(PauseManager::VoiceLineOver(*line)) << "the mute would hold it forever";
    // Now mute and pause both apply, and the pause decides.
    Toggle();
    EXPECT_FALSE(PauseManager::VoiceLineOver(*line)) << "the game is paused";
    Toggle();
    menu->ToggleMute();
    EXPECT_FALSE(PauseManager::VoiceLineOver(*line)) << "it plays again";
    // Longer than the 3 second clip, so the line ends by itself with neither mute nor pause
    // involved.
    RunFor(3.5f);
    EXPECT_FALSE(line->isPlaying());
    EXPECT_TRUE(PauseManager::VoiceLineOver(*line));
    // Even a finished line is reported as not over during a pause, which keeps whatever waits for
    // it from moving on while the menu is open.
    Toggle();
    EXPECT_FALSE(PauseManager::VoiceLineOver(*line)) << "ended, but the game is paused";
}

TEST_F(MenuTest, HandAndLocomotionChoicesAreStoredAndMarked) {
    Build();
    // With nothing stored, the menu marks the right hand and teleporting.
    EXPECT_TRUE(menu->HighlightRight_Hands->m_selected);
    EXPECT_TRUE(menu->HighlightLeft_TP->m_selected);
    menu->SetAsLeftHanded();
    EXPECT_TRUE(PlayerHandsManager::IsLeftHanded);
    EXPECT_TRUE(SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_HANDSIDE));
    EXPECT_TRUE(menu->HighlightLeft_Hands->m_selected);
    EXPECT_FALSE(menu->HighlightRight_Hands->m_selected);
    menu->SetAsRightHanded();
    EXPECT_FALSE(SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_HANDSIDE));

    menu->SetTPMode_JUMP();
    EXPECT_TRUE(SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_TPMODE));
    EXPECT_TRUE(menu->HighlightRight_JUMP->m_selected);
    EXPECT_FALSE(menu->HighlightLeft_TP->m_selected);
    // Created after the jump mode was stored, as a level's manager would be. It picks the mode up
    // from the store.
    auto* tp = Create("Teleports")->AddComponent<TeleportationManager>();
    EXPECT_TRUE(tp->m_useTranslate) << "a level's manager starts with the stored mode";
    // Set behind the menu's back while the store still says jump. UsesJump() then follows the
    // manager, which wins over the stored value as long as it exists.
    tp->m_useTranslate = false;
    EXPECT_FALSE(menu->UsesJump()) << "the level's manager holds the mode";
    menu->SetTPMode_JUMP();
    EXPECT_TRUE(tp->m_useTranslate);
    menu->SetTPMode_TP();
    EXPECT_FALSE(tp->m_useTranslate);
    EXPECT_FALSE(SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_TPMODE));
    EXPECT_TRUE(menu->HighlightLeft_TP->m_selected);

    // The volume was stored during start-up, so its absence shows that the store was emptied.
    menu->ClearPrefs();
    EXPECT_FALSE(store().HasKey("MusicVolume"));
}

// Walks through the pages by direct calls. Opening one page hides the start page, and reopening
// the menu forgets which page was left open.
TEST_F(MenuTest, PagesConfirmationAndReopening) {
    Build();
    Toggle();
    EXPECT_TRUE(Shown(menu->m_StartMenu));
    for (auto* page : {&menu->m_OptionsMenu, &menu->m_ComfirmPanel, &menu->m_ControlPanel,
                       &menu->m_CreditsPanel})
        EXPECT_FALSE(Shown(*page));
    menu->ToggleOptions();
    EXPECT_TRUE(Shown(menu->m_OptionsMenu));
    EXPECT_FALSE(Shown(menu->m_StartMenu));
    menu->ToggleOptions();
    menu->OpenCredits(true);
    EXPECT_FALSE(Shown(menu->m_StartMenu));
    // The first call closes the menu with the credits page still open, the second opens it again.
    Toggle();
    Toggle();
    EXPECT_FALSE(Shown(menu->m_CreditsPanel)) << "reopened on the start page alone";
    EXPECT_TRUE(Shown(menu->m_StartMenu));

    menu->ComfirmEvent(true);  // nothing kept: nothing runs
    // Because the button needs confirmation, the click does not run its listeners but hands them
    // to the menu, which swaps to the confirmation page.
    restart->OnClickEvent();
    EXPECT_EQ(clicks, "") << "kept for the confirmation";
    EXPECT_TRUE(Shown(menu->m_ComfirmPanel));
    EXPECT_FALSE(Shown(menu->m_StartMenu));
    menu->ComfirmEvent(true);
    // The kept action is dropped once it has run, so a second confirmation finds nothing to do.
    menu->ComfirmEvent(true);
    EXPECT_EQ(clicks, "Restart ") << "run once";
    restart->OnClickEvent();
    // Declining must also drop the action. Otherwise the next confirmation would restart the
    // level.
    menu->ComfirmEvent(false);
    menu->ComfirmEvent(true);
    EXPECT_EQ(clicks, "Restart ") << "a cancelled action is forgotten";
    EXPECT_TRUE(Shown(menu->m_StartMenu));
    EXPECT_FALSE(Shown(menu->m_ComfirmPanel));
}

// The order matters here: first a grip with the menu closed, which must do nothing, then the same
// aim with it open. The click itself is delayed by the button's punch animation, which has to run
// in real time because game time stands still.
TEST_F(MenuTest, TheLaserClicksInRealTimeWhileGameTimeStandsStill) {
    Build();
    Aim(resume);
    Grip();
    Frames(3);
    EXPECT_FALSE(pointer->lineRenderer->enabled()) << "no laser while the menu is closed";
    EXPECT_EQ(Plays("MenuClick"), 0);

    Toggle();
    const float gameTime = Time::time();
    // Remembers the position in the vibration log, so that only commands from here on are judged.
    const uint64_t haptics = xr().Haptics().total();
    Aim(resume);
    Frames(2);
    ASSERT_EQ(pointer->m_CurrentTarget.Get(), resume);
    EXPECT_TRUE(pointer->lineRenderer->enabled());
    EXPECT_EQ(resume->m_RenderImage->sprite, "Hover");
    Grip();
    Frame();
    // The click sound plays on the frame of the press, which makes this the start of the punch.
    const double clickedAt = realtime();
    EXPECT_EQ(Plays("MenuClick"), 1);
    EXPECT_EQ(clicks, "");
    Frames(3);
    Grip();  // during the punch: only the cool-down sound
    Frame();
    EXPECT_EQ(Plays("MenuCooldown"), 1);
    EXPECT_EQ(Plays("MenuClick"), 1);
    // Gives up after a second, so a click that never arrives fails the next check instead of
    // hanging the test.
    while (clicks.empty() && realtime() < clickedAt + 1)
        Frame();
    EXPECT_EQ(clicks, "Resume ");
    // The action runs when the punch ends. Two frames of slack cover the frame of the press and
    // the one on which the end is noticed.
    EXPECT_NEAR(realtime() - clickedAt, Pointer::kPunchTime, 2.0 / 72);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(LoudestSince(haptics), 0.0f) << "no vibration while paused";
    Frames(10);
    EXPECT_TRUE(resume->m_HasBeenClicked) << "a click's reset waits in game time";
    EXPECT_EQ(resume->m_RenderImage->sprite, "Down");
    // Closing lets game time run again, and the pending reset completes within the time Toggle()
    // waits.
    Toggle();
    Frames(2);
    EXPECT_FALSE(resume->m_HasBeenClicked);
}

TEST_F(MenuTest, TheFlatMenuFindsAButtonOnTheUpperHalfOfItsRectangleOnly) {
    Build();
    Toggle();
    GameObject* cam = Create("FlatCamera");
    // Two metres in front of the panel and looking along the default forward axis, so the buttons
    // lie ahead of the camera.
    cam->transform()->SetPosition(menu->m_Menu->transform()->position() - Vector3(0, 0, 2));
    auto* flat = Create("Flat")->AddComponent<MenuFlattener>();
    flat->m_UsedCamera = cam->AddComponent<Camera>();
    flat->m_Canvas = menu->m_StartMenu->transform();
    Frame();
    const Vector3 centre = resume->transform()->position();
    const Vector3 up = resume->transform()->up() * 0.1f;  // the box is 0.1 m x 2 high
    // The scaled box reaches 0.1 m above and below its centre, so both points, 0.05 m away from
    // it, lie inside the box. Only the upper one finds the button.
    EXPECT_EQ(flat->CheckFlatColliders(centre + up * 0.5f), resume);
    EXPECT_EQ(flat->CheckFlatColliders(centre - up * 0.5f), nullptr);
    EXPECT_EQ(resume->m_OnHoverTimer > 0, true);
}

TEST_F(MenuTest, OverlaysFollowThePauseAndAHiddenRendererFollowsTheFocus) {
    GameObject* ui = Create("Overlays");
    ui->SetActive(false);
    auto* layers = ui->AddComponent<RenderLayerManager>();
    layers->m_IngameUI = ui->AddComponent<xr::OverlayLayer>();
    layers->m_IngameOverlayCam = Create("InGameCam")->AddComponent<Camera>();
    layers->m_PauseOverlayCam = Create("PauseCam")->AddComponent<Camera>();
    ui->SetActive(true);
    GameObject* hidden = Create("Hidden");
    auto* shown = hidden->AddComponent<MeshRenderer>();
    hidden->AddComponent<HideObjectOnInputFocusLost>();
    Build();
    EXPECT_TRUE(layers->m_IngameUI->enabled());
    EXPECT_FALSE(layers->m_PauseOverlayCam->enabled());
    menu->ToggleMenu();
    // The overlays change on the next frame, not within the toggle call.
    Frame();
    EXPECT_FALSE(layers->m_IngameUI->enabled());
    EXPECT_FALSE(layers->m_IngameOverlayCam->enabled());
    EXPECT_TRUE(layers->m_PauseOverlayCam->enabled());

    // Focus is gone for two frames. The first check falls inside that gap and the second after the
    // return.
    script.SetFocus(When::Frame(Now()), false).SetFocus(When::Frame(Now() + 2), true);
    Frame();
    EXPECT_FALSE(shown->enabled());
    Frames(2);
    EXPECT_TRUE(shown->enabled());
    // One cycle of off and on ends the listening, and becoming active again does not start it
    // anew. The renderer therefore stays visible through the next loss of focus.
    hidden->SetActive(false);
    hidden->SetActive(true);
    script.SetFocus(When::Frame(Now()), false);
    Frame();
    EXPECT_TRUE(shown->enabled()) << "the listening ended with the disable";
}

// Adds two small scenes and a scene switcher to the menu. The constructor already calls Build(),
// so the tests must not call it again.
class MenuSwitchTest : public MenuTest {
  protected:
    MenuSwitchTest() {
        files.Scene("LEVEL_A", R"({"objects": [{"name": "A"}]})");
        files.Scene("HUB_01", R"({"objects": [{"name": "Hub"}]})");
        // The scene manager has to know this content before the first switch looks up LEVEL_A.
        SceneManager::Get().UseContent(files.content());
        switcher = Create("Scenes")->AddComponent<MainSceneManager>();
        // Set before Build() runs the first frame, so the test itself decides which scene is
        // loaded first.
        switcher->LoadWorldScene = false;
        Build();
        menu->m_QuitScene = Def("HUB_01");
    }
    static RecordRef<SceneDefinition> Def(const std::string& scene) {
        auto def = std::make_shared<SceneDefinition>();
        def->m_Scene = scene;
        return RecordRef<SceneDefinition>(def, "records/scenes/" + scene + ".json");
    }
    // Runs one frame before polling, so that a switch just requested can begin; a flag still false
    // from before would end the wait at once.
    void Finish() {
        Frame();
        EXPECT_TRUE(RunUntil([&] { return !switcher->isLoadingScene; }, 10));
    }
    ContentFixture files;
    MainSceneManager* switcher = nullptr;
};

TEST_F(MenuSwitchTest, RestartReloadsTheLevelAndQuitGoesToTheHubThenLeaves) {
    switcher->LoadNewScene(Def("LEVEL_A"));
    Finish();
    // Kept only to compare addresses. The reload replaces the object, so this pointer must not be
    // used to reach it afterwards.
    GameObject* before = SceneManager::Get().GetSceneByName("LEVEL_A")->FindByPath("A");
    Toggle();
    menu->Restart();
    // The menu closes and time runs again within the call, before the reload has finished.
    EXPECT_FALSE(menu->IsMenuOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Finish();
    Scene* level = SceneManager::Get().GetSceneByName("LEVEL_A");
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->FindByPath("A"), before) << "a fresh copy of the level";

    // Lets the closing animation end before the menu is opened again.
    RunReal(0.6);
    Toggle();
    // With a level loaded, quitting switches to m_QuitScene and the application stays up.
    menu->Quit();
    Finish();
    EXPECT_EQ(switcher->m_LoadedWorldScene, "HUB_01");
    EXPECT_FALSE(engine().IsQuitting());
    RunReal(0.6);
    Toggle();
    // The same call as before, now with m_QuitScene already loaded. That match is what turns it
    // into leaving the application.
    menu->Quit();
    EXPECT_TRUE(engine().IsQuitting()) << "quitting from the hub leaves the application";
}

}  // namespace
}  // namespace gatehold::test
