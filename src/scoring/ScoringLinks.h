// Links from the score and HUD code to managers that live elsewhere: the ultimate-weapon charge
// and the wave director. Each link is a plain function pointer that the other manager installs
// when it is created and clears when it is destroyed. An unset link, or one that answers nothing
// because its manager is gone, means "no such manager in this scene": the caller skips that step
// and carries on (a score award still scores without an ultimate; a board without a director
// leaves its wave line alone).
//
// Wiring still to do: UltManager sets AddUltCharge, UpdateUltCharge and SpecialMessage (answering
// nothing once its instance is gone, "KILL THEM ALL !" while the ultimate runs); WavesManagerTwo
// sets CurrentWave from its current wave index, m_IsEndless and its definition's wave count.
#pragma once

#include <optional>
#include <string_view>

struct UltChargeLink {
    // Adds charge (percent) and answers the new charge, clamped to 0..100.
    using AddChargeFn = std::optional<float> (*)(float charge);
    // Recomputes the charge from a score and answers it.
    using RecomputeFn = std::optional<float> (*)(float score);
    // While the ultimate is in use, the phrase it shows; nothing otherwise. The text must outlive
    // the call (a constant of the ultimate manager).
    using MessageFn = std::optional<std::string_view> (*)();

    static inline AddChargeFn AddUltCharge = nullptr;
    static inline RecomputeFn UpdateUltCharge = nullptr;
    static inline MessageFn SpecialMessage = nullptr;
};

struct WaveDirectorLink {
    struct WaveState {
        int currentWave = 0;  // 0-based
        int waveCount = 0;    // waves in the level's definition
        bool endless = false;
    };
    // Fills the state and answers true while a director exists.
    using StateFn = bool (*)(WaveState& state);

    static inline StateFn CurrentWave = nullptr;
};
