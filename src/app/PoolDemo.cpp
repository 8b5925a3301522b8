/*
 * Runs one coroutine that visits the pools in turn, launches the copy it gets and sleeps for
 * m_Interval. Floating texts are started and left alone; other copies get a tween plus a delayed
 * return, so with the defaults about six are out at once (1.5 s / 0.25 s).
 */
#include "app/PoolDemo.h"

#include "core/DynamicPooledObject.h"
#include "core/TextFeedback.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"

void PoolDemo::Reflect(platform::Registrar<PoolDemo>& r) {
    GATEHOLD_FIELDS(r, m_Pools, m_Interval, m_Lifetime, m_Radius, m_StartDelay);
}

void PoolDemo::Start() {
    StartCoroutine(Run());
}

platform::Routine PoolDemo::Run() {
    co_await platform::WaitForSeconds(m_StartDelay);
    while (!m_Pools.empty()) {
        // The loop condition keeps this modulo away from an empty list; m_Next advances even when
        // the pool yields no copy.
        const PooledObject& id = m_Pools[m_Next++ % m_Pools.size()];
        if (platform::GameObject* copy = id.Get()) {
            ++m_Taken;
            // Floating texts run their own show and go back to the pool by themselves.
            if (auto* text = copy->GetComponent<TextFeedback>()) {
                text->BeginFeedback(std::to_string(m_Taken), transform()->position(),
                                    static_cast<TextColor>(m_Taken % 7), 3, 0.5f, 3.5f);
                co_await platform::WaitForSeconds(m_Interval);
                continue;
            }
            platform::Transform* t = copy->transform();
            t->SetPosition(transform()->position());
            const platform::Vector3 target =
                transform()->position() + platform::Vector3(Random::Range(-m_Radius, m_Radius), 0,
                                                            Random::Range(-m_Radius, m_Radius));
            // With the default lifetime the jump takes 1.2 s, leaving 0.3 s at rest before the
            // return.
            platform::tween::Jump(*t, target, 1.0f, 1, m_Lifetime * 0.8f);
            // The delayed call holds a Ref, not the raw pointer, so a copy gone by then is
            // skipped.
            platform::Ref<platform::GameObject> ref(copy);
            Invoke(m_Lifetime, [ref] {
                if (platform::GameObject* go = ref.Get()) {
                    if (auto* p = go->GetComponent<DynamicPooledObject>()) p->SetForReuse();
                }
            });
        }
        co_await platform::WaitForSeconds(m_Interval);
    }
}
