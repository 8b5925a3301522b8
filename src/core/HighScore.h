// The high-score table of one level and mode. The store keeps it as JSON text in one string key,
// <scene name> + "_HighScore_" + <mode name>, best score first, ten entries:
//
//     {"HighsScores":[{"name":"PRISONER 0007","score":1250.5},{"name":"-","score":0},...]}
//
// Scores are written in the shortest text that reads back as the same float; any JSON number
// is accepted on read. Unused slots are written as full ("-", 0) entries, never left out, so
// readers (the hub's boards) always meet ten entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mode part of high-score keys and the stored "LastGameMode".
enum class GamePlayMode : int32_t { normal = 0, endless = 1 };

constexpr std::string_view GamePlayModeName(GamePlayMode mode) {
    return mode == GamePlayMode::endless ? "endless" : "normal";
}

struct OneScore {
    std::string name = "-";
    float score = 0.0f;
    bool operator==(const OneScore&) const = default;
};

struct HighScore {
    static constexpr size_t kEntries = 10;

    std::vector<OneScore> HighsScores = std::vector<OneScore>(kEntries);

    static std::string Key(std::string_view sceneName, GamePlayMode mode);

    // A new table: `entry` in the first slot, default entries in the nine others.
    static HighScore StartingWith(OneScore entry);

    // How entries that are not {"name": string, "score": number} are taken. A null entry always
    // reads as the default entry ("-", 0).
    enum class Entries {
        Strict,   // any other malformed entry makes the whole table unreadable
        Lenient,  // every malformed entry reads as the default entry (boards only show it)
    };

    // The stored table, or nothing (with the reason in `error`) when the text is not JSON, has
    // no "HighsScores" array, or (strictly) holds a malformed entry. Members of other names are
    // ignored. An array of any length is accepted as it stands.
    static std::optional<HighScore> FromJson(std::string_view text, std::string* error = nullptr,
                                             Entries entries = Entries::Strict);
    std::string ToJson() const;

    // Pads a table shorter than ten with default entries, adds `entry`, sorts best first and
    // drops the last entry, so a full table keeps its length. Among equal scores the entries
    // already there stay ahead of the new one: a result equal to the bottom entry is dropped.
    // Answers the entry's 1-based place, or 0 when it was dropped.
    int Insert(OneScore entry);
};
