// UIUpdater: the heads-up display on the player rig: the combo multiplier and its bar, the money
// counter, the ultimate-charge bars and the marker of a full charge.
//
// The rig outlives every level, while the scoring manager and the wallet come and go with their
// level scenes, so the display hands itself to them: before its first frame, whenever it becomes
// active, in EnableUI, and every frame in which one of them exists without a display.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {
class Canvas;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

class UIUpdater : public platform::Component {
  public:
    static void Reflect(platform::Registrar<UIUpdater>& r);
    platform::Ref<platform::Canvas> m_Canvas;
    bool DrawUI = true;
    platform::Ref<platform::Text> m_ScoreCombo;
    platform::Ref<platform::Image> m_ComboLoadBar;
    platform::Ref<platform::Text> m_MoneyCounter;
    platform::Ref<platform::Transform> m_MoneyScalingTRS;
    std::vector<platform::Ref<platform::Image>> UI_Img;
    platform::Ref<platform::GameObject> bolt;
    std::vector<platform::Ref<platform::Transform>> BGs;

    platform::Sequence m_ComboSqce;
    platform::Sequence m_MoneySqce;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // Multiplier 1 shows no text; the bar clamps the fill.
    void UpdateCombo(int _newCombo, float _fillValue, bool _punch);
    // charge in percent. With a phrase (the ultimate is in use) nothing changes.
    void UpdateUlt(float charge, std::optional<std::string_view> phrase);
    void UpdateMoney(float _newAmount);
    // The score is shown by the level's wave board.
    void UpdateScore(float _newScore);
    void EnableUI();
    void RefreshUltUI();

    static platform::Sequence PunchScale(platform::Transform& rect, float s);

  private:
    void Register();
    void ResetDisplay();

    // One running fill tween per bar, killed before the next starts so a slow fall can never
    // land after a later rise.
    std::vector<platform::Tween> m_FillTweens;
};
