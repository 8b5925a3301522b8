// StatBlock: one line of a hub board, a label and a value. A line shows either a statistic from
// the store (its running total, or with m_OnlyLastGame the last level's value under "Last" +
// name) or one entry of a level's high-score table (m_HighScore, entry m_Position, 0 = best).
//
// Values show by their stored type: a float with two decimals, an integer plainly, a string as
// it is; a missing key shows "0". A stored float or integer of exactly -1 counts as not of that
// type. High-score lines show the entry's name and score; a table that is not stored shows
// "-" and "0", an entry beyond the table's end leaves the line as it was.
#pragma once

#include <string>

#include "core/HighScore.h"
#include "core/StatisticsKeys.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace platform {
class GameObject;
class Text;
class TextMesh;
}  // namespace platform

class StatBlock : public platform::Component {
  public:
    static void Reflect(platform::Registrar<StatBlock>& r);
    bool m_UseTextMesh = false;
    platform::Ref<platform::TextMesh> m_KeyTxtWorld;
    platform::Ref<platform::Text> m_KeyTxt;
    platform::Ref<platform::Text> m_ValueTxt;
    platform::Ref<platform::GameObject> m_TxtForKey;
    platform::Ref<platform::GameObject> m_TxtForValue;
    bool m_HighScore = false;
    int m_Position = 0;
    bool m_FromEnumKey = false;
    StatisticsKeys m_AutoKey = StatisticsKeys::TimeUltimateActive;
    std::string m_CustomKey;
    bool m_OnlyLastGame = false;
    std::string m_Label;
    std::string m_LabelSufix;

    void Awake() override;

    void UpdateValues();
    void UpdateValues(const std::string& _sceneName, GamePlayMode _mode);
    void AutoSetValue(std::string Key);
    // Without a scene name, the last level played and its mode ("LastMap", "LastGameMode").
    void SetHighScoreValue(const std::string& _sceneName, GamePlayMode _mode);
    void SetBlockvalue(const std::string& _key, const std::string& _Value);
    void SetKey(const std::string& _txt);
    void SetValue(const std::string& _txt);
    void PreviewTXT();

  private:
    void ShowHighScore(const std::string& scene, const std::string& modeName);
};
