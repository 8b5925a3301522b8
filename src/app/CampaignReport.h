// CampaignReport: what `gatehold play` tells about a run of the whole game. Each visit of a
// level (a scene with a wave director) is counted on its own (a RunStatisticsCollector listening
// from when the level appears until its scene goes); at the end the hub's boards are read off
// their texts, the way the player sees them.
//
// It only reads game state; nothing it does changes a run.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/RunStatistics.h"

namespace app {

class CampaignReport {
  public:
    struct Visit {
        std::string scene;
        std::unique_ptr<RunStatisticsCollector> collector;
        bool left = false;  // its scene has gone
    };
    struct BoardLine {
        std::string board;
        std::string text;
    };

    ~CampaignReport();

    // After every frame: opens a visit when a level appears, closes it when its scene goes.
    void Observe(double now);
    // Stops listening (the run is over).
    void Detach();
    // Reads every board line of the loaded scenes (title of its board, then its texts).
    void ReadBoards();

    const std::vector<Visit>& visits() const { return m_Visits; }
    int wins() const;
    float totalScore() const;
    void Print(std::ostream& out) const;

  private:
    std::vector<Visit> m_Visits;
    std::vector<BoardLine> m_Boards;
};

}  // namespace app
