// Wallet: the money the player earns and spends during one level. It starts empty with every
// level scene and is never saved. The static operations act on the scene's wallet; without one,
// money is neither added nor spendable and the amount reads 0.
#pragma once

#include "core/Singleton.h"
#include "platform/object/Object.h"

class UIUpdater;

class Wallet : public Singleton<Wallet> {
  public:
    static void Reflect(platform::Registrar<Wallet>& r);
    float p_Money = 0;
    // The HUD registers itself here; empty until it does, and changes then go unshown.
    platform::Ref<UIUpdater> m_UI;

    // Reads and writes the amount without refreshing the display.
    float& m_MoneyAmount() { return p_Money; }

    // Amounts <= 0 change nothing and refresh nothing.
    static void AddMoney(float _addedMoney);
    // A zero or negative amount is always affordable.
    static bool CanSpend(float _amountToSpend);
    static bool SpendMoney(float _amountToSpend);
    static float GetMoneyAmount();

    // Debugging tools; amounts <= 0 are ignored, so the setter cannot empty the wallet.
    void AddMoneyDebug(float _addedMoney);
    void SetMoneyDebug(float _setMoney);

  private:
    // Shows the amount and tells the level's listeners how it changed.
    void Refresh(float change);
};
