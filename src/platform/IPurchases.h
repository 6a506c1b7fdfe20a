#pragma once

#include <functional>
#include <optional>
#include <string>

// The platform's in-app purchases: one consumable product. Results arrive through the
// listener on the main thread.
class IPurchases {
public:
    struct Listener {
        std::function<void()> onInitialized;
        std::function<void(const std::string& reason)> onInitializeFailed;
        std::function<void(const std::string& productId)> onPurchaseProcessed;
        std::function<void(const std::string& productId, const std::string& reason)>
            onPurchaseFailed;
    };
    // A product the store knows, as its catalogue describes it.
    struct Product {
        std::string id;
        bool availableToPurchase = false;
    };
    virtual ~IPurchases() = default;
    virtual void Initialize(const std::string& consumableProductId, Listener listener) = 0;
    virtual bool IsInitialized() const = 0;
    // The store's entry for `productId`; none when the store does not know it (or has not
    // started).
    virtual std::optional<Product> FindProduct(const std::string& productId) const = 0;
    virtual void Purchase(const std::string& productId) = 0;
};
