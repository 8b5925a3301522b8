// The store keys and key fragments every part of the game shares, and the names of the fixed
// scenes. Composed keys are built from these (level tag + SAVESYSTEMKEY_ENDLESSUNLOCK, scene +
// UTILS_RADICAL_HIGHSCORE + mode, UTILS_PREFIX_LAST + statistic), so the values never change:
// a new value would orphan what players have saved.
#pragma once

struct Constant {
    // const char* rather than string_view so that `std::string + Constant::X` composes keys.
    static constexpr const char* SAVESYSTEMKEY_ENDLESSMODEACTIVE = "EndlessActive";
    static constexpr const char* SAVESYSTEMKEY_FIRSTLAUNCHDONE = "FirstLaunchDone";
    static constexpr const char* SAVESYSTEMKEY_TPMODE = "TpMode";
    static constexpr const char* SAVESYSTEMKEY_HANDSIDE = "HandSide";
    static constexpr const char* SAVESYSTEMKEY_ENDLESSUNLOCK = "_EndlessUnlocked";

    static constexpr const char* PLAYERPREFKEY_LASTMAP = "LastMap";
    static constexpr const char* PLAYERPREFKEY_LASTGAMEMODE = "LastGameMode";
    static constexpr const char* PLAYERPREFKEY_CREDITS = "Credits";
    static constexpr const char* PLAYERPREFKEY_PRISONNERCOUNTER = "PrisonerNB";
    static constexpr const char* PLAYERPREFKEY_NBOFGAMES = "NbOfGames";
    static constexpr const char* PLAYERPREFKEY_PRECISION = "Precision";
    static constexpr const char* PLAYERPREFKEY_LOOTCREDITS = "LootCredits";
    static constexpr const char* PLAYERPREFKEY_TUTORIALDONE = "TutorialDone";
    static constexpr const char* PLAYERPREFKEY_FILL = "FillLevelRequired";

    static constexpr const char* UTILS_RADICAL_HIGHSCORE = "_HighScore_";
    static constexpr const char* UTILS_PREFIX_LAST = "Last";
    static constexpr const char* UTILS_PREFIX_LEADERBOARDNAME = "PRISONER ";
    static constexpr const char* UTILS_SUFFIX_SKINMODEL = "model";
    static constexpr const char* UTILS_SUFFIX_SKINTEXTURE = "texture";

    static constexpr const char* MAPNAME_HUB = "HUB_01";
    static constexpr const char* MAPNAME_LOADING_SCREEN = "LOADING_SCREEN";
};
