/*
 * Fills a board line from the store, as a statistic or as a high-score entry. UpdateValues picks
 * the source, AutoSetValue or ShowHighScore reads it, and SetKey and SetValue write it out. In
 * text-mesh mode label and value share one text, which SetValue alone composes.
 */
#include "hub/StatBlock.h"

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"

using namespace platform;

void StatBlock::Reflect(platform::Registrar<StatBlock>& r) {
    GATEHOLD_FIELDS(r, m_UseTextMesh, m_KeyTxtWorld, m_KeyTxt, m_ValueTxt, m_TxtForKey,
                    m_TxtForValue, m_HighScore, m_Position, m_FromEnumKey, m_AutoKey, m_CustomKey,
                    m_OnlyLastGame, m_Label, m_LabelSufix);
    r.Method("UpdateValues", static_cast<void (StatBlock::*)()>(&StatBlock::UpdateValues));
    r.Method("PreviewTXT", &StatBlock::PreviewTXT);
}

namespace {
// A typed read that answers this when the key holds another type (or nothing).
constexpr float kNotThisType = -1;
}  // namespace

void StatBlock::Awake() {
    if (!m_UseTextMesh) {
        if (GameObject* key = m_TxtForKey.Get()) key->SetActive(false);
        if (GameObject* value = m_TxtForValue.Get()) value->SetActive(false);
    }
    UpdateValues();
}

void StatBlock::UpdateValues() {
    if (m_HighScore) {
        // The empty scene name selects the last level played, and the mode given here is then
        // ignored.
        SetHighScoreValue({}, GamePlayMode::normal);
        return;
    }
    AutoSetValue(m_FromEnumKey ? std::string(StatisticsKeyName(m_AutoKey)) : m_CustomKey);
}

// A line showing a statistic ignores the call, so its value stays as it is.
void StatBlock::UpdateValues(const std::string& _sceneName, GamePlayMode _mode) {
    if (m_HighScore) SetHighScoreValue(_sceneName, _mode);
}

void StatBlock::AutoSetValue(std::string Key) {
    // The label is set before the prefix is added, so a last-game line without its own label shows
    // "Kills", not "LastKills".
    SetKey(m_Label.empty() ? Key : m_Label);
    if (m_OnlyLastGame) Key = Constant::UTILS_PREFIX_LAST + Key;
    const Store* store = Store::Current();
    if (!store || !store->HasKey(Key)) {
        SetValue("0");
        return;
    }
    // A missing key has already returned, so an answer of -1 sends the value on to the next type,
    // with the string read last.
    if (const float f = store->GetFloat(Key, kNotThisType); f != kNotThisType) {
        SetValue(format::F2(f));
        return;
    }
    if (const int32_t i = store->GetInt(Key, -1); i != -1) {
        SetValue(std::to_string(i));
        return;
    }
    SetValue(store->GetString(Key));
}

void StatBlock::SetHighScoreValue(const std::string& _sceneName, GamePlayMode _mode) {
    if (_sceneName.empty()) {
        ShowHighScore(SaveSystem::RequestString(Constant::PLAYERPREFKEY_LASTMAP),
                      SaveSystem::RequestString(Constant::PLAYERPREFKEY_LASTGAMEMODE));
        return;
    }
    ShowHighScore(_sceneName, std::string(GamePlayModeName(_mode)));
}

void StatBlock::ShowHighScore(const std::string& scene, const std::string& modeName) {
    const std::string key = scene + Constant::UTILS_RADICAL_HIGHSCORE + modeName;
    const Store* store = Store::Current();
    if (!store || !store->HasKey(key)) {
        SetKey("-");
        SetValue("0");
        return;
    }
    // A board only shows the table: a slot it cannot read shows as an empty one.
    const auto table =
        HighScore::FromJson(store->GetString(key), nullptr, HighScore::Entries::Lenient);
    // The negative check comes before the cast, which would turn -1 into a huge position.
    // Returning here leaves both texts untouched.
    if (!table || m_Position < 0 || static_cast<size_t>(m_Position) >= table->HighsScores.size())
        return;
    const OneScore& entry = table->HighsScores[static_cast<size_t>(m_Position)];
    SetKey(entry.name);
    SetValue(format::General(entry.score));
}

void StatBlock::SetBlockvalue(const std::string& _key, const std::string& _Value) {
    SetKey(_key);
    SetValue(_Value);
}

void StatBlock::SetKey(const std::string& _txt) {
    // The label has no text of its own in this mode; SetValue puts m_Label in front of the value.
    if (m_UseTextMesh) return;
    if (Text* key = m_KeyTxt.Get()) key->SetText(_txt);
}

void StatBlock::SetValue(const std::string& _txt) {
    // The suffix follows after a space, so "12" with the suffix "m" shows "12 m".
    const std::string value = m_LabelSufix.empty() ? _txt : _txt + " " + m_LabelSufix;
    if (!m_UseTextMesh) {
        if (Text* text = m_ValueTxt.Get()) text->SetText(value);
        return;
    }
    if (TextMesh* world = m_KeyTxtWorld.Get()) world->SetText(m_Label + " : " + value);
}

// Shows the label and suffix around a placeholder without reading the store.
void StatBlock::PreviewTXT() {
    SetKey(m_Label);
    SetValue("X");
}
