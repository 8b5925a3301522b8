/*
 * Checks the wallet's money rules together with the counter that shows the amount. The static
 * calls on Wallet act on the wallet the test has made, and a change reaches the counter text
 * through the HUD once that is registered as the wallet's m_UI. Tests therefore choose when to
 * call MakeWallet and MakeHud: leaving one out, or making it late, is itself the case. Frame and
 * RunFor advance time, which the punch on the counter needs.
 */
#include <functional>

#include "ScoringWorld.h"

using namespace platform;

namespace {

class WalletTest : public gatehold::test::ScoringWorld {};

struct MoneyCase {
    const char* name;
    float held;
    std::function<bool()> op;  // answers the operation's own answer (true for void ones)
    bool answer;
    float after;
    const char* shown;  // the counter afterwards; "-" means never refreshed
};

TEST_F(WalletTest, OperationsChangeTheAmountAndRefreshTheCounterOnlyWhenTheyTakePlace) {
    const MoneyCase cases[] = {
        {"the whole amount is affordable", 100, [] { return Wallet::CanSpend(100); }, true, 100,
         "-"},
        {"spending all of it", 100, [] { return Wallet::SpendMoney(100); }, true, 0, "0"},
        {"spending more than held", 100, [] { return Wallet::SpendMoney(150); }, false, 100, "-"},
        {"a zero payment", 100, [] { return Wallet::AddMoney(0), true; }, true, 100, "-"},
        {"a negative payment", 100, [] { return Wallet::AddMoney(-5), true; }, true, 100, "-"},
        {"a fractional reward", 100, [] { return Wallet::AddMoney(12.5f), true; }, true, 112.5f,
         "112.5"},
        // Only bad price data spends a negative amount; it pays in.
        {"a negative price", 100, [] { return Wallet::SpendMoney(-5); }, true, 105, "105"},
        {"the debug setter cannot empty it", 100,
         [] { return Wallet::Instance()->SetMoneyDebug(0), true; }, true, 100, "-"},
        {"the debug setter", 100, [] { return Wallet::Instance()->SetMoneyDebug(40), true; }, true,
         40, "40"},
        {"the debug payment", 0, [] { return Wallet::Instance()->AddMoneyDebug(3), true; }, true, 3,
         "3"},
    };
    Wallet* wallet = MakeWallet();
    MakeHud();
    Frame();
    // The display must be registered before the table runs, or no case could refresh the counter.
    ASSERT_EQ(wallet->m_UI.Get(), hud);
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.name);
        wallet->m_MoneyAmount() = c.held;  // no refresh
        // The dash is a marker no amount prints as, so finding it afterwards shows that the
        // operation left the text alone.
        moneyText->SetText("-");
        EXPECT_EQ(c.op(), c.answer);
        EXPECT_EQ(Wallet::GetMoneyAmount(), c.after);
        EXPECT_EQ(moneyText->text, c.shown);
        RunFor(0.5f);  // lets any punch end
    }
}

TEST_F(WalletTest, WithoutADisplayTheAmountStillChangesAndShowsAtTheNextRefresh) {
    Wallet* wallet = MakeWallet();
    Wallet::AddMoney(30);
    EXPECT_TRUE(Wallet::SpendMoney(10));
    EXPECT_EQ(Wallet::GetMoneyAmount(), 20);
    MakeHud();
    EXPECT_EQ(wallet->m_UI.Get(), hud) << "the display registers as it becomes active";
    // The counter shows the wallet's total, not the changes the display has seen: 30 - 10 + 5
    // reads 25 at this first refresh.
    Wallet::AddMoney(5);
    EXPECT_EQ(moneyText->text, "25");
}

TEST_F(WalletTest, WithoutAWalletMoneyIsNeitherAddedNorSpendable) {
    Wallet::AddMoney(50);
    EXPECT_EQ(Wallet::GetMoneyAmount(), 0);
    // Even a price of 0 is refused although the amount reads 0, so a missing wallet fails
    // outright.
    EXPECT_FALSE(Wallet::CanSpend(0));
    EXPECT_FALSE(Wallet::SpendMoney(0));
}

TEST_F(WalletTest, EachChangePunchesTheCounterAndARunningPunchIsCompletedFirst) {
    MakeWallet();
    MakeHud();
    Frame();
    Wallet::AddMoney(10);
    RunFor(0.22f);
    EXPECT_NEAR(moneyRect->localScale().x, 1.5f, 0.03f);
    RunFor(0.2f);
    EXPECT_NEAR(moneyRect->localScale().x, 1.0f, 1e-5f);
    Wallet::AddMoney(10);
    RunFor(0.1f);
    Wallet::AddMoney(10);  // mid-punch: the first one jumps to its end before the next starts
    EXPECT_NEAR(moneyRect->localScale().x, 1.0f, 1e-5f);
    // The same 0.22 s as above, now counted from the third payment, finds the scale near 1.5
    // again.
    RunFor(0.22f);
    EXPECT_NEAR(moneyRect->localScale().x, 1.5f, 0.03f);
    EXPECT_EQ(moneyText->text, "30");
}

}  // namespace
