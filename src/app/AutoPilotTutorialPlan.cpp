/*
 * Reads the goal text off a board in the scene and picks what to shoot by the words in it. Refresh
 * copies the text and the state of both candidates into members, and Target only reads those
 * members, so Refresh has to run first for the answer to match the current frame.
 */
#include "app/AutoPilotTutorialPlan.h"

#include "platform/object/ComponentRegistry.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Text.h"
#include "platform/runtime/Engine.h"
#include "tutorial/FinishTuto.h"
#include "tutorial/Training.h"
#include "tutorial/TutoPictos.h"

namespace app {

namespace {

template <class T>
void FindOnce(platform::Ref<T>& ref) {
    // A component once found is kept and not searched for again; while the reference is empty,
    // each Refresh repeats the search.
    if (ref) return;
    platform::Engine* engine = platform::Engine::TryCurrent();
    if (!engine) return;
    if (T* found = engine->components().First<T>(true)) ref = found;
}

// A target is out when its object is active; it is aimed at its transform's position.
bool Shown(const platform::Component* c, const void* key, PilotTarget& target) {
    if (!c || !c->gameObject()->activeInHierarchy()) return false;
    target.kind = PilotTarget::Kind::Starter;
    target.key = key;
    target.point = c->transform()->position();
    target.gateDistance = 0;
    return true;
}

}  // namespace

void AutoPilotTutorialPlan::Refresh() {
    FindOnce(m_Board);
    FindOnce(m_Tablet);
    FindOnce(m_Finish);
    const TutoPictos* board = m_Board.Get();
    const platform::TextMesh* text = board ? board->m_GoalsText.Get() : nullptr;
    // A goal is read once it has grown in.
    if (text && text->gameObject()->activeInHierarchy() &&
        text->transform()->localScale().x > 0.5f) {
        if (m_Goal != text->text) m_Goal = text->text;
    } else if (!m_Goal.empty()) {
        m_Goal.clear();
    }
    m_TabletShown = Shown(m_Tablet.Get(), m_Tablet.Get(), m_TabletTarget);
    m_FinishShown = Shown(m_Finish.Get(), m_Finish.Get(), m_FinishTarget);
}

// The pointer returned is to a member that the next Refresh may overwrite. When the goal holds
// both words and both targets are shown, the tablet wins.
const PilotTarget* AutoPilotTutorialPlan::Target() const {
    if (m_Goal.find(kTabletWord) != std::string::npos && m_TabletShown) return &m_TabletTarget;
    if (m_Goal.find(kFinishWord) != std::string::npos && m_FinishShown) return &m_FinishTarget;
    return nullptr;
}

}  // namespace app
