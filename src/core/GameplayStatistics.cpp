#include "core/GameplayStatistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "core/Constant.h"
#include "core/GameEvents.h"
#include "core/HighScore.h"
#include "core/SaveSystem.h"
#include "core/StatisticsKeys.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Store.h"

GameplayStatistics::ScoreSource& GameplayStatistics::CurrentScore() {
    struct Link {
        ScoreSource source = nullptr;
    };
    return platform::Engine::Current().State<Link>().source;
}

void GameplayStatistics::Reflect(platform::Registrar<GameplayStatistics>&) {}

using platform::Store;

namespace {

// Looks a name up without building a std::string, so counting an existing value never allocates.
template <class V>
V* Find(platform::OrderedMap<std::string, V>& map, std::string_view name) {
    for (auto& [key, value] : map)
        if (key == name) return &value;
    return nullptr;
}

template <class V>
V& FindOrAdd(platform::OrderedMap<std::string, V>& map, std::string_view name) {
    if (V* value = Find(map, name)) return *value;
    map.Add(std::string(name), V{});
    return map.At(map.size() - 1).second;
}

// Totals saturate rather than wrap: a counter that overflowed would show a negative total.
int32_t ClampToInt(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

int32_t AddInts(int32_t a, int32_t b) {
    return ClampToInt(int64_t{a} + int64_t{b});
}

float ScoreNow() {
    const GameplayStatistics::ScoreSource source = GameplayStatistics::CurrentScore();
    return source ? source() : 0.0f;
}

// "PRISONER 0007": at least four digits, zero-padded, the sign ahead of the padding.
std::string LeaderboardName(int32_t prisoner) {
    const int64_t v = prisoner;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return Constant::UTILS_PREFIX_LEADERBOARDNAME + std::string(v < 0 ? "-" : "") + digits;
}

std::string ActiveSceneName() {
    if (!platform::Engine::TryCurrent()) return {};
    const platform::Scene* scene = platform::SceneManager::Get().activeScene();
    return scene ? scene->name() : std::string();
}

}  // namespace

void GameplayStatistics::SetValue(std::string_view _valueName, int32_t _value) {
    if (GameplayStatistics* stats = Instance()) FindOrAdd(stats->_intValues, _valueName) = _value;
}

void GameplayStatistics::SetValue(std::string_view _valueName, float _value) {
    if (GameplayStatistics* stats = Instance()) FindOrAdd(stats->_floatValues, _valueName) = _value;
}

void GameplayStatistics::SetValue(std::string_view _valueName, bool _value) {
    if (GameplayStatistics* stats = Instance()) FindOrAdd(stats->_boolValues, _valueName) = _value;
}

void GameplayStatistics::IncrementValue(std::string_view _valueName, int32_t _value) {
    if (GameplayStatistics* stats = Instance()) {
        int32_t& value = FindOrAdd(stats->_intValues, _valueName);
        value = AddInts(value, _value);
    }
}

void GameplayStatistics::IncrementValue(std::string_view _valueName, float _value) {
    if (GameplayStatistics* stats = Instance())
        FindOrAdd(stats->_floatValues, _valueName) += _value;
}

int32_t GameplayStatistics::GetIntValue(std::string_view _valueName) {
    GameplayStatistics* stats = Instance();
    const int32_t* value = stats ? Find(stats->_intValues, _valueName) : nullptr;
    return value ? *value : 0;
}

float GameplayStatistics::GetFloatValue(std::string_view _valueName) {
    GameplayStatistics* stats = Instance();
    const float* value = stats ? Find(stats->_floatValues, _valueName) : nullptr;
    return value ? *value : 0.0f;
}

bool GameplayStatistics::GetBoolValue(std::string_view _valueName) {
    GameplayStatistics* stats = Instance();
    const bool* value = stats ? Find(stats->_boolValues, _valueName) : nullptr;
    return value && *value;
}

void GameplayStatistics::SaveData(bool incrementGames) {
    Debug::Log("Saving Stats");
    Store* store = Store::Current();
    if (!store) return;
    const std::string last = Constant::UTILS_PREFIX_LAST;

    // Statistics of the enum that this level did not count lose their "Last" key below, so the
    // boards show exactly the last level. Composed names outside the enum keep theirs.
    std::array<bool, kStatisticsKeyNames.size()> counted{};
    auto markCounted = [&](std::string_view name) {
        for (size_t i = 0; i < kStatisticsKeyNames.size(); ++i)
            if (kStatisticsKeyNames[i] == name) counted[i] = true;
    };

    for (const auto& [name, value] : _intValues) {
        markCounted(name);
        store->SetInt(name, AddInts(store->GetInt(name), value));
        store->SetInt(last + name, value);
    }
    for (const auto& [name, value] : _floatValues) {
        markCounted(name);
        store->SetFloat(name, store->GetFloat(name) + value);
        store->SetFloat(last + name, value);
    }
    for (const auto& [name, value] : _boolValues) {
        // Flags are not accumulated: the total is the last level's flag too.
        markCounted(name);
        store->SetInt(name, value ? 1 : 0);
        store->SetInt(last + name, value ? 1 : 0);
    }
    for (size_t i = 0; i < kStatisticsKeyNames.size(); ++i) {
        if (counted[i]) continue;
        const std::string key = last + std::string(kStatisticsKeyNames[i]);
        if (store->HasKey(key)) store->DeleteKey(key);
    }

    if (incrementGames)
        store->SetInt(Constant::PLAYERPREFKEY_NBOFGAMES,
                      AddInts(store->GetInt(Constant::PLAYERPREFKEY_NBOFGAMES), 1));

    // Hit percentage. No shot fired, or a stored game count below 1, would divide by zero and
    // store NaN or infinity for good: those cases take the no-shot branch or skip the average.
    const std::string lastPrecision = last + Constant::PLAYERPREFKEY_PRECISION;
    const int32_t* hits = Find(_intValues, StatisticsKeyName(StatisticsKeys::EnemysHit));
    const int32_t* shots = Find(_intValues, StatisticsKeyName(StatisticsKeys::ArrowsShot));
    if (hits && shots && *shots > 0) {
        float p = static_cast<float>(*hits) / static_cast<float>(*shots) * 100.0f;
        store->SetFloat(lastPrecision, p);
        const int32_t games = store->GetInt(Constant::PLAYERPREFKEY_NBOFGAMES);
        if (store->HasKey(Constant::PLAYERPREFKEY_PRECISION) &&
            store->HasKey(Constant::PLAYERPREFKEY_NBOFGAMES) && games >= 1) {
            const float previous = store->GetFloat(Constant::PLAYERPREFKEY_PRECISION);
            p = (p + previous * static_cast<float>(games - 1)) / static_cast<float>(games);
        }
        store->SetFloat(Constant::PLAYERPREFKEY_PRECISION, p);
    } else {
        store->SetFloat(lastPrecision, 0.0f);
    }

    SaveCredits();

    const GamePlayMode mode = SaveSystem::RequestBoolean(Constant::SAVESYSTEMKEY_ENDLESSMODEACTIVE)
                                  ? GamePlayMode::endless
                                  : GamePlayMode::normal;
    const std::string sceneName = ActiveSceneName();
    const std::string key = HighScore::Key(sceneName, mode);
    // A won level's wave director has already counted this prisoner, a lost level's gate has not.
    const float score = ScoreNow();
    OneScore entry{LeaderboardName(store->GetInt(Constant::PLAYERPREFKEY_PRISONNERCOUNTER)), score};
    std::optional<HighScore> table;
    if (store->HasKey(key)) {
        // A damaged table must not cost the level's statistics: warn and start a new one.
        std::string why;
        table = HighScore::FromJson(store->GetString(key), &why);
        if (!table)
            Debug::LogWarning("The high scores under " + key + " are unreadable (" + why +
                              "); a new table starts");
    }
    int rank = 1;
    if (table)
        rank = table->Insert(std::move(entry));
    else
        table = HighScore::StartingWith(std::move(entry));
    store->SetString(key, table->ToJson());
    GameEvents::LevelSaved({key, score, rank});

    store->SetString(Constant::PLAYERPREFKEY_LASTGAMEMODE, GamePlayModeName(mode));
    store->SetString(Constant::PLAYERPREFKEY_LASTMAP, sceneName);
    store->Save();
}

void GameplayStatistics::SaveCredits() {
    Store* store = Store::Current();
    if (!store) return;
    // Clamped before the cast: a score beyond int range must not overflow it.
    const float rounded = platform::math::RoundHalfEven(ScoreNow());
    const double bounded = std::isnan(rounded) ? 0.0 : std::clamp<double>(rounded, -4e9, 4e9);
    const auto earned = static_cast<int64_t>(bounded);
    store->SetInt(Constant::PLAYERPREFKEY_CREDITS,
                  ClampToInt(int64_t{store->GetInt(Constant::PLAYERPREFKEY_CREDITS)} + earned));
}
