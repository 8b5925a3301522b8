// LevelReport: what `gatehold play` tells about a level run. It watches the level between frames
// (the program calls Observe after each Engine::Frame) and keeps one line per wave begun: the
// enemies that wave spawned, how many the player killed, how many reached the gate, and the gate's
// strength, the score and the money when the wave truly ended (or when the level was left). It
// also keeps the outcome and the shooting statistics, read while the level's managers are alive,
// since they die with the level scene.
//
// It only reads game state; nothing it does changes a run.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/object/Object.h"

class DoorManager;
namespace Enemies {
class Base_Enemy;
}

namespace app {

struct AutoPilotReport;

class LevelReport {
  public:
    struct Wave {
        int index = 0;  // 0-based wave index of the director
        int spawned = 0;
        int killed = 0;
        int reached = 0;
        float gateStrength = 0;
        float gateMax = 0;
        float score = 0;
        float money = 0;
        bool ended = false;  // truly ended (every enemy of it gone)
    };
    enum class Outcome { None, Won, Lost };

    LevelReport();

    void Observe();

    const std::vector<Wave>& waves() const { return m_Waves; }
    Outcome outcome() const { return m_Outcome; }
    float score() const { return m_Score; }
    int shots() const { return m_Shots; }
    int hits() const { return m_Hits; }
    int specialShots() const { return m_SpecialShots; }
    int soulsShot() const { return m_SoulsShot; }
    bool sawLevel() const { return m_SawLevel; }

    // `outcome` is the run's: "won", "lost" or "timeout". `pilot` may be null.
    void Print(std::ostream& out, const char* outcome, const AutoPilotReport* pilot) const;

  private:
    void TrackSpawns();
    Wave* Open();

    platform::Ref<DoorManager> m_Door;
    std::vector<Wave> m_Waves;
    std::vector<const Enemies::Base_Enemy*> m_Alive;  // last frame's live enemies
    std::vector<const Enemies::Base_Enemy*> m_Scratch;
    Outcome m_Outcome = Outcome::None;
    bool m_SawLevel = false;
    bool m_WasStarted = false;
    int m_OpenWave = -1;  // index into m_Waves of the wave being played, -1 between waves
    int m_KillsAtOpen = 0, m_ArrivalsAtOpen = 0;
    int m_Kills = 0, m_Arrivals = 0;
    float m_Score = 0, m_Money = 0, m_Gate = 0, m_GateMax = 0;
    int m_Shots = 0, m_Hits = 0, m_SpecialShots = 0, m_SoulsShot = 0;
};

}  // namespace app
