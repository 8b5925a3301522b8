/*
 * Keeps a list of level visits, each owning the collector that gathers its statistics, and prints
 * them with the hub's board lines. Observe drives the list frame by frame: it closes the last
 * visit once its scene is no longer found, opens another when a wave director exists, and feeds
 * the open one. Closed visits stay in the list, so wins, totalScore and Print can still read their
 * numbers. Print shows boards only as the latest ReadBoards stored them.
 */
#include "app/CampaignReport.h"

#include "app/LevelReport.h"
#include "hub/StatBlock.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/render/Text.h"
#include "platform/scene/FindObjects.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "waves/WavesManagerTwo.h"

namespace app {

namespace {

// A decided end takes precedence over leaving: a level won and then unloaded reads "won". Only an
// undecided one becomes "left", or "timeout" if its scene was still there.
const char* OutcomeName(RunStatistics::End end, bool left) {
    switch (end) {
        case RunStatistics::End::Won:
            return "won";
        case RunStatistics::End::Lost:
            return "lost";
        case RunStatistics::End::None:
            break;
    }
    return left ? "left" : "timeout";
}

std::string TextOf(const platform::Ref<platform::Text>& ref) {
    const platform::Text* t = ref.Get();
    return t && t->gameObject()->activeInHierarchy() ? t->text : std::string();
}

}  // namespace

CampaignReport::~CampaignReport() {
    Detach();
}

// Also reaches visits that Observe already detached, and runs again from the destructor, so a
// collector's Detach must tolerate repeated calls.
void CampaignReport::Detach() {
    for (Visit& v : m_Visits)
        v.collector->Detach();
}

void CampaignReport::Observe(double now) {
    platform::SceneManager& scenes = platform::SceneManager::Get();
    // Only the last visit can be open. Closing comes before opening so that one call can end a
    // level and start the next.
    if (!m_Visits.empty() && !m_Visits.back().left &&
        !scenes.GetSceneByName(m_Visits.back().scene)) {
        m_Visits.back().collector->Detach();
        m_Visits.back().left = true;
    }
    if (const WavesManagerTwo* director = WavesManagerTwo::m_Instance) {
        const platform::Scene* scene = director->gameObject()->scene();
        if (scene && (m_Visits.empty() || m_Visits.back().left)) {
            m_Visits.push_back({scene->name(), std::make_unique<RunStatisticsCollector>(), false});
            m_Visits.back().collector->Attach();
        }
    }
    if (!m_Visits.empty() && !m_Visits.back().left) m_Visits.back().collector->Observe(now);
}

void CampaignReport::ReadBoards() {
    m_Boards.clear();
    for (const StatBlock* line : platform::FindObjectsOfType<StatBlock>()) {
        const platform::Transform* board = line->transform()->parent();
        std::string title;
        // The first child with a TextMesh, in child order, supplies the title; without a parent or
        // such a child it stays empty.
        if (board)
            for (const platform::Transform* child : board->children())
                if (const auto* t = child->gameObject()->GetComponent<platform::TextMesh>()) {
                    title = t->text;
                    break;
                }
        std::string text;
        if (line->m_UseTextMesh) {
            const platform::TextMesh* world = line->m_KeyTxtWorld.Get();
            text = world ? world->text : std::string();
        } else {
            // Hidden or absent texts count as empty, so a line with neither shown is a single
            // space.
            text = TextOf(line->m_KeyTxt) + " " + TextOf(line->m_ValueTxt);
        }
        m_Boards.push_back({title, text});
    }
}

int CampaignReport::wins() const {
    int n = 0;
    for (const Visit& v : m_Visits)
        if (v.collector->stats().end == RunStatistics::End::Won) ++n;
    return n;
}

float CampaignReport::totalScore() const {
    float total = 0;
    for (const Visit& v : m_Visits)
        total += v.collector->stats().score;
    return total;
}

void CampaignReport::Print(std::ostream& out) const {
    for (const Visit& v : m_Visits) {
        const RunStatistics& stats = v.collector->stats();
        const char* outcome = OutcomeName(stats.end, v.left);
        out << "level " << v.scene << ": " << outcome << ", score "
            << platform::format::General(stats.score) << '\n';
        PrintLevelReport(out, stats, outcome, nullptr);
    }
    std::string board;
    for (const BoardLine& line : m_Boards) {
        // A heading is printed when the title differs from the preceding line's: titles A, A, B
        // give two headings. Leading lines with an empty title get none.
        if (line.board != board) {
            board = line.board;
            out << "board " << board << '\n';
        }
        out << "  " << line.text << '\n';
    }
}

}  // namespace app
