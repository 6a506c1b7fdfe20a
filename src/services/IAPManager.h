#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameSettings;
class IPurchases;

// The tip jar: one consumable in-app purchase that unlocks nothing. The run's one instance
// starts the store when the main menu is first shown and reports its progress texts to the
// callback of the latest caller (the debug panel's log).
class IAPManager {
public:
    using DebugCallback = std::function<void(const std::string&)>;
    using ListenerId = uint32_t;
    static constexpr const char* kTipJarId = "developer_tip_jar";

    IAPManager(IPurchases& purchases, GameSettings& settings);
    IAPManager(const IAPManager&) = delete;
    IAPManager& operator=(const IAPManager&) = delete;

    // Keeps `debug` as the progress callback; asks the store to start unless it already has.
    void Initialize(DebugCallback debug);
    bool IsInitialized() const;
    // Initialised, and the tip jar is in the store's catalogue and can be bought.
    bool IsTipJarAvailable() const;
    // Starts the tip jar's purchase: no value when it started, else the error code to show:
    // "E00" before the store answered, the failure reason after it failed to start, "E01" for
    // a product that cannot be bought, "E02" for one the store does not know.
    std::optional<std::string> PurchaseTipJar();
    std::optional<std::string> BuyProductID(const std::string& productId);

    // Called after a completed purchase has been counted in `Donations` (the options menu
    // shows its thank-you bubble).
    ListenerId AddPurchaseListener(std::function<void()> listener);
    void RemovePurchaseListener(ListenerId id);

private:
    void Send(const std::string& text) const;
    void OnInitialized();
    void OnInitializeFailed(const std::string& reason);
    void ProcessPurchase(const std::string& productId);
    void OnPurchaseFailed(const std::string& productId, const std::string& reason);

    IPurchases& _purchases;
    GameSettings& _settings;
    DebugCallback _debug;
    bool _initialized = false;
    std::string _initError;
    std::vector<std::pair<ListenerId, std::function<void()>>> _purchaseListeners;
    ListenerId _lastListenerId = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
