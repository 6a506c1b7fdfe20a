#pragma once

#include <string>
#include <vector>

#include "platform/IPurchases.h"

// A store for tests: the test decides whether initialisation and purchases succeed.
class FakePurchases : public IPurchases {
public:
    void Initialize(const std::string& productId, Listener listener) override {
        _listener = std::move(listener);
        product = productId;
        initialized = initializeSucceeds;
        if (initialized) {
            if (_listener.onInitialized) _listener.onInitialized();
        } else if (_listener.onInitializeFailed) {
            _listener.onInitializeFailed("fake store unavailable");
        }
    }
    bool IsInitialized() const override { return initialized; }
    void Purchase(const std::string& productId) override {
        purchases.push_back(productId);
        if (initialized && purchaseSucceeds) {
            if (_listener.onPurchaseProcessed) _listener.onPurchaseProcessed(productId);
        } else if (_listener.onPurchaseFailed) {
            _listener.onPurchaseFailed(productId, "fake purchase failed");
        }
    }

    bool initializeSucceeds = true;
    bool purchaseSucceeds = true;
    bool initialized = false;
    std::string product;
    std::vector<std::string> purchases;

private:
    Listener _listener;
};
