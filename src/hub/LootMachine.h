// LootMachine: turns the credits the levels paid ("Credits") into skins. A press pours every
// credit into the machine up to its price; filled to the price it grants one randomly drawn
// locked texture (uniform over every list, model and texture still locked), shows it in its
// showcase with sounds and effects, and empties. The fill level persists ("LootCredits"), so a
// machine left full can be pressed without credits and grants its item. With every skin won the
// credits still fill it, and it says so.
//
// Presses during a fill or a presentation are refused with the refusal sound. Writes are saved
// at once (after a fill and after an unlock), so a crash never loses a paid fill.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hub/SkinList.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/RecordRef.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

namespace platform {
class Animator;
class GameObject;
class MeshRenderer;
class Text;
class Transform;
}  // namespace platform

class SkinSelector;

// One unlock candidate.
struct LootElement {
    std::string mesh;
    std::string prefName;  // the texture's unlock key
    std::string texture;
};

class LootMachine : public platform::Component {
  public:
    static void Reflect(platform::Registrar<LootMachine>& r);
    static constexpr float kCounterTime = 1;
    static constexpr float kBeepInterval = 0.25f;
    static constexpr float kEmptyTime = 2;
    static constexpr float kShowcaseTime = 0.7f;
    // The development action that presses the button (DebugFill).
    static constexpr const char* kFillAction = "loot_fill";

    // Configuration.
    float m_MaxFillLevel = 0;  // price of one item, > 0
    float m_FillSpeed = 0;     // seconds to fill the whole machine
    platform::Ref<platform::Transform> m_VoidLiquidMesh;
    platform::Vector2 m_LiquidMinAndMaxPos{0, 0};  // local height empty (x) and full (y)
    platform::Ref<platform::Text> m_MoneyText;
    platform::Ref<platform::Text> m_FillText;
    platform::Ref<platform::MeshRenderer> m_MeshRenderer;  // the showcase
    platform::Ref<platform::GameObject> m_OnObtainItemFX;
    platform::Ref<platform::GameObject> m_OnObtainShowcaseFX;
    platform::Ref<platform::GameObject> m_Cotillons;
    std::vector<platform::RecordRef<SkinList>> m_skinData;
    std::vector<platform::Ref<SkinSelector>> m_SkinSelectors;
    platform::Ref<platform::Animator> m_Animator;
    platform::SoundEffect m_SmashButtonClickSound;
    platform::SoundEffect m_ButtonNope;
    platform::SoundEffect m_VoidUp;
    platform::SoundEffect m_Jackpot;
    platform::SoundEffect m_Unlock;
    platform::SoundEffect m_NewSkin;
    platform::SoundEffect m_Shiny;

    // Run-time state.
    float m_CurrentFillLevel = 0;
    float m_AvailableScore = 0;
    bool _animationPlaying = false;

    void Awake() override;
    void Update() override;

    // True when a fill started.
    bool OnButtonPress();
    void Fill();
    void Init();
    void UpdateMoneyUI(float from, float to, bool instant);
    void UpdateFillUI(float from, float to, bool instant);
    std::optional<LootElement> GetRandomSkin() const;
    void ShowNewItem(const std::optional<LootElement>& _newItem);
    platform::Routine OnGetNewItem(LootElement _item);
    // Development aid: a press.
    void DebugFill() { OnButtonPress(); }

    // The beep pitch's fraction of a liquid move: elapsed over duration, 1 for a move of no time.
    static float MoveFraction(float elapsed, float duration);

  private:
    float LiquidHeight(float fill) const;
    // Moves the liquid to `fill` over `seconds`, beeping on the way; `done` runs at the end.
    void MoveLiquid(float fill, float seconds, bool logTimer, std::function<void()> done);
    void ShowEffects(bool shown) const;
    void Save() const;

    float m_LastBeep = 0;
};
