/*
 * Collects the tutorial's cleared steps while the game runs and prints them as a short summary.
 * Observe copies what is new from the current TutorialManager, so Print needs neither the manager
 * nor the engine.
 */
#include "app/TutorialReport.h"

#include "platform/math/Math.h"
#include "platform/object/ComponentRegistry.h"
#include "platform/runtime/Engine.h"
#include "tutorial/TutorialManager.h"

namespace app {

void TutorialReport::Observe() {
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    const TutorialManager* manager = engine->components().First<TutorialManager>();
    if (!manager) return;
    // A different manager has its own list, so reading restarts at 0; steps already collected stay
    // in the report.
    if (manager != m_Manager) {
        m_Manager = manager;
        m_Taken = 0;
    }
    m_Seen = true;
    const std::vector<TutorialManager::ClearedFlag>& cleared = manager->clearedFlags();
    // m_Taken remembers how far the list was read, so repeated calls add each flag once.
    for (; m_Taken < cleared.size(); ++m_Taken)
        m_Steps.push_back({cleared[m_Taken].flag, cleared[m_Taken].time, cleared[m_Taken].skipped});
    if (manager->TutorialEnded()) m_Ended = true;
}

void TutorialReport::Print(std::ostream& out) const {
    // A run without a tutorial prints nothing at all, not a count of zero.
    if (!m_Seen) return;
    out << "tutorial: " << m_Steps.size() << " steps, " << (m_Ended ? "done" : "not finished")
        << '\n';
    for (const Step& s : m_Steps)
        out << "  step " << s.flag << ": " << (s.skipped ? "skipped" : "cleared") << " at "
            << platform::format::Fixed(static_cast<float>(s.time), 1) << " s\n";
}

}  // namespace app
