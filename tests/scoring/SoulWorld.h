// A level with souls: the shipped soul, floating-text and pop-effect templates in their pools,
// the score keepers, gameplay statistics and a stand-in bow that records the ammunition souls
// load into it.
#pragma once

#include <string>
#include <vector>

#include "ScoringWorld.h"
#include "Weapons/IChangeAmmo.h"
#include "core/GameplayStatistics.h"
#include "core/ObjectPool.h"
#include "core/PoolManager.h"
#include "core/TextFeedback.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "scoring/Enemy_Soul.h"

namespace gatehold::test {

// Keeps each bonus in call order, repeats included, so a test can check both which ammunition was
// loaded and how often.
class AmmoRecorder : public platform::Component, public Weapons::IChangeAmmo {
  public:
    std::vector<BonusType> loaded;
    void OnChangeAmmo(BonusType _bonus) override { loaded.push_back(_bonus); }
};

class SoulWorld : public ScoringWorld {
  protected:
    SoulWorld() {
        // One list collects the errors of both load steps below. Each entry becomes a non-fatal
        // failure, because the fatal ASSERT macros return from the function and do not compile in
        // a constructor.
        platform::LoadErrors errors;
        auto content = platform::Content::Open(GATEHOLD_CONTENT_DIR, errors);
        platform::SceneManager::Get().UseContent(content);
        platform::AudioSystem::Get().LoadRegistry(*content, errors);
        for (auto& e : errors)
            ADD_FAILURE() << e.ToString();
        Create("Pools")->AddComponent<PoolManager>();
        Create("Stats")->AddComponent<GameplayStatistics>();
        soulPool = AddPool("Soul", "prefabs/soul.json", 2);
        textPool = AddPool("FloatingText", "prefabs/floating_text.json", 2);
        fxPool = AddPool("Fx_SoulPop", "prefabs/fx_soul_pop.json", 2);
        bow = Create("Bow");
        ammo = bow->AddComponent<AmmoRecorder>();
        // A bare node in place of an enemy body. TakeSoul hands it to every soul as its starting
        // place.
        source = Create("EnemyBody")->transform();
        source->SetPosition({2, 1.5f, 10});
    }

    // Hides all base overloads of the name and notes the new pool in `pools`. A pool made by
    // calling the base version directly would not be waited for in WarmUp.
    ObjectPool* AddPool(const std::string& id, const std::string& file, int size) {
        ObjectPool* p = GameWorldTest::AddPool(id, file, size);
        pools.push_back(p);
        return p;
    }

    // Steps the world until every noted pool reports that it is fully instanced, with a limit of
    // 5. A failed ASSERT leaves only this method, so the calling test still runs on.
    void WarmUp() {
        ASSERT_TRUE(RunUntil(
            [&] {
                for (ObjectPool* p : pools)
                    if (!p->isFullyInstanced) return false;
                return true;
            },
            5));
    }

    // A soul taken from its pool and started at the source node.
    Enemy_Soul* TakeSoul(int value, BonusType bonus) {
        // Null is passed on when the pool gives no object, so a test should check the result
        // before using it.
        platform::GameObject* go = PoolManager::GetObjectFromPool("Soul");
        if (!go) return nullptr;
        auto* soul = go->GetComponent<Enemy_Soul>();
        soul->Initialize(value, source, bonus);
        return soul;
    }
    // Runs a little past the growing time, so the soul returned has finished growing. The time
    // passes even when no soul was taken.
    Enemy_Soul* GrownSoul(int value, BonusType bonus) {
        Enemy_Soul* soul = TakeSoul(value, bonus);
        RunFor(Enemy_Soul::kGrowTime + 0.05f);
        return soul;
    }

    static void Shoot(platform::Component* target, platform::GameObject* from) {
        // The target must also implement IPassTrough, since the cast crosses from the component to
        // that interface. The hit is left at its defaults.
        platform::RaycastHit hit;
        dynamic_cast<Weapons::IPassTrough*>(target)->OnPassTrough(from, hit, nullptr);
    }

    // The floating texts on screen now.
    std::vector<TextFeedback*> ActiveTexts() const {
        // Slots may be empty, so each copy is tested before it is asked whether it is active.
        std::vector<TextFeedback*> out;
        for (auto& copy : textPool->pool)
            if (copy && copy->activeInHierarchy())
                out.push_back(copy->GetComponent<TextFeedback>());
        return out;
    }
    static std::string TextOf(TextFeedback* t) {
        return t->gameObject()->GetComponent<platform::Text>()->text;
    }
    // The enum value is the index into m_gradients, so the template's gradients must stand in the
    // order of TextColor.
    static bool ShowsColor(TextFeedback* t, TextColor color) {
        const auto& shown = t->gameObject()->GetComponent<platform::Text>()->colorGradient;
        return shown.SameColors(t->m_gradients[static_cast<size_t>(color)]);
    }

    // Does a line test with the given mask meet the soul's body?
    static bool LineMeets(const Enemy_Soul& soul, int mask) {
        // The line runs along x for 3 units on each side: for a soul at (2, 1.5, 10) from (-1,
        // 1.5, 10) to (5, 1.5, 10). Triggers are ignored, and any other solid body on that line
        // within the mask counts too.
        const platform::Vector3 at = soul.transform()->position();
        return platform::Physics::Linecast(at + platform::Vector3(-3, 0, 0),
                                           at + platform::Vector3(3, 0, 0), mask,
                                           platform::QueryTriggerInteraction::Ignore);
    }

    std::vector<ObjectPool*> pools;
    ObjectPool* soulPool = nullptr;
    ObjectPool* textPool = nullptr;
    ObjectPool* fxPool = nullptr;
    platform::GameObject* bow = nullptr;
    AmmoRecorder* ammo = nullptr;
    platform::Transform* source = nullptr;
};

}  // namespace gatehold::test
