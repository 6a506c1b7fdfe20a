#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/IPurchases.h"

// A store for tests: the test decides whether initialisation and purchases succeed, which
// products the catalogue holds, and whether the answers come at once or late (held until
// Deliver(), as a real store answers some frames later).
class FakePurchases : public IPurchases {
public:
    void Initialize(const std::string& productId, Listener listener) override {
        _listener = std::move(listener);
        product = productId;
        ++initializeRequests;
        Answer([this, productId] {
            initialized = initializeSucceeds;
            if (initialized) {
                // The consumable asked for is in the catalogue unless the test set one up.
                if (products.empty()) products[productId] = true;
                if (_listener.onInitialized) _listener.onInitialized();
            } else if (_listener.onInitializeFailed) {
                _listener.onInitializeFailed(initializeFailure);
            }
        });
    }
    bool IsInitialized() const override { return initialized; }
    std::optional<Product> FindProduct(const std::string& productId) const override {
        if (!initialized) return std::nullopt;
        auto found = products.find(productId);
        if (found == products.end()) return std::nullopt;
        return Product{productId, found->second};
    }
    void Purchase(const std::string& productId) override {
        purchases.push_back(productId);
        Answer([this, productId] {
            if (initialized && purchaseSucceeds) {
                if (_listener.onPurchaseProcessed) _listener.onPurchaseProcessed(productId);
            } else if (_listener.onPurchaseFailed) {
                _listener.onPurchaseFailed(productId, purchaseFailure);
            }
        });
    }

    // Delivers the held answers in request order.
    void Deliver() {
        while (!_pending.empty()) {
            auto next = std::move(_pending.front());
            _pending.pop_front();
            next();
        }
    }
    size_t PendingAnswers() const { return _pending.size(); }

    bool initializeSucceeds = true;
    bool purchaseSucceeds = true;
    bool deferAnswers = false;
    std::string initializeFailure = "fake store unavailable";
    std::string purchaseFailure = "fake purchase failed";
    bool initialized = false;
    int initializeRequests = 0;
    std::string product;
    // The catalogue: product id to whether it can be bought.
    std::map<std::string, bool> products;
    std::vector<std::string> purchases;

private:
    void Answer(std::function<void()> answer) {
        if (deferAnswers)
            _pending.push_back(std::move(answer));
        else
            answer();
    }
    Listener _listener;
    std::deque<std::function<void()>> _pending;
};
