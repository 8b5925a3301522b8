// TutorialReport: what `gatehold play` tells about the tutorial of a run: each step (flag) in
// the order it was cleared or passed over, with the game time of that moment, and whether the
// tutorial was brought to its end. It watches the tutorial's manager while one is loaded and
// keeps what it saw after the scene has gone.
//
// It only reads game state; nothing it does changes a run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

class TutorialReport {
  public:
    struct Step {
        std::string flag;
        double time = 0;
        bool skipped = false;
    };

    // After every frame.
    void Observe();
    bool seen() const { return m_Seen; }
    bool ended() const { return m_Ended; }
    const std::vector<Step>& steps() const { return m_Steps; }
    // Nothing when no tutorial was seen.
    void Print(std::ostream& out) const;

  private:
    std::vector<Step> m_Steps;
    size_t m_Taken = 0;  // of the current manager's list
    const void* m_Manager = nullptr;
    bool m_Seen = false;
    bool m_Ended = false;
};

}  // namespace app
