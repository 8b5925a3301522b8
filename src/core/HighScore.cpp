/*
 * Reads, updates and writes one score table held as text. A new result passes through FromJson,
 * Insert and ToJson in that order, while StartingWith begins a table from a single result.
 * FromJson keeps the entries in the order and number it finds, and ToJson writes them just as they
 * stand, so sorting and padding happen in Insert alone.
 */
#include "core/HighScore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Constant.h"
#include "platform/data/Enum.h"
#include "platform/data/Json.h"

using platform::JsonValue;

std::string HighScore::Key(std::string_view sceneName, GamePlayMode mode) {
    std::string key(sceneName);
    key += Constant::UTILS_RADICAL_HIGHSCORE;
    key += GamePlayModeName(mode);
    return key;
}

HighScore HighScore::StartingWith(OneScore entry) {
    HighScore table;
    table.HighsScores.front() = std::move(entry);
    return table;
}

std::optional<HighScore> HighScore::FromJson(std::string_view text, std::string* error,
                                             Entries entries) {
    auto fail = [&](std::string why) -> std::optional<HighScore> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    const std::optional<JsonValue> root = JsonValue::Parse(text, &parseError);
    if (!root) return fail(parseError);
    const JsonValue* scores = root->Find("HighsScores");
    if (!scores || !scores->isArray()) return fail("no \"HighsScores\" array");

    HighScore table;
    // A new table already holds ten default entries; without the clear the parsed ones would
    // follow them.
    table.HighsScores.clear();
    for (size_t i = 0; i < scores->size(); ++i) {
        const JsonValue& item = (*scores)[i];
        // An empty slot written as null is the default entry, never a missing name.
        if (item.isNull()) {
            table.HighsScores.emplace_back();
            continue;
        }
        const JsonValue* name = item.Find("name");
        const JsonValue* score = item.Find("score");
        const std::string where = "entry " + std::to_string(i);
        std::string why;
        // A number beyond float's range, such as 1e39, turns infinite here and is caught by the
        // finite check below. The 0 for a missing or non-number score is never stored, as the
        // checks turn that entry down first.
        const float value = score && score->isNumber() ? static_cast<float>(score->AsNumber()) : 0;
        if (!name || !name->isString())
            why = where + " has no string \"name\"";
        else if (!score || !score->isNumber())
            why = where + " has no number \"score\"";
        else if (!std::isfinite(value))
            why = where + " has a score out of range";
        // A lenient read puts a default entry in the bad one's place, so later entries keep their
        // positions.
        if (why.empty())
            table.HighsScores.push_back({name->AsString(), value});
        else if (entries == Entries::Lenient)
            table.HighsScores.emplace_back();
        else
            return fail(why);
    }
    return table;
}

std::string HighScore::ToJson() const {
    JsonValue scores = JsonValue::Array();
    for (const OneScore& s : HighsScores) {
        JsonValue entry = JsonValue::Object();
        entry.Set("name", s.name);
        entry.Set("score", s.score);
        scores.Append(std::move(entry));
    }
    JsonValue root = JsonValue::Object();
    root.Set("HighsScores", std::move(scores));
    return root.Dump();
}

int HighScore::Insert(OneScore entry) {
    if (HighsScores.size() < kEntries) HighsScores.resize(kEntries);
    // NaN ranks last so the order stays strict and the sort well-defined.
    auto rank = [](float s) { return std::isnan(s) ? -std::numeric_limits<float>::infinity() : s; };
    // The sort is stable and the entry goes in last: it lands behind every entry not below it.
    const float mine = rank(entry.score);
    // Counted before the entry goes in, this is its zero-based index after the sort: 70 against
    // 90, 70 and 50 finds two at or above it, so the answer is 3. Against ten entries of at least
    // 70 the count is 10, which equals the size after the pop and gives 0.
    const auto place = static_cast<size_t>(
        std::count_if(HighsScores.begin(), HighsScores.end(),
                      [&](const OneScore& s) { return rank(s.score) >= mine; }));
    HighsScores.push_back(std::move(entry));
    std::stable_sort(
        HighsScores.begin(), HighsScores.end(),
        [&](const OneScore& a, const OneScore& b) { return rank(a.score) > rank(b.score); });
    HighsScores.pop_back();
    return place < HighsScores.size() ? static_cast<int>(place) + 1 : 0;
}
