// MenuManager: the settings menu, one on the player rig. A panel that floats in front of the
// head (its parent follows the head after every frame's updates) with a start page, an options
// page (volume, mute, dominant hand, locomotion mode), a controls page, a credits page and a
// confirmation page. Opening it pauses the game and closing it resumes (PauseManager); the open
// and close animations run in real time, and a toggle made while one runs is ignored.
//
// Stored values: "MusicVolume" (float 0..1, default 1), "MusicMute" (int 1 or 0), "TpMode" (the
// jump locomotion); the hand is kept by the hands manager ("HandSide"). A stored mute is applied
// when the menu starts, so the read-out and the sound agree after a restart of the program.
//
// Every page but the start page is optional: the menu opens with what it has (a missing start
// page or panel is reported once when the menu starts). Operations are bound to the buttons'
// click lists in the data.
#pragma once

#include <string>
#include <vector>

#include "SceneManagement/SceneDefinition.h"
#include "core/Singleton.h"
#include "interaction/ISettingsMenu.h"
#include "platform/data/EventList.h"
#include "platform/data/RecordRef.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
class Text;
class Transform;
}  // namespace platform
class PlayerHandsManager;
class PointerEvents;
class TeleportationManager;

// Per-scene adjustments: when a scene of this name is loaded as the menu starts, the first list
// is hidden and the second shown.
struct SpecialSceneMenu {
    static void Reflect(platform::Registrar<SpecialSceneMenu>& r);
    std::string _scene;
    std::vector<platform::Ref<platform::GameObject>> _ToHide;
    std::vector<platform::Ref<platform::GameObject>> _ToShow;
};

class MenuManager : public Singleton<MenuManager>, public ISettingsMenu {
  public:
    static void Reflect(platform::Registrar<MenuManager>& r);
    static constexpr float kOpenTime = 1.0f;
    static constexpr float kCloseTime = 0.5f;
    static constexpr float kStartExceptionDelay = 2.0f;
    static constexpr float kVolumeStep = 0.1f;

    platform::Ref<platform::GameObject> m_Menu;
    platform::Ref<platform::GameObject> m_StartMenu;
    platform::Ref<platform::GameObject> m_OptionsMenu;
    platform::Ref<platform::GameObject> m_ComfirmPanel;
    platform::Ref<platform::GameObject> m_ControlPanel;
    platform::Ref<platform::GameObject> m_CreditsPanel;
    platform::Ref<platform::Text> m_MusicIndicator;
    bool m_Mute = false;
    platform::RecordRef<SceneDefinition> m_QuitScene;
    platform::Ref<PointerEvents> HighlightLeft_Hands;
    platform::Ref<PointerEvents> HighlightRight_Hands;
    platform::Ref<PointerEvents> HighlightLeft_TP;
    platform::Ref<PointerEvents> HighlightRight_JUMP;
    platform::Ref<PlayerHandsManager> m_HandManager;
    // The level's teleportation manager (it lives in the level, so the base scene's data cannot
    // name it); without one the mode is read from and written to the store.
    platform::Ref<TeleportationManager> m_TPManager;
    std::vector<platform::Ref<platform::GameObject>> m_NormalyHide;
    std::vector<SpecialSceneMenu> m_SpecialsMenu;
    bool m_StartExeption = false;
    bool m_UseMovement = true;

    // State.
    platform::Ref<platform::Transform> m_Head;
    bool m_IsOpen = false;
    bool m_Cooldown = false;
    platform::Vector3 m_InitialScale{0, 0, 0};
    platform::EventList m_WaitingEvent;
    bool m_HasWaitingEvent = false;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ToggleMenu() override;
    bool IsMenuOpen() const override { return m_IsOpen; }
    void OpenMenu(bool forceBool);
    void ToggleOptions();
    void OnVolumeChange(bool volumeUp);
    void ToggleMute();
    void OpenControls(bool _open);
    void OpenCredits(bool _open);
    void UseComfirmEvent(const platform::EventList& _Event);
    void OpenComfirm(bool open);
    void ComfirmEvent(bool _comfirm);
    void Restart();
    void Quit();
    void SetAsLeftHanded();
    void SetAsRightHanded();
    void SetTPMode_TP();
    void SetTPMode_JUMP();
    void PlayAnimAndUnlock();
    void ClearPrefs();

    // The volume read-out: "muted", or the master volume in percent ("70%").
    std::string VolumeText() const;
    // The locomotion mode: the teleportation manager's when there is one, else the stored one.
    bool UsesJump() const;

  private:
    void ShowVolume();
    void RefreshMarks();
    void SetJump(bool jump);
    TeleportationManager* TpManager() const;
};
