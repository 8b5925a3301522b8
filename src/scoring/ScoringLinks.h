// Links from the score and HUD code to managers that live elsewhere: the ultimate-weapon charge
// and the wave director, one set per engine. Each link is a plain function pointer that the
// other manager installs when it is created and clears when it is destroyed. An unset link, or
// one that answers nothing because its manager is gone, means "no such manager in this scene":
// the caller skips that step and carries on (a score award still scores without an ultimate; a
// board without a director leaves its wave line alone).
//
// WavesManagerTwo installs CurrentWave (its current wave index, m_IsEndless and its definition's
// wave count). The ultimate manager installs the three charge links (answering nothing once its
// instance is gone, "KILL THEM ALL !" while the ultimate runs); until it exists they stay unset.
#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/Engine.h"

struct UltChargeLink {
    // Adds charge (percent) and answers the new charge, clamped to 0..100.
    using AddChargeFn = std::optional<float> (*)(float charge);
    // Recomputes the charge from a score and answers it.
    using RecomputeFn = std::optional<float> (*)(float score);
    // While the ultimate is in use, the phrase it shows; nothing otherwise. The text must outlive
    // the call (a constant of the ultimate manager).
    using MessageFn = std::optional<std::string_view> (*)();

    AddChargeFn AddUltCharge = nullptr;
    RecomputeFn UpdateUltCharge = nullptr;
    MessageFn SpecialMessage = nullptr;

    // The current engine's links.
    static UltChargeLink& Current() { return platform::Engine::Current().State<UltChargeLink>(); }
};

struct WaveDirectorLink {
    struct WaveState {
        int currentWave = 0;  // 0-based
        int waveCount = 0;    // waves in the level's definition
        bool endless = false;
    };
    // Fills the state and answers true while a director exists.
    using StateFn = bool (*)(WaveState& state);

    StateFn CurrentWave = nullptr;

    // The current engine's link.
    static WaveDirectorLink& Current() {
        return platform::Engine::Current().State<WaveDirectorLink>();
    }
};
