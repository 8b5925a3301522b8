/*
 * Runs a pooled soul from drop to return. DropFrom takes an object from a pool and hands it to
 * Initialize, which picks the kind, shows its model and starts the rise; OnEnable has to come
 * first, since it hides the models and keeps the soul unhittable until it has grown. Life ends in
 * one of two ways: an arrow goes through OnPassTrough, GetHit and DoBonus, or the rise ends in
 * OnTooFar. Both finish in Depop, which switches the object off.
 */
#include "scoring/Enemy_Soul.h"

#include <array>
#include <string>

#include "Enemies/EnemyRewards.h"
#include "Weapons/IChangeAmmo.h"
#include "core/ExtensionMethods.h"
#include "core/GameplayStatistics.h"
#include "core/StatisticsKeys.h"
#include "core/TextFeedback.h"
#include "platform/data/Enum.h"
#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"
#include "scoring/ScoringLinks.h"
#include "scoring/ScoringManager.h"
#include "scoring/UIUpdater.h"
#include "scoring/Wallet.h"

namespace tween = platform::tween;
using platform::Ease;
using platform::EnumName;
using platform::GameObject;
using platform::Transform;
using platform::Vector3;

namespace {

// Every kind a soul can grant; a table without one of them cannot show or grant it.
constexpr std::array<BonusType, 7> kGrantedKinds = {
    BonusType::sniperArrow, BonusType::explosiveArrow, BonusType::multiArrow, BonusType::phaseArrow,
    BonusType::slowArrow,   BonusType::money,          BonusType::ult,
};

// Changes nothing in the soul; each finding goes to Tolerated, placed at the table entry if the
// data has one, else at the table or the whole node.
void ValidateSoul(Enemy_Soul& soul, const platform::DataNode& node, platform::LoadContext& ctx) {
    const platform::DataNode tab = node.Member("m_SoulTab");
    const platform::DataNode& at = tab.IsMissing() ? node : tab;
    for (size_t i = 0; i < soul.m_SoulTab.size(); ++i) {
        const BonusType kind = soul.m_SoulTab[i].m_bonusType;
        // Entries default to none, so an untouched table of four is reported four times here and
        // seven more times by the loop below.
        if (kind == BonusType::none || kind == BonusType::random) {
            const platform::DataNode entry = tab.IsMissing() ? node : tab[i];
            ctx.Tolerated(entry.IsMissing() ? at : entry,
                          "a soul entry of kind " + EnumName(kind) +
                              " grants no bonus; a random soul may still draw it");
        }
    }
    for (BonusType kind : kGrantedKinds)
        if (!soul.GetBonusSoulData(kind))
            ctx.Tolerated(at, "no entry for bonus kind " + EnumName(kind) +
                                  "; a soul of that kind grants nothing");
}

}  // namespace

void Enemy_Soul::Reflect(platform::Registrar<Enemy_Soul>& r) {
    GATEHOLD_FIELDS(r, m_PopFx, m_TextFeedback, m_SoulTab, m_Ring, m_SoulOnSpawn,
                    m_MoneyMultiplier);
    r.Validate(&ValidateSoul);
}

void Enemy_Soul::Awake() {
    m_Collider = GetComponentInChildren<platform::Collider>(true);
}

platform::Collider* Enemy_Soul::SoulCollider() {
    if (!m_Collider) m_Collider = GetComponentInChildren<platform::Collider>(true);
    return m_Collider.Get();
}

// Undoes the previous use: a model and the ring may still be on from the last kind shown.
void Enemy_Soul::OnEnable() {
    for (BonusSoul& entry : m_SoulTab)
        if (GameObject* model = entry.m_model.Get()) model->SetActive(false);
    if (GameObject* ring = m_Ring.Get()) ring->SetActive(false);
    m_CanBeHit = false;

    Transform* t = transform();
    t->SetLocalScale(platform::math::Zero);
    platform::Ref<Enemy_Soul> self(this);
    tween::Scale(*t, platform::math::One, kGrowTime).OnComplete([self] {
        if (Enemy_Soul* soul = self.Get()) soul->m_CanBeHit = true;
    });
}

// Without this, a rise or growth begun in one use could finish in the next and put the new soul
// away early or open it to arrows too soon.
void Enemy_Soul::OnDisable() {
    tween::KillAll(*transform());
}

void Enemy_Soul::PlacePopFx() const {
    if (!m_PopFx.isValid()) return;
    if (GameObject* fx = m_PopFx.Get()) fx->transform()->SetPosition(transform()->position());
}

void Enemy_Soul::Initialize(int value, Transform* calledBy, BonusType bonusForced) {
    BonusType bonus = bonusForced;
    // With an empty table random stays random; the lookups then find no entry, so the soul shows
    // no model and a hit grants nothing.
    if (bonus == BonusType::random && !m_SoulTab.empty()) {
        // Draws an entry, not a kind: a table of money, money and ult has money at two of its
        // three indices.
        const int pick = Random::Range(0, static_cast<int>(m_SoulTab.size()));
        bonus = m_SoulTab[static_cast<size_t>(pick)].m_bonusType;
    }

    m_CurrentBonus = bonus;
    m_SoulOnSpawn.Play();
    // GetHit switched the collider off if this object was claimed in an earlier use.
    if (platform::Collider* c = SoulCollider()) c->SetEnabled(true);

    ChangeModel(bonus);

    Transform* t = transform();
    if (calledBy) t->SetPositionAndRotation(calledBy->position(), platform::math::Identity());
    // Comes after the move, because the effect is placed at the soul's own position.
    PlacePopFx();

    m_Value = value;

    platform::Ref<Enemy_Soul> self(this);
    // OutQuad rises fast and then slows: from y = 2 the soul is at 39.5 after 7.5 s and at 52
    // after 15 s, when OnTooFar takes it away unclaimed.
    tween::MoveY(*t, t->position().y + kRiseHeight, kRiseTime)
        .SetEase(Ease::OutQuad)
        .OnComplete([self] {
            if (Enemy_Soul* soul = self.Get()) soul->OnTooFar();
        });
}

void Enemy_Soul::OnTooFar() {
    StartCoroutine(Depop(BonusType::none, 0, false));
}

void Enemy_Soul::OnPassTrough(GameObject* launcher, const platform::RaycastHit& /*hit*/,
                              Weapons::Projectile* /*projectile*/) {
    // Still growing in: the arrow passes, nothing is claimed.
    if (!m_CanBeHit) return;
    GameplayStatistics::IncrementValue(StatisticsKeyName(StatisticsKeys::SoulsShot), 1);
    tween::KillAll(*transform());
    GetHit(m_CurrentBonus, launcher);
}

void Enemy_Soul::GetHit(BonusType bonus, GameObject* from) {
    DoBonus(bonus, from);
    // Off at once, so a second arrow in the same physics step no longer meets it.
    if (platform::Collider* c = SoulCollider()) c->SetEnabled(false);
    Transform* t = transform();
    // GetHit can be called without OnPassTrough, so it stops the rise itself; otherwise the end of
    // the rise would call OnTooFar on a soul already claimed.
    tween::KillAll(*t);
    tween::PunchRotation(*t, ExtensionMethods::RandomEulerAngles(90), 0.7f, 10, 1)
        .SetEase(Ease::OutCubic);
    StartCoroutine(Depop(bonus, 0, true));
}

void Enemy_Soul::ShowText(const std::string& text, TextColor color, float yOffset) const {
    if (!m_TextFeedback.isValid()) return;
    GameObject* go = m_TextFeedback.Get();
    if (!go) return;
    if (TextFeedback* feedback = go->GetComponent<TextFeedback>()) {
        feedback->BeginFeedback(text, transform()->position(), color, 3, 1, yOffset);
    } else {
        go->SetActive(false);  // not a floating text: straight back to its pool
    }
}

void Enemy_Soul::DoBonus(BonusType bonus, GameObject* from) {
    const BonusSoul* data = GetBonusSoulData(bonus);
    if (!data) {
        Debug::LogWarning("Soul has no entry for bonus " + EnumName(bonus) + ": nothing granted",
                          this);
        return;
    }
    switch (bonus) {
        case BonusType::ult: {
            const UltChargeLink& ult = UltChargeLink::Current();
            if (ult.AddUltCharge) {
                // The charge is added before the display is looked up, so a scene without a score
                // manager or board still gets it.
                if (std::optional<float> charge = ult.AddUltCharge(data->m_UltGain)) {
                    ScoringManager* scoring = ScoringManager::Instance();
                    if (UIUpdater* ui = scoring ? scoring->m_UI.Get() : nullptr) {
                        std::optional<std::string_view> phrase;
                        if (ult.SpecialMessage) phrase = ult.SpecialMessage();
                        ui->UpdateUlt(*charge, phrase);
                    }
                }
            }
            ShowText("+" + platform::format::General(data->m_UltGain) + "% ULT", TextColor::Blue,
                     3.5f);
            break;
        }
        case BonusType::money: {
            // With the default multiplier of 10 and an m_MoneyGain of 25, a value of 2 pays 20, a
            // value of 4 comes to 40 and is cut to 25, and a negative value pays 0.
            const int amount = platform::math::Clamp(
                platform::math::RoundToInt(m_MoneyMultiplier * m_Value), 0, data->m_MoneyGain);
            Wallet::AddMoney(static_cast<float>(amount));
            ShowText("+" + std::to_string(amount), TextColor::Blue, 3.5f);
            break;
        }
        default: {
            // The weapon is told the kind alone; m_NbArrow goes no further than the text. Without
            // a launcher, or with one that lacks IChangeAmmo, the text still shows.
            if (from)
                if (auto* ammo = from->GetComponent<Weapons::IChangeAmmo>())
                    ammo->OnChangeAmmo(bonus);
            ShowText("X" + std::to_string(data->m_NbArrow) + " " + data->m_ArrowName,
                     data->m_TextColor, 0);
            break;
        }
    }
}

void Enemy_Soul::ChangeModel(BonusType bonus) {
    const BonusSoul* data = GetBonusSoulData(bonus);
    if (!data) return;
    if (GameObject* model = data->m_model.Get()) model->SetActive(true);
    if (data->m_NbArrow > 0)
        if (GameObject* ring = m_Ring.Get()) ring->SetActive(true);
}

// The pointer leads into m_SoulTab, so it must not be kept across a change to the table's size.
const BonusSoul* Enemy_Soul::GetBonusSoulData(BonusType bonus) const {
    for (const BonusSoul& entry : m_SoulTab)
        if (entry.m_bonusType == bonus) return &entry;
    return nullptr;
}

// The sound starts before the wait. Switching the object off comes last, as that hands it back to
// its pool, where another drop may take it.
platform::Routine Enemy_Soul::Depop(BonusType bonus, float wait, bool playSound) {
    if (playSound)
        if (const BonusSoul* data = GetBonusSoulData(bonus)) data->m_SoundOnPop.Play();
    co_await platform::WaitForSeconds(wait);
    PlacePopFx();
    gameObject()->SetActive(false);
}

void Enemy_Soul::DropFrom(const PooledObject& pool, int value, Transform* source, BonusType bonus) {
    if (!pool.isValid()) return;
    GameObject* go = pool.Get();
    if (!go) return;
    if (Enemy_Soul* soul = go->GetComponent<Enemy_Soul>()) {
        soul->Initialize(value, source, bonus);
    } else {
        Debug::LogWarning("Pool " + pool.ID + " gave " + go->name + ", which is no soul", go);
        go->SetActive(false);
    }
}
