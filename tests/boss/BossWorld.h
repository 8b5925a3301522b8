// A boss on its own, with a scripted animator: its controller has every parameter and the five
// states the machine waits for, and no transitions, so a test moves the animation by Play(),
// as the boss's real animation would. The boss (root "Boss", model "Boss/Model" with the body
// collider, weak points "Boss/HandLeft", "Boss/HandRight", "Boss/Head" following bones of the
// model) comes from inline data with the shipped boss material and floating texts; towers are
// bare build points whose tower state a test sets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "boss/BaseBossState.h"
#include "boss/BossAnimEvents.h"
#include "boss/BossDataStorage.h"
#include "boss/BossStateMachine.h"
#include "boss/BossTargetTower.h"
#include "boss/BossWeakPoint.h"
#include "core/PoolManager.h"
#include "core/TextFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/object/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "support/GameWorld.h"
#include "towers/TowerHandler.h"

namespace gatehold::test {

class BossWorld : public GameWorldTest {
  protected:
    using BossState = BossStateMachine::BossState;
    using BossPhase = BossStateMachine::BossPhase;
    using WP = BossWeakPoint::WeakPointType;

    // The data's timings (seconds) and health.
    static constexpr float kHiddenTime = 3;
    static constexpr float kAppearDelay = 0.5f;
    static constexpr float kIdleTime = 1;
    static constexpr float kChargeTime = 4;
    static constexpr float kHeadDownTime = 2;
    static constexpr float kMaxHP = 500;
    static constexpr int kHandHP = 10, kHandBreak = 15, kHeadHP = 6, kHeadBreak = 25;

    BossWorld() {
        platform::LoadErrors errors;
        auto content = platform::Content::Open(GATEHOLD_CONTENT_DIR, errors);
        platform::SceneManager::Get().UseContent(content);
        platform::AudioSystem::Get().LoadRegistryFromText(
            R"({ "AppearFirst": { "length": 1 }, "AppearAgain": { "length": 1 },
                 "BossHit": { "length": 0.2 }, "Rumble": { "length": 3, "loop": true } })",
            "sounds.json", errors);
        Create("Pools")->AddComponent<PoolManager>();
        AddPool("Text", "prefabs/floating_text.json", 4);
        for (const char* fx : {"Fx_Break", "Fx_Target", "Fx_Explode"})
            AddPool(fx, Effect(fx), 3);
        RunFor(0.2f);  // the pools fill
    }

    // Loads the boss (its machine starts at the next frame), without one of its state
    // components when asked.
    void MakeBoss(bool withWeakPoints = true, const std::string& withoutState = {}) {
        platform::LoadErrors errors;
        std::string json = BossJson(withWeakPoints);
        if (!withoutState.empty()) {
            const std::string entry = R"({"type": ")" + withoutState + R"("},)";
            json.erase(json.find(entry), entry.size());
        }
        platform::Scene* s = platform::SceneManager::Get().LoadSceneFromText("BOSS", json, &errors,
                                                                             "scenes/BOSS.json");
        ASSERT_NE(s, nullptr) << (errors.empty() ? "" : errors.front().ToString());
        root = s->FindByPath("Boss");
        machine = root->GetComponent<BossStateMachine>();
        data = root->GetComponent<BossDataStorage>();
        animator =
            root->transform()->Find("Model")->gameObject()->GetComponent<platform::Animator>();
        animator->SetController(platform::RecordRef<platform::AnimatorController>(
            ScriptedController(), "animators/scripted_boss.json"));
        body = root->transform()->Find("Model")->gameObject()->GetComponent<BossAnimEvents>();
    }

    BossWeakPoint* WeakPoint(WP type) const {
        for (const auto& wp : data->m_Weakpoints)
            if (wp && wp->m_Type == type) return wp.Get();
        return nullptr;
    }

    // A build point at `at` whose tower is built and evolved as asked.
    BossTargetTower* Tower(const platform::Vector3& at, float angle, bool built = true,
                           bool evolved = true) {
        platform::GameObject* go = Create("Point" + std::to_string(m_Towers++));
        go->transform()->SetPosition(at);
        auto* handler = go->AddComponent<TowerHandler>();
        handler->m_TowerCreated = built;
        handler->m_TowerType = evolved ? TowerTypes::TowerSlow : TowerTypes::VoidOne;
        auto* target = go->AddComponent<BossTargetTower>();
        target->m_TargetFX = PooledObject("Fx_Target");
        target->BossSpawnAngle = angle;
        return target;
    }

    // The animation reaches `state`.
    void Anim(const char* state) { animator->Play(state); }
    BossState State() const { return machine->m_CurrentState; }
    bool Exposed(WP type) const { return WeakPoint(type)->exposed(); }
    bool Trigger(const char* name) const { return animator->IsTriggerSet(name); }
    // A player's arrow of `damage` on a weak point (doubled, as the arrow's weak-point rule does).
    void Shoot(WP type, float damage) {
        WeakPoint(type)->OnDamageTaken(damage * 2, nullptr, DamageType::Basic, {0, 0, 0});
    }
    // Runs through hiding and appearing (towers must be valid) into Idle.
    void SurfaceToIdle() {
        ASSERT_TRUE(RunUntil([&] { return State() == BossState::Appearing; }, kHiddenTime + 1));
        RunFor(kAppearDelay + 0.1f);
        Anim("Idle");
        Frame();
        ASSERT_EQ(State(), BossState::Idle);
    }
    void IdleToAttack() {
        ASSERT_TRUE(RunUntil([&] { return State() == BossState::Attacking; }, kIdleTime + 1));
    }
    // Active copies of a pool.
    int Out(const std::string& pool) const;

    platform::GameObject* root = nullptr;
    BossStateMachine* machine = nullptr;
    BossDataStorage* data = nullptr;
    platform::Animator* animator = nullptr;
    BossAnimEvents* body = nullptr;

  private:
    platform::GameObject* Effect(const std::string& name) {
        platform::GameObject* t = Create(name + "Tpl");
        t->AddComponent<platform::ParticleSystem>();
        return t;
    }
    static std::shared_ptr<platform::AnimatorController> ScriptedController();
    static std::string BossJson(bool withWeakPoints);
    int m_Towers = 0;
};

}  // namespace gatehold::test
