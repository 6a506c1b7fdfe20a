#include <gtest/gtest.h>

#include "platform/OfflineGameServices.h"
#include "platform/OfflinePurchases.h"
#include "support/FakeGameServices.h"
#include "support/FakePurchases.h"

namespace {

TEST(OfflineBackends, BehaveAsADeviceWithoutTheService) {
    OfflineGameServices services;
    // ok starts as true, so a false afterwards can only have come from the callback.
    bool answered = false, ok = true;
    services.Authenticate([&](bool success) {
        answered = true;
        ok = success;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(services.IsAuthenticated());

    OfflinePurchases store;
    std::string failure;
    IPurchases::Listener listener;
    listener.onInitializeFailed = [&](const std::string& reason) { failure = reason; };
    store.Initialize("developer_tip_jar", listener);
    EXPECT_FALSE(store.IsInitialized());
    EXPECT_FALSE(failure.empty());
}

TEST(FakeBackends, HoldAnswersUntilDeliveredAndRememberRequests) {
    FakeGameServices services;
    services.deferAnswers = true;
    bool signedIn = false;
    services.Authenticate([&](bool s) { signedIn = s; });
    EXPECT_FALSE(signedIn);
    services.Deliver();
    EXPECT_TRUE(signedIn);
    // No callback goes with this score; it must still be recorded, and exactly once.
    services.ReportScore(194, "board", nullptr);
    services.Deliver();
    ASSERT_EQ(services.reportedScores.size(), 1u);
    EXPECT_EQ(services.reportedScores[0].second, 194);

    FakePurchases store;
    store.purchaseSucceeds = false;
    std::string failed;
    IPurchases::Listener listener;
    listener.onPurchaseFailed = [&](const std::string& id, const std::string&) { failed = id; };
    store.Initialize("developer_tip_jar", listener);
    store.Purchase("developer_tip_jar");
    EXPECT_EQ(failed, "developer_tip_jar");
}

}  // namespace
