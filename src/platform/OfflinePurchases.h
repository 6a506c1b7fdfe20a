#pragma once

#include "platform/IPurchases.h"

// A device without a store (the desktop build): initialisation fails with a reason that says
// so, no product exists and every purchase fails.
class OfflinePurchases : public IPurchases {
public:
    static constexpr const char* kUnavailableReason = "PurchasingUnavailable";

    void Initialize(const std::string&, Listener listener) override {
        _listener = std::move(listener);
        if (_listener.onInitializeFailed) _listener.onInitializeFailed(kUnavailableReason);
    }
    bool IsInitialized() const override { return false; }
    std::optional<Product> FindProduct(const std::string&) const override { return std::nullopt; }
    void Purchase(const std::string& productId) override {
        if (_listener.onPurchaseFailed) _listener.onPurchaseFailed(productId, kUnavailableReason);
    }

private:
    Listener _listener;
};
