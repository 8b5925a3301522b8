/*
 * Builds the parts of the test boss in code and text, and counts pooled effects. MakeBoss loads
 * the text from BossJson as a scene and then hands the model's Animator the controller built here,
 * so the paths in the text and the parameter and state names in the controller must fit what the
 * boss's components and the tests ask for. Timings and health in the text are the fixture's
 * constants written out a second time; the two must be changed together.
 */
#include "boss/BossWorld.h"

#include "core/ObjectPool.h"

using namespace platform;

namespace gatehold::test {

std::shared_ptr<AnimatorController> BossWorld::ScriptedController() {
    auto c = std::make_shared<AnimatorController>();
    using T = AnimatorControllerParameterType;
    const std::pair<const char*, T> params[] = {
        {"GoHidden", T::Trigger},       {"GoAppear", T::Trigger},
        {"BeginAttack", T::Trigger},    {"AttackTower", T::Trigger},
        {"GetHitHard", T::Trigger},     {"HeadDownDamage", T::Trigger},
        {"HeadNoDamage", T::Trigger},   {"IsDead", T::Trigger},
        {"TooLateToHit", T::Bool},      {"IsPhase2", T::Bool},
        {"FirstAppearBlend", T::Float}, {"IsRightHanded", T::Float}};
    for (const auto& [name, type] : params) {
        AnimatorControllerParameter p;
        p.name = name;
        p.type = type;
        c->parameters.push_back(p);
    }
    AnimatorControllerLayer layer;
    layer.name = "Base";
    layer.defaultState = "Default";
    for (const char* name : {"Default", "Idle", "Dissappear", "Head_Down_Idle", "Dead"}) {
        AnimatorState s;
        s.name = name;
        s.loop = true;
        layer.states.push_back(s);
    }
    // push_back copies the layer, so its states go in first; Build comes last, when parameters and
    // layers are complete.
    c->layers.push_back(layer);
    EXPECT_TRUE(c->Build());
    return c;
}

std::string BossWorld::BossJson(bool withWeakPoints) {
    // The first piece is made a std::string so that + joins text; two plain character pointers
    // cannot be added.
    auto weakPoint = [](const char* name, const char* type, const char* bone) {
        return std::string(R"({"name": ")") + name + R"(", "tag": "Weakpoint",
            "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]},
                           {"type": "BossWeakPoint", "m_Type": ")" +
               type + R"(", "m_MatchingTarget": "Boss/Model/)" + bone +
               R"(", "m_Break_FX": "Fx_Break", "m_GlowFeedback": "Boss/)" + name +
               R"(/Glow"}],
            "children": [{"name": "Glow", "active": false}]})";
    };
    // The leading comma continues the list of children after "Model"; without weak points the
    // empty text leaves that list valid.
    const std::string weakPoints =
        withWeakPoints ? ", " + weakPoint("HandLeft", "HandLeft", "LeftBone") + ", " +
                             weakPoint("HandRight", "HandRight", "RightBone") + ", " +
                             weakPoint("Head", "Head", "HeadBone")
                       : "";
    // MakeBoss drops a state by searching for its entry exactly as written here, with the comma
    // after it, so spacing matters. A text not found would make string::erase throw.
    // BossDataStorage stays last in the list, so removing a state still leaves valid JSON.
    return R"({"objects": [{"name": "Boss",
        "components": [
          {"type": "BossStateMachine", "m_StartingState": "HiddenWaiting"},
          {"type": "BossHiddenWaitingState"}, {"type": "BossAppearingState"},
          {"type": "BossIdleState"}, {"type": "BossAttackingState"}, {"type": "BossDamagedState"},
          {"type": "BossDissappearingState"}, {"type": "BossDyingState"},
          {"type": "BossDataStorage", "m_Animator": "Boss/Model:Animator", "m_BossDisplay": "Boss/Model",
           "m_TimeStayingIdleBeforeAttack": 1, "m_BossMaxHP": 500, "m_TowerDeactivationTime": 20,
           "m_BossAppearDelay": 0.5, "m_TimeToAppearBetweenTowerHits": 3,
           "m_HandWeakpointHP": 10, "m_HandWeakpointExplosionDamage": 15,
           "m_HeadWeakpointHP": 6, "m_HeadWeakpointExplosionDamage": 25, "m_HeadDownTime": 2,
           "m_AttackChargingTime": 4, "m_BossMaterial": "materials/boss.json",
           "m_TextFeedback": "Text", "m_TimeBetweenBodyExplosion": 0.3,
           "m_DeathTargetPositions": ["Boss/Model/D1", "Boss/Model/D2", "Boss/Model/D3"],
           "m_FX_Body_Explode": "Fx_Explode", "m_OnAppearFirst": "AppearFirst",
           "m_OnAppearAgain": "AppearAgain", "m_OnGetHit": "BossHit", "m_OnAppearSounds": "Rumble"}],
        "children": [
          {"name": "Model", "position": [0, 0, -5],
           "components": [{"type": "Animator"}, {"type": "BossAnimEvents"},
                          {"type": "BoxCollider", "size": [2, 4, 2]}],
           "children": [{"name": "LeftBone", "position": [-1.5, 2, 1]},
                        {"name": "RightBone", "position": [1.5, 2, 1]},
                        {"name": "HeadBone", "position": [0, 3.5, 0.5]},
                        {"name": "D1", "position": [0, 1, 0]}, {"name": "D2", "position": [0, 2, 0]},
                        {"name": "D3", "position": [0, 3, 0]}]})" +
           weakPoints + "]}]}";
}

int BossWorld::Out(const std::string& pool) const {
    const PoolManager* m = PoolManager::Instance();
    // A missing manager, an unknown pool name and an empty pool reference all count as 0, so a
    // misspelled name reads as "no copies" instead of failing.
    const Ref<ObjectPool>* p = m ? m->Pools.Find(pool) : nullptr;
    if (!p || !*p) return 0;
    return (*p)->ActiveObjects();
}

}  // namespace gatehold::test
