/*
 * Keeps the level's money and passes each accepted change through Refresh, which updates the
 * display if there is one and raises the event in either case.
 */
#include "scoring/Wallet.h"

#include "core/GameEvents.h"
#include "platform/data/Reflect.h"
#include "scoring/UIUpdater.h"

void Wallet::Reflect(platform::Registrar<Wallet>& r) {
    r.Method("AddMoneyDebug", &Wallet::AddMoneyDebug);
    r.Method("SetMoneyDebug", &Wallet::SetMoneyDebug);
}

void Wallet::AddMoney(float _addedMoney) {
    if (Wallet* w = Instance()) w->AddMoneyDebug(_addedMoney);
}

bool Wallet::CanSpend(float _amountToSpend) {
    const Wallet* w = Instance();
    return w && _amountToSpend <= w->p_Money;
}

bool Wallet::SpendMoney(float _amountToSpend) {
    // The check also proves that a wallet exists, so the pointer below needs no test. Spending the
    // exact balance is allowed: 100 of 100 leaves 0.
    if (!CanSpend(_amountToSpend)) return false;
    Wallet* w = Instance();
    w->p_Money -= _amountToSpend;
    w->Refresh(-_amountToSpend);
    return true;
}

float Wallet::GetMoneyAmount() {
    const Wallet* w = Instance();
    return w ? w->p_Money : 0.0f;
}

void Wallet::AddMoneyDebug(float _addedMoney) {
    // Written as a negation so that NaN is refused as well.
    if (!(_addedMoney > 0)) return;
    p_Money += _addedMoney;
    Refresh(_addedMoney);
}

void Wallet::SetMoneyDebug(float _setMoney) {
    if (!(_setMoney > 0)) return;
    const float before = p_Money;
    p_Money = _setMoney;
    // Listeners get the difference, not the new amount: setting 50 over 80 reports -30.
    Refresh(_setMoney - before);
}

void Wallet::Refresh(float change) {
    if (UIUpdater* ui = m_UI.Get()) ui->UpdateMoney(p_Money);
    GameEvents::MoneyChanged(p_Money, change);
}
