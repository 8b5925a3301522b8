/*
 * Lays the level entries out on a circle and turns the circle to bring the selected one to the
 * front. Start places the entries and records their orientations and scales, which the later turns
 * rely on, and goes straight to the last played map if the store has one. Turn animates one move
 * and changes m_CurrentSelected, from which the loader, tag, sound and score lookups all start.
 * m_AnimationPlaying holds off further turns while one runs, and _isLoadingScene holds off a
 * second load.
 */
#include "hub/LevelCaroussel.h"

#include <cmath>
#include <string>

#include "SceneManagement/SimpleSceneLoading.h"
#include "core/Constant.h"
#include "core/HapticFeedback.h"
#include "core/HighScore.h"
#include "core/SaveSystem.h"
#include "hub/LevelTag.h"
#include "hub/SimpleAudioPlayer.h"
#include "hub/StatBlock.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void LevelCaroussel::Reflect(platform::Registrar<LevelCaroussel>& r) {
    GATEHOLD_FIELDS(r, m_RootContainer, m_Radius, m_UnselectScale, m_DurationAnimation, m_MoveEase,
                    m_VibrationAnim, m_HighjScoreStatsRoot, m_OnConfirmPlanet, m_PlanetLocked);
    r.Method("TurnClock", &LevelCaroussel::TurnClock);
    r.Method("TurnAntiClock", &LevelCaroussel::TurnAntiClock);
    r.Method("SelectItem", &LevelCaroussel::SelectItem);
    r.Method("UpdateScoreBoard", &LevelCaroussel::UpdateScoreBoard);
}

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Accepts null, so the result of Entry can be passed on without a check when there is no root
// container.
template <class T>
T* InEntry(const Transform* entry) {
    return entry ? entry->gameObject()->GetComponentInChildren<T>(true) : nullptr;
}
}  // namespace

Transform* LevelCaroussel::Entry(int index) const {
    const Transform* root = m_RootContainer.Get();
    return root ? root->GetChild(index) : nullptr;
}

Transform* LevelCaroussel::GetSelectedTransform() const {
    return Entry(m_CurrentSelected);
}

SimpleSceneLoading* LevelCaroussel::SelectedLoader() const {
    return InEntry<SimpleSceneLoading>(GetSelectedTransform());
}

LevelTag* LevelCaroussel::SelectedTag() const {
    return InEntry<LevelTag>(GetSelectedTransform());
}

void LevelCaroussel::Start() {
    m_TurnSound = GetComponent<AudioSource>();
    Transform* root = m_RootContainer.Get();
    m_ChildCount = root ? root->childCount() : 0;
    m_OriginalOrientation.clear();
    m_OriginalScale.clear();
    for (int i = 0; i < m_ChildCount; ++i) {
        Transform* entry = Entry(i);
        // With four entries the angles are 0, 90, 180 and 270 degrees: entry 0 lies at -radius on
        // x, entry 1 at -radius on z, entry 2 at +radius on x and entry 3 at +radius on z, all
        // relative to the root.
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(m_ChildCount);
        entry->SetPosition(root->position() +
                           Vector3(-m_Radius * std::cos(a), 0, -m_Radius * std::sin(a)));
        // Orientation and scale are recorded before anything is turned or shrunk, so they remain
        // the authored values.
        m_OriginalOrientation.push_back(entry->rotation());
        m_OriginalScale.push_back(entry->localScale());
    }
    if (Store* store = Store::Current(); store && store->HasKey(Constant::PLAYERPREFKEY_LASTMAP)) {
        QuickTurn();
    } else {
        // Begins at 1 because entry 0 lies at the front and keeps its full size.
        for (int i = 1; i < m_ChildCount; ++i)
            Entry(i)->SetLocalScale(m_OriginalScale[static_cast<size_t>(i)] * m_UnselectScale);
    }
    m_HighScoreStatsBlocks.clear();
    if (Transform* board = m_HighjScoreStatsRoot.Get())
        for (StatBlock* line : board->gameObject()->GetComponentsInChildren<StatBlock>(true))
            m_HighScoreStatsBlocks.emplace_back(line);
}

void LevelCaroussel::QuickTurn() {
    const std::string last = SaveSystem::RequestString(Constant::PLAYERPREFKEY_LASTMAP);
    for (int i = 0; i < m_ChildCount; ++i) {
        Transform* entry = Entry(i);
        const SimpleSceneLoading* loader = InEntry<SimpleSceneLoading>(entry);
        const bool match =
            loader && loader->m_DefaultScene && loader->m_DefaultScene->m_Scene == last;
        if (!match) {
            // Start does not shrink the entries when it calls this method, so the factor is
            // applied once: at 0.5, a scale of 2 becomes 1.
            entry->SetLocalScale(entry->localScale() * m_UnselectScale);
            continue;
        }
        m_CurrentSelected = i;
        // Turning the root by the entry's share of the circle brings it to where entry 0 was laid
        // out. With five entries, index 2 needs 72 * 2 = 144 degrees.
        m_RootContainer->Rotate(
            Vector3(0, 360.0f / static_cast<float>(m_ChildCount) * static_cast<float>(i), 0),
            Space::Self);
        ResetOrientations();
    }
    UpdateScoreBoard();
}

// Entries are children of the root, so turning it turns them as well. Setting the recorded world
// rotations back lets them travel round the circle while each keeps facing its authored way;
// during an animated turn this is repeated on every tween update.
void LevelCaroussel::ResetOrientations() {
    for (int i = 0; i < m_ChildCount && i < static_cast<int>(m_OriginalOrientation.size()); ++i)
        Entry(i)->SetRotation(m_OriginalOrientation[static_cast<size_t>(i)]);
}

void LevelCaroussel::Turn(int step) {
    // A turn asked for during another is dropped, not queued. The check for zero entries also
    // protects the division and the modulo below.
    if (m_AnimationPlaying || m_ChildCount == 0) return;
    if (HapticFeedback* haptics = HapticFeedback::Instance())
        haptics->VibrateBoth(m_VibrationAnim, m_DurationAnimation, 1);
    if (AudioSource* sound = m_TurnSound.Get()) sound->Play();
    m_AnimationPlaying = true;

    // Target scales come from the recorded values and not from the current ones, so repeated turns
    // do not shrink an entry further and further.
    const auto scaleOf = [this](int i) { return m_OriginalScale[static_cast<size_t>(i)]; };
    tween::Scale(*Entry(m_CurrentSelected), scaleOf(m_CurrentSelected) * m_UnselectScale,
                 m_DurationAnimation);
    // With five entries, a step of -1 gives -72 degrees.
    m_CurrentAngle = static_cast<float>(step) * 360.0f / static_cast<float>(m_ChildCount);
    // The rotation alone clears m_AnimationPlaying; the two scale tweens last equally long.
    tween::LocalRotateAdd(*m_RootContainer, Vector3(0, m_CurrentAngle, 0), m_DurationAnimation)
        .SetEase(m_MoveEase)
        .OnUpdate([this] { ResetOrientations(); })
        .OnComplete([this] { m_AnimationPlaying = false; });

    // Adding the count keeps the left side from going negative, since % in C++ takes the sign of
    // its left operand. With five entries, 0 - 1 + 5 = 4 wraps back to the last entry, and 4 + 1 +
    // 5 = 10 gives 0.
    m_CurrentSelected = (m_CurrentSelected + step + m_ChildCount) % m_ChildCount;
    tween::Scale(*Entry(m_CurrentSelected), scaleOf(m_CurrentSelected), m_DurationAnimation);
    // Cancels a presentation still waiting from the previous turn, so quick turning does not play
    // the sound of a level already passed.
    StopAllCoroutines();
    StartCoroutine(PresentSelected());
    // Has to follow the change of m_CurrentSelected, because the board is filled for the entry
    // selected at the time of the call.
    UpdateScoreBoard();
}

Routine LevelCaroussel::PresentSelected() {
    co_await WaitForSeconds(kPresentationDelay);
    // The selection is read after the wait, not when the coroutine starts.
    if (SimpleAudioPlayer* player = InEntry<SimpleAudioPlayer>(GetSelectedTransform()))
        player->Play();
}

void LevelCaroussel::UpdateScoreBoard() {
    const SimpleSceneLoading* loader = SelectedLoader();
    const std::string scene =
        loader && loader->m_DefaultScene ? loader->m_DefaultScene->m_Scene : std::string();
    // The mode comes from the stored flag that EndlessModeSetter writes; the carousel keeps no
    // copy of it.
    const GamePlayMode mode = SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE)
                                  ? GamePlayMode::endless
                                  : GamePlayMode::normal;
    for (const auto& ref : m_HighScoreStatsBlocks) {
        StatBlock* line = ref.Get();
        // Skips lines that have gone and those that show something other than a high score.
        if (!line || !line->m_HighScore) continue;
        // An entry without a scene yet has no table; an empty name would mean the last level.
        if (scene.empty())
            line->SetBlockvalue("-", "0");
        else
            line->UpdateValues(scene, mode);
    }
}

void LevelCaroussel::SelectItem() {
    // Ignores further confirmations once a load has been accepted.
    if (_isLoadingScene) return;
    SimpleSceneLoading* loader = SelectedLoader();
    if (!loader) {
        Debug::LogError("The selected planet has no scene loader", this);
        m_PlanetLocked.Play();
        return;
    }
    // The flag takes the loader's answer, so a refused load plays the locked feedback and leaves
    // the player free to choose again.
    _isLoadingScene = loader->LoadDefaultScene();
    if (_isLoadingScene)
        m_OnConfirmPlanet.Play();
    else
        m_PlanetLocked.Play();
}
