#include <gtest/gtest.h>

#include "persistence/GameSettings.h"
#include "platform/MemoryPreferences.h"
#include "services/IAPManager.h"
#include "support/FakePurchases.h"

namespace {

using Setting = GameSettings::Setting;

struct IAPManagerTest : ::testing::Test {
    MemoryPreferences preferences;
    GameSettings settings{preferences};
    FakePurchases store;
    std::vector<std::string> log;
    IAPManager::DebugCallback Sink() {
        return [this](const std::string& text) { log.push_back(text); };
    }
};

TEST_F(IAPManagerTest, APurchaseBeforeTheStoreAnsweredOrAfterItFailedReturnsACode) {
    IAPManager iap(store, settings);
    EXPECT_EQ(iap.PurchaseTipJar(), "E00");
    store.initializeSucceeds = false;
    iap.Initialize(Sink());
    EXPECT_EQ(iap.PurchaseTipJar(), "fake store unavailable");
    EXPECT_TRUE(store.purchases.empty());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Initialising IAP...", "IAP init error fake store unavailable",
                       "Attempting IAP purchase", "Attempt fail: Not initialised"}));
}

TEST_F(IAPManagerTest, ACompletedPurchaseCountsADonationAndTellsTheListeners) {
    IAPManager iap(store, settings);
    iap.Initialize(Sink());
    ASSERT_TRUE(iap.IsInitialized());
    EXPECT_EQ(store.product, IAPManager::kTipJarId);
    int told = 0;
    IAPManager::ListenerId id = iap.AddPurchaseListener([&] { ++told; });
    EXPECT_EQ(iap.PurchaseTipJar(), std::nullopt);
    EXPECT_EQ(settings.GetValueInt(Setting::Donations), 1);
    EXPECT_EQ(told, 1);
    iap.RemovePurchaseListener(id);
    iap.PurchaseTipJar();
    EXPECT_EQ(settings.GetValueInt(Setting::Donations), 2);
    EXPECT_EQ(told, 1);
    // Once the store has started, a later call only replaces the progress callback.
    iap.Initialize(nullptr);
    EXPECT_EQ(log.back(), "IAP success");
}

}  // namespace
