/*
 * Drives the purchase manager against a fake store and checks its return codes, its progress lines
 * and the donations it counts. Initialize must come first: it asks the store to start and sets the
 * callback that receives the progress lines. PurchaseTipJar then returns a code when no purchase
 * could be started, or nothing when one was. What became of the purchase arrives separately, as an
 * answer that the fake can hold back until Deliver.
 */
#include <gtest/gtest.h>

#include "persistence/GameSettings.h"
#include "platform/MemoryPreferences.h"
#include "platform/OfflinePurchases.h"
#include "services/IAPManager.h"
#include "support/FakePurchases.h"

namespace {

using Setting = GameSettings::Setting;
using Strings = std::vector<std::string>;

struct IAPManagerTest : ::testing::Test {
    MemoryPreferences preferences;
    // Built on preferences, which therefore has to be declared first.
    GameSettings settings{preferences};
    FakePurchases store;
    Strings log;
    // The callback writes into this fixture's log, so it may be used only while the fixture lives.
    IAPManager::DebugCallback Sink() {
        return [this](const std::string& text) { log.push_back(text); };
    }
};

TEST_F(IAPManagerTest, APurchaseBeforeTheStoreAnsweredOrAfterItFailedReturnsACode) {
    IAPManager iap(store, settings);
    // Leaves no line in the log compared below, since no callback has been given yet.
    EXPECT_EQ(iap.PurchaseTipJar(), "E00");
    store.initializeSucceeds = false;
    iap.Initialize(Sink());
    // After a failed start the store's own message takes the place of E00.
    EXPECT_EQ(iap.PurchaseTipJar(), "fake store unavailable");
    EXPECT_TRUE(store.purchases.empty());
    EXPECT_EQ(log, (Strings{"Initialising IAP...", "IAP init error fake store unavailable",
                            "Attempting IAP purchase", "Attempt fail: Not initialised"}));

    // While it is not initialised every call asks again; a later success clears the failure.
    store.initializeSucceeds = true;
    iap.Initialize(Sink());
    EXPECT_EQ(store.initializeRequests, 2);
    EXPECT_TRUE(iap.IsTipJarAvailable());
    // No code means that the purchase was started, not that it has been paid.
    EXPECT_EQ(iap.PurchaseTipJar(), std::nullopt);
}

TEST_F(IAPManagerTest, ALateStoreAnswerReturnsE00UntilItArrives) {
    // The fake now keeps its answers until Deliver is called.
    store.deferAnswers = true;
    IAPManager iap(store, settings);
    iap.Initialize(Sink());
    EXPECT_FALSE(iap.IsInitialized());
    EXPECT_EQ(iap.PurchaseTipJar(), "E00");
    // A second start while the first is unanswered asks again; the answers reach the latest
    // callback.
    Strings second;
    iap.Initialize([&second](const std::string& text) { second.push_back(text); });
    store.Deliver();
    EXPECT_TRUE(iap.IsInitialized());
    // Both requests were still open, yet the lines go to the second callback.
    EXPECT_EQ(second.back(), "IAP initialised!");

    // The purchase itself answers late too: nothing is counted until it does.
    EXPECT_EQ(iap.PurchaseTipJar(), std::nullopt);
    EXPECT_EQ(settings.GetValueInt(Setting::Donations), 0);
    store.Deliver();
    EXPECT_EQ(settings.GetValueInt(Setting::Donations), 1);
    EXPECT_EQ(second.back(), "IAP success");
}

TEST_F(IAPManagerTest, TheProductMustBeInTheCatalogueAndBuyable) {
    struct Case {
        const char* name;
        std::optional<bool> buyable;  // none: not in the catalogue
        std::optional<std::string> code;
        const char* lastLine;
    };
    const Case cases[] = {
        {"buyable", true, std::nullopt, "Attempt successful"},
        {"not buyable", false, "E01", "Attempt fail: No product"},
        {"unknown", std::nullopt, "E02", "Attempt fail: No product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePurchases shop;
        // With the answers held back, the last line logged is that of the attempt itself; an
        // immediate answer would add "IAP success" after it.
        shop.deferAnswers = true;
        if (c.buyable)
            shop.products[IAPManager::kTipJarId] = *c.buyable;
        else
            shop.products["some_other_product"] = true;
        IAPManager iap(shop, settings);
        // The log is shared by all rows, while each has a shop of its own.
        log.clear();
        iap.Initialize(Sink());
        shop.Deliver();
        ASSERT_TRUE(iap.IsInitialized());
        EXPECT_EQ(iap.IsTipJarAvailable(), !c.code.has_value());
        EXPECT_EQ(iap.PurchaseTipJar(), c.code);
        EXPECT_EQ(log.back(), c.lastLine);
        // A refused product must not reach the store at all.
        EXPECT_EQ(shop.purchases.size(), c.code ? 0u : 1u);
    }
}

TEST_F(IAPManagerTest, ACompletedPurchaseCountsADonationAndTellsTheListeners) {
    IAPManager iap(store, settings);
    iap.Initialize(Sink());
    ASSERT_TRUE(iap.IsInitialized());
    EXPECT_EQ(store.product, IAPManager::kTipJarId);
    int told = 0;
    // The id is the only handle for taking the listener off again.
    IAPManager::ListenerId id = iap.AddPurchaseListener([&] { ++told; });
    EXPECT_EQ(iap.PurchaseTipJar(), std::nullopt);
    EXPECT_EQ(settings.GetValueInt(Setting::Donations), 1);
    EXPECT_EQ(told, 1);
    iap.RemovePurchaseListener(id);
    iap.PurchaseTipJar();
    EXPECT_EQ(settings.GetValueInt(Setting::Donations), 2);
    // The second purchase was counted, but the removed listener did not hear of it.
    EXPECT_EQ(told, 1);
    // Once the store has started, a later call only replaces the progress callback.
    iap.Initialize(nullptr);
    // No second request, even though Initialize was called again with an empty callback.
    EXPECT_EQ(store.initializeRequests, 1);
    EXPECT_EQ(log.back(), "IAP success");
}

TEST_F(IAPManagerTest, AFailedPurchaseIsOnlyLogged) {
    store.purchaseSucceeds = false;
    IAPManager iap(store, settings);
    iap.Initialize(Sink());
    // The store's refusal comes as an answer, so the call itself returns no code.
    EXPECT_EQ(iap.PurchaseTipJar(), std::nullopt);
    EXPECT_EQ(log.back(), "IAP fail fake purchase failed");
    EXPECT_EQ(settings.GetValueInt(Setting::Donations), 0);
}

TEST_F(IAPManagerTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
    store.deferAnswers = true;
    {
        // The inner scope ends the manager while the store still holds its unanswered request.
        IAPManager iap(store, settings);
        iap.Initialize(Sink());
    }
    store.Deliver();
    // Only the line from before the scope ended: the late answer reaches neither the manager nor
    // its callback.
    EXPECT_EQ(log, Strings{"Initialising IAP..."});
}

TEST_F(IAPManagerTest, TheDesktopsOfflineStoreSaysWhyNothingCanBeBought) {
    OfflinePurchases offline;
    IAPManager iap(offline, settings);
    iap.Initialize(Sink());
    EXPECT_FALSE(iap.IsTipJarAvailable());
    // The offline store's reason is passed on as the code, so the caller has a text to show.
    EXPECT_EQ(iap.PurchaseTipJar(), OfflinePurchases::kUnavailableReason);
}

}  // namespace
