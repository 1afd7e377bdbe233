#pragma once

// Stand-in for AppsFlyer's purchase connector: configured, built, then observing the store's transactions.
// Once observing, it hears each purchase the store stand-in completes (ObserveTransaction); then the connector
// logs its revenue when that kind is to be logged automatically ("purchase_connector.purchase_revenue") and,
// with the validation listeners on, answers on a later frame with the validation result
// ("purchase_connector.validation"), heard by a host component that is a PurchaseValidationListener.
// Everything goes to the AppsFlyer journal.

#include <string>
#include <vector>

#include "platform/appsflyer/AppsFlyer.h"

namespace engine {
class Component;
}

namespace appsflyer {

enum class Store { Google };
enum class AutoLogPurchaseRevenueOptions { AutoRenewableSubscriptions, InAppPurchases };
enum class TransactionKind { InAppPurchase, Subscription };

class PurchaseValidationListener {
  public:
    virtual ~PurchaseValidationListener() = default;
    // A JSON object: product id, transaction id, "valid".
    virtual void OnPurchaseValidated(const std::string& result) = 0;
};

class AppsFlyerPurchaseConnector {
  public:
    static constexpr const char* kVersion = "1.2.0";

    struct Transaction {
        std::string productId;
        std::string transactionId;
        TransactionKind kind = TransactionKind::InAppPurchase;
        std::string price;  // as the store prints it, e.g. "2.99"
        std::string currency;
    };

    static std::string GetVersion() { return kVersion; }
    static void Init(engine::Component* host, Store store);
    static void SetIsSandbox(bool sandbox);
    static void SetAutoLogPurchaseRevenue(const std::vector<AutoLogPurchaseRevenueOptions>& kinds);
    static void SetPurchaseRevenueValidationListeners(bool enabled);
    static void Build();
    static void StartObservingTransactions();

    // A finished transaction, as the store reports it; ignored unless observing.
    static void ObserveTransaction(const Transaction& transaction);

    static bool isBuilt();
    static bool isObserving();
    static void Reset();
};

}  // namespace appsflyer
