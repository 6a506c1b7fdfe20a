#pragma once

#include "platform/IPurchases.h"

// A device without a store: initialisation fails and every purchase fails.
class OfflinePurchases : public IPurchases {
public:
    void Initialize(const std::string&, Listener listener) override {
        _listener = std::move(listener);
        if (_listener.onInitializeFailed) _listener.onInitializeFailed("PurchasingUnavailable");
    }
    bool IsInitialized() const override { return false; }
    void Purchase(const std::string& productId) override {
        if (_listener.onPurchaseFailed) _listener.onPurchaseFailed(productId, "PurchasingUnavailable");
    }

private:
    Listener _listener;
};
