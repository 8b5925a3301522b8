/*
 * Shows the combo, money and ultimate charge it is told about and stores no game values of its
 * own, only running tweens. Registering hands this display to the scoring manager and the wallet,
 * and Update repeats that while either lacks one. Values then arrive through the UpdateCombo,
 * UpdateMoney and UpdateUlt calls, which skip widgets that are not set.
 */
#include "scoring/UIUpdater.h"

#include <charconv>

#include "platform/data/Reflect.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/tween/Tweens.h"
#include "scoring/ScoringManager.h"
#include "scoring/Wallet.h"

namespace tween = platform::tween;
using platform::Color;

void UIUpdater::Reflect(platform::Registrar<UIUpdater>& r) {
    GATEHOLD_FIELDS(r, m_Canvas, DrawUI, m_ScoreCombo, m_ComboLoadBar, m_MoneyCounter,
                    m_MoneyScalingTRS, UI_Img, bolt, BGs);
    r.Method("EnableUI", &UIUpdater::EnableUI);
    r.Method("RefreshUltUI", &UIUpdater::RefreshUltUI);
}

void UIUpdater::Start() {
    ResetDisplay();
    if (!DrawUI)
        if (platform::Canvas* c = m_Canvas.Get()) c->SetEnabled(false);
}

void UIUpdater::OnEnable() {
    ResetDisplay();
    if (!DrawUI)
        if (platform::Canvas* c = m_Canvas.Get()) c->SetEnabled(false);
    // Each pass moves one background ahead of its siblings, so those under one parent end in
    // reverse list order: A, B leaves B first, then A.
    for (const auto& bg : BGs)
        if (platform::Transform* t = bg.Get()) t->SetAsFirstSibling();
}

void UIUpdater::EnableUI() {
    ResetDisplay();
    if (platform::Canvas* c = m_Canvas.Get()) c->SetEnabled(true);
}

void UIUpdater::Update() {
    // A level loaded after the rig brings managers that have not met the display yet.
    ScoringManager* scoring = ScoringManager::Instance();
    Wallet* wallet = Wallet::Instance();
    if ((scoring && !scoring->m_UI) || (wallet && !wallet->m_UI)) Register();
}

void UIUpdater::Register() {
    if (ScoringManager* s = ScoringManager::Instance()) s->m_UI = this;
    if (Wallet* w = Wallet::Instance()) w->m_UI = this;
}

// Only the combo is cleared; the money counter and the charge bars keep what they show.
void UIUpdater::ResetDisplay() {
    Register();
    UpdateCombo(1, 0, false);
}

// Grows to s in 0.22 s and returns in 0.15 s, 0.37 s in all. It ends at an absolute scale of 1, so
// the rect is expected to rest there. Callers keep the sequence to finish it early.
platform::Sequence UIUpdater::PunchScale(platform::Transform& rect, float s) {
    platform::Sequence seq = tween::NewSequence();
    seq.Append(tween::Scale(rect, s, 0.22f));
    seq.Append(tween::Scale(rect, 1.0f, 0.15f));
    seq.SetTarget(&rect);
    return seq;
}

void UIUpdater::UpdateCombo(int _newCombo, float _fillValue, bool _punch) {
    if (platform::Text* text = m_ScoreCombo.Get()) {
        if (_newCombo == 1) {
            if (!text->text.empty()) text->text.clear();
        } else {
            // Called every frame while the combo drains: the text is rewritten only when the
            // multiplier changed.
            char buf[16] = {'x'};
            // The longest int, -2147483648, takes 11 characters, 12 with the x, so the 16 bytes
            // suffice and to_chars needs no error check.
            const auto end = std::to_chars(buf + 1, buf + sizeof buf, _newCombo).ptr;
            const std::string_view shown(buf, static_cast<size_t>(end - buf));
            if (text->text != shown) text->text.assign(shown);
            m_ComboSqce.Complete();
            m_ComboSqce.Kill();
            if (_punch) m_ComboSqce = PunchScale(*text->transform(), 2.0f);
        }
    }
    if (platform::Image* bar = m_ComboLoadBar.Get()) bar->SetFillAmount(_fillValue);
}

void UIUpdater::UpdateMoney(float _newAmount) {
    if (platform::Text* text = m_MoneyCounter.Get())
        text->SetText(platform::format::General(_newAmount));
    // Completed before the kill so that the scale lands on 1; a punch killed half-way would leave
    // the counter enlarged until another one ended.
    m_MoneySqce.Complete();
    m_MoneySqce.Kill();
    if (platform::Transform* rect = m_MoneyScalingTRS.Get()) m_MoneySqce = PunchScale(*rect, 1.5f);
}

void UIUpdater::UpdateScore(float) {}

void UIUpdater::UpdateUlt(float charge, std::optional<std::string_view> phrase) {
    if (phrase) return;
    const float target = charge / 100.0f;
    m_FillTweens.resize(UI_Img.size());
    for (size_t i = 0; i < UI_Img.size(); ++i) {
        m_FillTweens[i].Kill();
        platform::Image* bar = UI_Img[i].Get();
        if (!bar) continue;
        const float from = bar->fillAmount();
        // Rises are quick, falls slow: from 0.3 to a charge of 50 (target 0.5) takes 0.2 s, from 1
        // to 0 takes 0.8 s.
        const float duration = target > from ? 0.2f : 0.8f;
        platform::Ref<platform::Image> ref(bar);
        m_FillTweens[i] =
            tween::Virtual(from, target, duration,
                           [ref](float v) {
                               if (platform::Image* img = ref.Get()) {
                                   img->SetFillAmount(v);
                                   img->color = platform::math::Lerp(Color{0, 0, 0, 1},
                                                                     Color{0.6f, 0.6f, 0.6f, 1}, v);
                               }
                           })
                .SetTarget(bar)
                // The tween dies with its bar, so the bar is there whenever this runs; two
                // words fit a std::function's own storage (a kill allocates nothing).
                .OnComplete([bar, target] { bar->SetFillAmount(target); });
    }
    // The exact comparison works because UltManager clamps a full charge to precisely 100; at 99.9
    // the marker stays hidden.
    if (platform::GameObject* b = bolt.Get()) b->SetActive(charge == 100.0f);
}

void UIUpdater::RefreshUltUI() {
    UpdateUlt(100, std::nullopt);
}
