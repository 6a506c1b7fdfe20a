/*
 * Sells the tip jar through the platform's store and counts each completed purchase in the
 * settings. Initialize hands the store a set of callbacks, and a purchase can be requested once
 * the store has answered. The request itself reports only an immediate refusal; the outcome
 * arrives later through those callbacks, which update the count and tell the registered listeners.
 * Progress goes line by line to the debug callback.
 */
#include "services/IAPManager.h"

#include <fmt/format.h>

#include "persistence/GameSettings.h"
#include "platform/IPurchases.h"

IAPManager::IAPManager(IPurchases& purchases, GameSettings& settings)
    : _purchases(purchases), _settings(settings) {}

void IAPManager::Send(const std::string& text) const {
    if (_debug) _debug(text);
}

void IAPManager::Initialize(DebugCallback debug) {
    // Replaced even when the store is already up, so the latest caller receives the lines from now
    // on.
    _debug = std::move(debug);
    if (IsInitialized()) return;
    Send("Initialising IAP...");
    // The store may answer after this manager is gone (the end of the run): such answers
    // are dropped.
    std::weak_ptr<bool> alive = _alive;
    IPurchases::Listener listener;
    listener.onInitialized = [this, alive] {
        if (!alive.expired()) OnInitialized();
    };
    listener.onInitializeFailed = [this, alive](const std::string& reason) {
        if (!alive.expired()) OnInitializeFailed(reason);
    };
    listener.onPurchaseProcessed = [this, alive](const std::string& id) {
        if (!alive.expired()) ProcessPurchase(id);
    };
    listener.onPurchaseFailed = [this, alive](const std::string& id, const std::string& reason) {
        if (!alive.expired()) OnPurchaseFailed(id, reason);
    };
    _purchases.Initialize(kTipJarId, std::move(listener));
}

bool IAPManager::IsInitialized() const {
    // Both must hold: this manager has received the store's answer, and the store still reports
    // itself ready.
    return _initialized && _purchases.IsInitialized();
}

void IAPManager::OnInitialized() {
    Send("IAP initialised!");
    _initialized = true;
    // Drops the reason of an earlier failed attempt, so a later refusal can't return it.
    _initError.clear();
}

void IAPManager::OnInitializeFailed(const std::string& reason) {
    _initError = reason;
    Send(fmt::format("IAP init error {}", reason));
}

std::optional<std::string> IAPManager::PurchaseTipJar() {
    return BuyProductID(kTipJarId);
}

// Returns nothing once the request is handed to the store, which doesn't yet mean it is paid.
// Otherwise it returns the initialisation error, or E00 if none was reported, E01 for a product
// that is known but not for sale, and E02 for an unknown one.
std::optional<std::string> IAPManager::BuyProductID(const std::string& productId) {
    Send("Attempting IAP purchase");
    if (!IsInitialized()) {
        Send("Attempt fail: Not initialised");
        return _initError.empty() ? std::string("E00") : _initError;
    }
    std::optional<IPurchases::Product> product = _purchases.FindProduct(productId);
    if (!product || !product->availableToPurchase) {
        Send("Attempt fail: No product");
        return std::string(product ? "E01" : "E02");
    }
    Send("Attempt successful");
    _purchases.Purchase(productId);
    return std::nullopt;
}

bool IAPManager::IsTipJarAvailable() const {
    if (!IsInitialized()) return false;
    std::optional<IPurchases::Product> product = _purchases.FindProduct(kTipJarId);
    return product && product->availableToPurchase;
}

void IAPManager::ProcessPurchase(const std::string&) {
    Send("IAP success");
    // Saved before the listeners run, so one that reads the count sees the new value, such as 3
    // after 2.
    _settings.SetValue(GameSettings::Setting::Donations,
                       _settings.GetValueInt(GameSettings::Setting::Donations) + 1);
    // A copy: a listener may leave while it is told.
    auto listeners = _purchaseListeners;
    for (auto& [id, listener] : listeners) {
        if (listener) listener();
    }
}

void IAPManager::OnPurchaseFailed(const std::string&, const std::string& reason) {
    Send(fmt::format("IAP fail {}", reason));
}

IAPManager::ListenerId IAPManager::AddPurchaseListener(std::function<void()> listener) {
    // Ids only count up, so a removed listener's id isn't handed to a later one.
    _purchaseListeners.emplace_back(++_lastListenerId, std::move(listener));
    return _lastListenerId;
}

void IAPManager::RemovePurchaseListener(ListenerId id) {
    std::erase_if(_purchaseListeners, [id](const auto& entry) { return entry.first == id; });
}
