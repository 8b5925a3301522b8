/*
 * Pours the stored credits into a fill level and, once the price is reached, draws a locked skin
 * and presents it. A press runs from OnButtonPress to Fill, which settles and saves the amounts
 * before the liquid starts to move. The end of that move either frees the machine or starts
 * OnGetNewItem. While _animationPlaying is set, presses are refused. The liquid and the two
 * counters only display amounts that are already decided.
 */
#include "hub/LootMachine.h"

#include <utility>

#include "core/Constant.h"
#include "core/SaveSystem.h"
#include "hub/SkinSelector.h"
#include "platform/anim/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/xr/XrInput.h"

using namespace platform;

void LootMachine::Reflect(platform::Registrar<LootMachine>& r) {
    GATEHOLD_FIELDS(r, m_MaxFillLevel, m_FillSpeed, m_VoidLiquidMesh, m_LiquidMinAndMaxPos,
                    m_MoneyText, m_FillText, m_MeshRenderer, m_OnObtainItemFX, m_OnObtainShowcaseFX,
                    m_Cotillons, m_skinData, m_SkinSelectors, m_Animator, m_SmashButtonClickSound,
                    m_ButtonNope, m_VoidUp, m_Jackpot, m_Unlock, m_NewSkin, m_Shiny);
    r.Method("OnButtonPress", &LootMachine::OnButtonPress);
    r.Method("DebugFill", &LootMachine::DebugFill);
    r.Validate([](LootMachine& m, const DataNode& node, LoadContext& ctx) {
        // Written as a negation so that a NaN price is reported as well as zero and negative ones.
        if (!(m.m_MaxFillLevel > 0))
            ctx.Tolerated(
                node.Member("m_MaxFillLevel").IsMissing() ? node : node.Member("m_MaxFillLevel"),
                "the machine's price \"m_MaxFillLevel\" must be above 0");
        if (m.m_FillSpeed < 0)
            ctx.Tolerated(node.Member("m_FillSpeed"), "a fill cannot take negative time");
    });
}

namespace {
Store* CurrentStore() {
    return Store::Current();
}
int Rounded(float v) {
    return math::RoundToInt(v);
}
}  // namespace

void LootMachine::Awake() {
    ShowEffects(false);
    m_CurrentFillLevel = 0;
    Init();
}

void LootMachine::Update() {
    if (xr::XrInput::Get().DebugAction(kFillAction)) DebugFill();
}

// Without a store, or without a key in it, the matching amount keeps the value it had, which is 0
// for a new player. The displays are set at once here, so nothing counts up when the scene opens.
void LootMachine::Init() {
    if (const Store* store = CurrentStore()) {
        if (store->HasKey(Constant::PLAYERPREFKEY_CREDITS))
            m_AvailableScore = static_cast<float>(store->GetInt(Constant::PLAYERPREFKEY_CREDITS));
        if (store->HasKey(Constant::PLAYERPREFKEY_LOOTCREDITS)) {
            m_CurrentFillLevel =
                static_cast<float>(store->GetInt(Constant::PLAYERPREFKEY_LOOTCREDITS));
            if (Transform* liquid = m_VoidLiquidMesh.Get()) {
                Vector3 p = liquid->localPosition();
                p.y = LiquidHeight(m_CurrentFillLevel);
                liquid->SetLocalPosition(p);
            }
        }
    }
    UpdateFillUI(0, m_CurrentFillLevel, true);
    UpdateMoneyUI(0, m_AvailableScore, true);
}

// Maps a fill linearly onto the two local heights. With a price of 200 and heights 0.1 and 0.5, a
// fill of 50 gives t = 0.25 and a height of 0.2. A price of 0 gives the empty height instead of a
// division by zero.
float LootMachine::LiquidHeight(float fill) const {
    const float t = m_MaxFillLevel > 0 ? fill / m_MaxFillLevel : 0;
    return math::Lerp(m_LiquidMinAndMaxPos.x, m_LiquidMinAndMaxPos.y, t);
}

void LootMachine::ShowEffects(bool shown) const {
    for (const Ref<GameObject>& fx : {m_OnObtainItemFX, m_OnObtainShowcaseFX, m_Cotillons})
        if (GameObject* go = fx.Get()) go->SetActive(shown);
}

void LootMachine::Save() const {
    SaveSystem::ApplyChanges();
}

void LootMachine::UpdateMoneyUI(float from, float to, bool instant) {
    Ref<Text> text = m_MoneyText;
    if (!text) return;
    // The tween may outlive the text, so the lambda holds a Ref and looks the text up again on
    // each step.
    auto show = [text](float v) {
        if (Text* t = text.Get()) t->SetText(std::to_string(Rounded(v)) + " $");
    };
    if (instant) {
        show(to);
        return;
    }
    tween::Virtual(from, to, kCounterTime, show).SetEase(Ease::OutCirc).SetTarget(this);
}

void LootMachine::UpdateFillUI(float from, float to, bool instant) {
    Ref<Text> text = m_FillText;
    if (!text) return;
    const std::string price = " / " + format::General(m_MaxFillLevel) + " $";
    auto show = [text, price](float v) {
        if (Text* t = text.Get()) t->SetText(std::to_string(Rounded(v)) + price);
    };
    if (instant) {
        show(to);
        return;
    }
    tween::Virtual(from, to, kCounterTime, show).SetEase(Ease::OutCirc).SetTarget(this);
}

bool LootMachine::OnButtonPress() {
    // A full machine accepts a press without credits: Fill then needs 0 more and goes on to the
    // draw.
    const bool full = m_CurrentFillLevel >= m_MaxFillLevel;
    if (_animationPlaying || (m_AvailableScore <= 0 && !full)) {
        if (m_ButtonNope.IsValid()) m_ButtonNope.Play();
        return false;
    }
    if (m_SmashButtonClickSound.IsValid()) m_SmashButtonClickSound.Play();
    Fill();
    return true;
}

float LootMachine::MoveFraction(float elapsed, float duration) {
    return duration > 0 ? math::Clamp01(elapsed / duration) : 1.0f;
}

void LootMachine::MoveLiquid(float fill, float seconds, bool logTimer, std::function<void()> done) {
    m_VoidUp.PlayAt(transform()->position(), 0, 1, 1);
    // Elapsed time starts from 0 with each move, so a value left from a longer earlier move would
    // hold back the beeps of this one.
    m_LastBeep = 0;
    Ref<LootMachine> self(this);
    auto beep = [self, seconds, logTimer](float elapsed) {
        LootMachine* m = self.Get();
        if (!m) return;
        if (logTimer) Debug::Log(format::General(elapsed), m);
        // Updates come at uneven times, so a beep sounds on the first one at least kBeepInterval
        // after the last beep.
        if (elapsed - m->m_LastBeep < kBeepInterval) return;
        m->m_LastBeep = elapsed;
        // The pitch climbs from 1 towards 1.25 along the move: in a 4 s move, a beep at 2 s plays
        // at 1.125.
        m->m_VoidUp.PlayAt(m->transform()->position(), 0, 1,
                           1 + 0.25f * MoveFraction(elapsed, seconds));
        Debug::Log("Play soudn void Up ", m);
    };
    Debug::Log("Play soudn void Up ", this);
    Transform* liquid = m_VoidLiquidMesh.Get();
    // Without a liquid to move the fill takes its time all the same.
    Tween move = liquid ? tween::LocalMoveY(*liquid, LiquidHeight(fill), seconds)
                        : tween::Virtual(0, 1, seconds, [](float) {}).SetTarget(this);
    move.OnUpdate([move, beep] { beep(move.Elapsed()); }).OnComplete(std::move(done));
}

// Takes either what the price still lacks or all the credits, whichever is less. With a price of
// 100 and a fill of 30, 70 are needed: 90 credits leave 20 and fill the machine, while 50 credits
// leave 0 and bring the fill to 80.
void LootMachine::Fill() {
    const float c = m_AvailableScore;
    const float f = m_CurrentFillLevel;
    const float price = m_MaxFillLevel;
    const float needed = price - f;
    _animationPlaying = true;
    // The charge animation needs credits to pour, so a full machine pressed with none skips it.
    if (Animator* animator = m_Animator.Get(); animator && c > 0) animator->SetTrigger("Charge");
    Store* store = CurrentStore();
    Ref<LootMachine> self(this);
    if (c >= needed) {
        // The amounts are final here, before the move. If the run ends during the animation, the
        // stored level is already the full price and the next press can draw.
        m_CurrentFillLevel = price;
        m_AvailableScore = c - needed;
        if (store) {
            store->SetInt(Constant::PLAYERPREFKEY_CREDITS, Rounded(c - needed));
            store->SetInt(Constant::PLAYERPREFKEY_LOOTCREDITS, Rounded(price));
        }
        Save();
        // The time is proportional to the part poured: 70 of 100 at an m_FillSpeed of 5 takes 3.5
        // s.
        const float seconds = price > 0 ? needed / price * m_FillSpeed : 0;
        MoveLiquid(price, seconds, true, [self] {
            LootMachine* m = self.Get();
            if (!m) return;
            m->_animationPlaying = false;
            m->m_Jackpot.Play();
            // With no skin left to draw, the level stays at the price, because only OnGetNewItem
            // empties it.
            if (std::optional<LootElement> item = m->GetRandomSkin())
                m->StartCoroutine(m->OnGetNewItem(std::move(*item)));
            else if (Text* money = m->m_MoneyText.Get())
                money->SetText("All Skins Unlocked !");
        });
    } else {
        // This branch has c below price - f, so the new level stays under the price and no draw
        // follows.
        m_CurrentFillLevel = f + c;
        m_AvailableScore = 0;
        if (store) {
            store->SetInt(Constant::PLAYERPREFKEY_CREDITS, 0);
            store->SetInt(Constant::PLAYERPREFKEY_LOOTCREDITS, Rounded(f + c));
        }
        Save();
        const float seconds = price > 0 ? c / price * m_FillSpeed : 0;
        MoveLiquid(f + c, seconds, false, [self] {
            if (LootMachine* m = self.Get()) m->_animationPlaying = false;
        });
    }
    // The members already hold the new amounts, so the counters start from the copies c and f
    // taken at the top.
    UpdateMoneyUI(c, m_AvailableScore, false);
    UpdateFillUI(f, m_CurrentFillLevel, false);
}

// Collects each texture that the lists mark as locked and the store has not set to 1, then draws
// one. A model with five such textures is five times as likely to come up as a model with one.
// Returns nothing when no candidate is left.
std::optional<LootElement> LootMachine::GetRandomSkin() const {
    std::vector<LootElement> candidates;
    const Store* store = CurrentStore();
    for (const RecordRef<SkinList>& ref : m_skinData) {
        const SkinList* list = ref.get();
        if (!list) continue;
        for (const ModelElement& model : list->m_Models)
            for (int k = 0; k < static_cast<int>(model.modelSkins.size()); ++k) {
                const UnlockableTexture& t = model.modelSkins[static_cast<size_t>(k)];
                // A texture not locked in the data is no prize, whatever the store says.
                if (!t.isLock) continue;
                std::string key = list->UnlockKey(model, k);
                if (store && store->GetInt(key) == 1) continue;
                candidates.push_back({model.meshModel, std::move(key), t.texture});
            }
    }
    if (candidates.empty()) return std::nullopt;
    const int n = static_cast<int>(candidates.size());
    // A shuffle in which place i takes one of the candidates from i to n - 1. With three
    // candidates, each has one chance in three of reaching the front.
    for (int i = 0; i < n; ++i)
        std::swap(candidates[static_cast<size_t>(i)],
                  candidates[static_cast<size_t>(Random::Range(i, n))]);
    return candidates.front();
}

void LootMachine::ShowNewItem(const std::optional<LootElement>& _newItem) {
    if (!_newItem) {
        Debug::LogError("Nothing to unlock ! ", this);
        return;
    }
    Debug::Log("New Item Unlock : " + _newItem->prefName + " !", this);
    if (MeshRenderer* showcase = m_MeshRenderer.Get()) {
        showcase->sharedMesh = _newItem->mesh;
        if (Material* material = showcase->material())
            material->SetTexture("_MainTex", _newItem->texture);
    }
    // This 1 is what GetRandomSkin looks for, so the same texture is not drawn again. It is
    // written even when there is no showcase to display the item.
    if (Store* store = CurrentStore()) store->SetInt(_newItem->prefName, 1);
    Save();
}

// The item is taken by value so that it lives in the coroutine itself and stays valid across the
// waits, after the caller's copy is gone.
Routine LootMachine::OnGetNewItem(LootElement _item) {
    if (Animator* animator = m_Animator.Get()) animator->SetTrigger("Loot");
    m_Unlock.Play();
    _animationPlaying = true;
    // The counter starts from the old level, so this must come before the level is cleared.
    UpdateFillUI(m_CurrentFillLevel, 0, false);
    m_CurrentFillLevel = 0;
    Store* store = CurrentStore();
    if (store) store->SetFloat(Constant::PLAYERPREFKEY_FILL, m_MaxFillLevel);
    ShowEffects(true);
    if (Transform* liquid = m_VoidLiquidMesh.Get())
        tween::LocalMoveY(*liquid, m_LiquidMinAndMaxPos.x, kEmptyTime).SetEase(Ease::OutCubic);
    ShowNewItem(_item);
    Transform* showcase = m_MeshRenderer ? m_MeshRenderer->transform() : nullptr;
    if (showcase) tween::Scale(*showcase, 1.0f, kShowcaseTime).SetEase(Ease::InOutBounce);
    // Cleared only after ShowNewItem has saved the unlock, so a stop between the two saves cannot
    // take the fill without giving the skin.
    if (store) store->SetInt(Constant::PLAYERPREFKEY_LOOTCREDITS, 0);
    Save();
    // The waits place the new-skin sound at 0.5 s, the shiny sound at 1 s and the end of the
    // presentation at 4 s.
    co_await WaitForSeconds(0.5f);
    m_NewSkin.Play();
    co_await WaitForSeconds(0.5f);
    m_Shiny.Play();
    co_await WaitForSeconds(3);
    // The selectors refresh once the unlock is in the store, and before the machine takes presses
    // again.
    for (const Ref<SkinSelector>& s : m_SkinSelectors)
        if (SkinSelector* selector = s.Get()) selector->RefreshModelList();
    ShowEffects(false);
    _animationPlaying = false;
    // The showcase pointer dates from before the waits, so m_MeshRenderer is tested again in case
    // the object has gone since.
    if (showcase && m_MeshRenderer)
        tween::Scale(*showcase, 0.0f, kShowcaseTime).SetEase(Ease::InOutBounce);
}
