/*
 * Runs the player's menu: its opening and closing, its pages, the sound, hand and movement
 * settings, and the ways out of a level. ToggleMenu flips m_IsOpen, sets the pause, resets the
 * pages and leaves the scaling to PlayAnimAndUnlock. m_Cooldown blocks further toggles until that
 * animation completes. Sound and movement changes are applied and saved at once, then shown again
 * through ShowVolume or RefreshMarks. An action that needs consent waits in m_WaitingEvent until
 * ComfirmEvent runs it or drops it.
 */
#include "hub/MenuManager.h"

#include <algorithm>

#include "SceneManagement/MainSceneManager.h"
#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "hub/PauseManager.h"
#include "hub/PointerEvents.h"
#include "interaction/PlayerHandsManager.h"
#include "interaction/TeleportationManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Text.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

using namespace platform;

namespace {
// These are the keys of values already saved by players; renaming one would lose the setting kept
// under it.
constexpr const char* kVolumeKey = "MusicVolume";
constexpr const char* kMuteKey = "MusicMute";

// A page that is unset or destroyed is passed over, so callers can switch pages without checking
// each one.
void Show(const Ref<GameObject>& page, bool shown) {
    if (GameObject* go = page.Get()) go->SetActive(shown);
}
void Mark(const Ref<PointerEvents>& button, bool selected) {
    if (PointerEvents* b = button.Get()) b->m_selected = selected;
}
}  // namespace

void SpecialSceneMenu::Reflect(platform::Registrar<SpecialSceneMenu>& r) {
    r.Field("_scene", &SpecialSceneMenu::_scene);
    r.Field("_ToHide", &SpecialSceneMenu::_ToHide);
    r.Field("_ToShow", &SpecialSceneMenu::_ToShow);
}

void MenuManager::Reflect(platform::Registrar<MenuManager>& r) {
    using M = MenuManager;
    r.Field("m_Menu", &M::m_Menu);
    r.Field("m_StartMenu", &M::m_StartMenu);
    r.Field("m_OptionsMenu", &M::m_OptionsMenu);
    r.Field("m_ComfirmPanel", &M::m_ComfirmPanel);
    r.Field("m_ControlPanel", &M::m_ControlPanel);
    r.Field("m_CreditsPanel", &M::m_CreditsPanel);
    r.Field("m_MusicIndicator", &M::m_MusicIndicator);
    r.Field("m_Mute", &M::m_Mute);
    r.Field("m_QuitScene", &M::m_QuitScene);
    r.Field("HighlightLeft_Hands", &M::HighlightLeft_Hands);
    r.Field("HighlightRight_Hands", &M::HighlightRight_Hands);
    r.Field("HighlightLeft_TP", &M::HighlightLeft_TP);
    r.Field("HighlightRight_JUMP", &M::HighlightRight_JUMP);
    r.Field("m_HandManager", &M::m_HandManager);
    r.Field("m_NormalyHide", &M::m_NormalyHide);
    r.Field("m_SpecialsMenu", &M::m_SpecialsMenu);
    r.Field("m_StartExeption", &M::m_StartExeption);
    r.Field("m_UseMovement", &M::m_UseMovement);
    r.Method("ToggleMenu", &M::ToggleMenu);
    r.Method("OpenMenu", &M::OpenMenu);
    r.Method("ToggleOptions", &M::ToggleOptions);
    r.Method("OnVolumeChange", &M::OnVolumeChange);
    r.Method("ToggleMute", &M::ToggleMute);
    r.Method("OpenControls", &M::OpenControls);
    r.Method("OpenCredits", &M::OpenCredits);
    r.Method("OpenComfirm", &M::OpenComfirm);
    r.Method("ComfirmEvent", &M::ComfirmEvent);
    r.Method("Restart", &M::Restart);
    r.Method("Quit", &M::Quit);
    r.Method("SetAsLeftHanded", &M::SetAsLeftHanded);
    r.Method("SetAsRightHanded", &M::SetAsRightHanded);
    r.Method("SetTPMode_TP", &M::SetTPMode_TP);
    r.Method("SetTPMode_JUMP", &M::SetTPMode_JUMP);
    r.Method("PlayAnimAndUnlock", &M::PlayAnimAndUnlock);
    r.Method("ClearPrefs", &M::ClearPrefs);
    r.Validate([](M&, const DataNode& node, LoadContext& ctx) {
        for (const char* field : {"m_Menu", "m_StartMenu"})
            if (!node.Has(field))
                ctx.Tolerated(
                    node, std::string("the menu has no ") + field + " (it opens with what it has)");
    });
}

void MenuManager::Awake() {
    Singleton::Awake();
    ISettingsMenu::Register(this);
}

// Undoes the steps of Awake in reverse order.
void MenuManager::OnDestroy() {
    ISettingsMenu::Unregister(this);
    Singleton::OnDestroy();
}

void MenuManager::Start() {
    if (Camera* camera = Camera::main()) m_Head = camera->transform();
    if (!m_Menu) Debug::LogWarning("MenuManager: no menu panel (m_Menu)", this);
    if (!m_StartMenu) Debug::LogWarning("MenuManager: no start page (m_StartMenu)", this);
    // Must be read before anything below scales the menu, because this is the size that each
    // opening grows back to.
    if (GameObject* menu = m_Menu.Get()) m_InitialScale = menu->transform()->localScale();
    for (const Ref<GameObject>& go : m_NormalyHide)
        Show(go, false);
    // Runs after the general hiding, so an entry whose scene is found can show again an object
    // that m_NormalyHide has just hidden.
    for (const SpecialSceneMenu& special : m_SpecialsMenu) {
        if (!SceneManager::Get().GetSceneByName(special._scene)) continue;
        for (const Ref<GameObject>& go : special._ToHide)
            Show(go, false);
        for (const Ref<GameObject>& go : special._ToShow)
            Show(go, true);
    }

    if (!m_StartExeption) {
        // ToggleMenu flips the flag, so starting from true makes this call close the menu and
        // release the pause.
        m_IsOpen = true;
        ToggleMenu();
    } else {
        // Here the menu stays open but is shrunk to nothing, and the delayed call grows it.
        // ToggleMenu is not involved, so this path sets neither the pause nor the cooldown.
        m_IsOpen = true;
        if (GameObject* menu = m_Menu.Get()) menu->transform()->SetLocalScale(Vector3(0));
        Invoke(kStartExceptionDelay, [this] { PlayAnimAndUnlock(); });
    }

    Store* store = Store::Current();
    if (store && !store->HasKey(kVolumeKey)) SaveSystem::SetFloat(kVolumeKey, 1);
    // The first run has just stored 1, which is full volume, and without a store the volume is 1
    // as well. The clamp keeps a stored value outside 0 to 1 from reaching the listener.
    AudioListener::SetVolume(math::Clamp01(store ? SaveSystem::RequestFloat(kVolumeKey) : 1.0f));
    if (store && store->HasKey(kMuteKey))
        m_Mute = SaveSystem::RequestInteger(kMuteKey) == 1;
    else
        SaveSystem::SetInteger(kMuteKey, 0);
    // A stored mute holds the sound from the start, as muting with the menu closed does.
    if (m_Mute) AudioListener::SetPause(true);

    ShowVolume();
    Show(m_OptionsMenu, false);
    Show(m_ControlPanel, false);
    Show(m_CreditsPanel, false);
    Show(m_StartMenu, true);
    RefreshMarks();
}

// Moves the menu's parent, not the menu, so the menu keeps its own offset from the head and its
// local scale stays free for the opening animation. A menu without a parent is left where it is.
void MenuManager::LateUpdate() {
    if (!m_UseMovement) return;
    const Transform* head = m_Head.Get();
    GameObject* menu = m_Menu.Get();
    Transform* parent = menu ? menu->transform()->parent() : nullptr;
    if (!head || !parent) return;
    parent->SetPositionAndRotation(head->position(),
                                   math::LookRotation(head->forward(), head->up()));
}

void MenuManager::ToggleMenu() {
    if (m_Cooldown) return;
    // Released by PlayAnimAndUnlock, when its tween completes or at once if there is no menu. A
    // path that returned before that call would leave the menu locked.
    m_Cooldown = true;
    m_IsOpen = !m_IsOpen;
    if (PauseManager* pause = PauseManager::Instance()) pause->SetPause(m_IsOpen);
    if (m_IsOpen) {
        // The end of a closing deactivates the panel, so it has to be active again before it can
        // grow.
        Show(m_Menu, true);
        Show(m_StartMenu, true);
        Show(m_OptionsMenu, false);
        Show(m_ComfirmPanel, false);
        // A menu closed from the controls or credits page opens on its start page alone.
        Show(m_ControlPanel, false);
        Show(m_CreditsPanel, false);
        RefreshMarks();
    }
    PlayAnimAndUnlock();
}

void MenuManager::OpenMenu(bool forceBool) {
    m_IsOpen = !forceBool;
    ToggleMenu();
}

void MenuManager::PlayAnimAndUnlock() {
    GameObject* menu = m_Menu.Get();
    if (!menu) {
        m_Cooldown = false;
        return;
    }
    Transform& t = *menu->transform();
    // A tween still running on the menu would compete with the new one for its scale. The new
    // tween's completion is then the one that clears the cooldown.
    tween::KillAll(t);
    if (m_IsOpen) {
        // The start size is set outright, so the animation does not depend on where a stopped
        // tween left the scale.
        t.SetLocalScale(Vector3(0));
        tween::Scale(t, m_InitialScale, kOpenTime)
            .SetEase(Ease::OutElastic)
            .SetUpdate(true)
            .OnComplete([this] { m_Cooldown = false; });
    } else {
        t.SetLocalScale(m_InitialScale);
        tween::Scale(t, Vector3(0), kCloseTime)
            .SetEase(Ease::OutExpo)
            .SetUpdate(true)
            .OnComplete([this] {
                // The panel is hidden only now, since hiding it earlier would cut the shrinking
                // from view.
                m_Cooldown = false;
                Show(m_Menu, false);
            });
    }
}

// Reads the page's real state instead of keeping a flag, so it stays right after ToggleMenu has
// hidden the options page.
void MenuManager::ToggleOptions() {
    const bool options = m_OptionsMenu && m_OptionsMenu->activeSelf();
    Show(m_OptionsMenu, !options);
    Show(m_StartMenu, options);
}

// A change of volume while muted lifts the mute first, so the indicator shows a percentage again.
// A step past either end stops at 0 or 1, and the value saved is the one read back from the
// listener.
void MenuManager::OnVolumeChange(bool volumeUp) {
    if (m_Mute) ToggleMute();
    const float step = volumeUp ? kVolumeStep : -kVolumeStep;
    AudioListener::SetVolume(math::Clamp01(AudioListener::volume() + step));
    ShowVolume();
    SaveSystem::SetFloat(kVolumeKey, AudioListener::volume());
}

// The volume itself is left alone, so lifting the mute returns to the level set before.
void MenuManager::ToggleMute() {
    m_Mute = !m_Mute;
    // While the menu is open the pause holds the sound anyway.
    if (!m_IsOpen) AudioListener::SetPause(m_Mute);
    SaveSystem::SetInteger(kMuteKey, m_Mute ? 1 : 0);
    ShowVolume();
}

// The start page takes the opposite state, so the two pages replace each other. OpenCredits works
// the same way.
void MenuManager::OpenControls(bool _open) {
    Show(m_ControlPanel, _open);
    Show(m_StartMenu, !_open);
}

void MenuManager::OpenCredits(bool _open) {
    Show(m_CreditsPanel, _open);
    Show(m_StartMenu, !_open);
}

// Only one action can wait: a new request replaces the one before it.
void MenuManager::UseComfirmEvent(const EventList& _Event) {
    m_WaitingEvent = _Event;
    m_HasWaitingEvent = true;
    OpenComfirm(true);
}

// Closing the panel does not bring back the page it replaced; ComfirmEvent shows the start page
// itself after a refusal.
void MenuManager::OpenComfirm(bool open) {
    Show(m_ComfirmPanel, open);
    if (open) {
        Show(m_StartMenu, false);
        Show(m_OptionsMenu, false);
    }
}

void MenuManager::ComfirmEvent(bool _comfirm) {
    if (_comfirm) {
        // Nothing kept (a stray confirm): nothing to run.
        if (!m_HasWaitingEvent) return;
        // The waiting state is cleared before the action runs, and the action runs from a local
        // copy. An action that asks for another confirmation therefore keeps its new request, and
        // a second confirm does not run the first action again.
        m_HasWaitingEvent = false;
        const EventList action = m_WaitingEvent;
        m_WaitingEvent = EventList();
        action.Invoke();
        return;
    }
    m_HasWaitingEvent = false;
    m_WaitingEvent = EventList();
    OpenComfirm(false);
    Show(m_StartMenu, true);
}

void MenuManager::Restart() {
    ToggleMenu();
    if (MainSceneManager* scenes = MainSceneManager::Instance) scenes->ReloadCurrentScene();
}

void MenuManager::Quit() {
    ToggleMenu();
    MainSceneManager* scenes = MainSceneManager::Instance;
    // The comparison is reached only when both pointers are set. If either is missing this is
    // false, and the test below catches that case separately.
    const bool inQuitScene =
        scenes && m_QuitScene && scenes->m_LoadedWorldScene == m_QuitScene->m_Scene;
    // Quitting from the quit scene itself (or with nowhere to go) leaves the application.
    if (!scenes || !m_QuitScene || inQuitScene) {
        if (Engine* engine = Engine::TryCurrent()) engine->Quit();
        return;
    }
    scenes->LoadNewScene(m_QuitScene);
}

void MenuManager::SetAsLeftHanded() {
    if (PlayerHandsManager* hands = m_HandManager.Get()) hands->SwapHands(true);
    // The marks read the static IsLeftHanded, so they are refreshed after the swap.
    RefreshMarks();
}

void MenuManager::SetAsRightHanded() {
    if (PlayerHandsManager* hands = m_HandManager.Get()) hands->SwapHands(false);
    RefreshMarks();
}

void MenuManager::SetTPMode_TP() {
    SetJump(false);
}

void MenuManager::SetTPMode_JUMP() {
    SetJump(true);
}

// The choice goes to the level's manager if there is one and to the saved settings in either case,
// so it can be made where no manager exists.
void MenuManager::SetJump(bool jump) {
    if (TeleportationManager* tp = TpManager()) tp->m_useTranslate = jump;
    SaveSystem::SetBoolean(Constant::SAVESYSTEMKEY_TPMODE, jump);
    RefreshMarks();
}

// Empties the whole current store, including the loot machine's credits and unlocked skins, not
// just the menu's settings. m_Mute and the listener's volume keep their present values.
void MenuManager::ClearPrefs() {
    if (Store* store = Store::Current()) {
        store->DeleteAll();
        store->Save();
    }
}

TeleportationManager* MenuManager::TpManager() const {
    // The menu lives in the base scene and the manager in the level: without one set, the
    // current level's manager.
    if (TeleportationManager* tp = m_TPManager.Get()) return tp;
    return TeleportationManager::_Instance.Get();
}

// The manager in use decides, and the saved choice stands in only when there is none.
bool MenuManager::UsesJump() const {
    if (const TeleportationManager* tp = TpManager()) return tp->m_useTranslate;
    return SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_TPMODE);
}

std::string MenuManager::VolumeText() const {
    if (m_Mute) return "muted";
    // Rounded rather than cut, so a volume that repeated steps have left at 0.69999 reads 70% and
    // not 69%.
    return std::to_string(math::RoundToInt(AudioListener::volume() * 100)) + "%";
}

void MenuManager::ShowVolume() {
    if (Text* text = m_MusicIndicator.Get()) text->SetText(VolumeText());
}

// Each pair is set from a single value and its opposite, so one button of the pair is selected and
// the other is not.
void MenuManager::RefreshMarks() {
    Mark(HighlightLeft_Hands, PlayerHandsManager::IsLeftHanded);
    Mark(HighlightRight_Hands, !PlayerHandsManager::IsLeftHanded);
    const bool jump = UsesJump();
    Mark(HighlightLeft_TP, !jump);
    Mark(HighlightRight_JUMP, jump);
}
