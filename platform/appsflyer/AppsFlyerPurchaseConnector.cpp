/*
 * Follows the store's purchases and turns them into revenue entries and validation answers. The
 * stages depend on each other: Build succeeds only after Init, and observing begins only after a
 * successful Build. Init replaces the whole state, so the options have to be set after it. Each
 * product the store reports becomes a Transaction for ObserveTransaction, which filters it by
 * kind, journals it through AppsFlyer's journal and may post an answer to the host component.
 */
#include "platform/appsflyer/AppsFlyerPurchaseConnector.h"

#include <algorithm>

#include "engine/Component.h"
#include "platform/purchasing/Store.h"
#include "platform/sdkcore/Callbacks.h"

namespace appsflyer {
namespace {

struct State {
    engine::Component* host = nullptr;
    bool initialized = false;
    bool sandbox = false;
    // Kinds whose revenue is logged. While it is empty no purchase is logged, and no validation
    // answer follows.
    std::vector<AutoLogPurchaseRevenueOptions> autoLog;
    bool validationListeners = false;
    bool built = false;
    bool observing = false;
};

State& state() {
    static State s;
    return s;
}

const char* Name(AutoLogPurchaseRevenueOptions kind) {
    return kind == AutoLogPurchaseRevenueOptions::AutoRenewableSubscriptions ? "auto_renewable_subscriptions"
                                                                             : "in_app_purchases";
}

// The prefix sets these entries apart in the shared journal: "build" is written as
// "purchase_connector.build".
void Record(std::string_view call, nlohmann::json fields = nlohmann::json::object()) {
    AppsFlyer::journal().Record(std::string("purchase_connector.") + std::string(call), std::move(fields));
}

}  // namespace

void AppsFlyerPurchaseConnector::Init(engine::Component* host, Store) {
    State& s = state();
    // The address of the static state is the key of the store subscription. It stays the same when
    // the contents are replaced below, so this call names the same observer that
    // StartObservingTransactions registered.
    purchasing::Store::StopObservingTransactions(&s);
    s = State{};
    s.host = host;
    s.initialized = true;
    Record("init", {{"store", "google"}, {"host", host != nullptr}});
}

void AppsFlyerPurchaseConnector::SetIsSandbox(bool sandbox) {
    state().sandbox = sandbox;
    Record("set_is_sandbox", {{"sandbox", sandbox}});
}

void AppsFlyerPurchaseConnector::SetAutoLogPurchaseRevenue(const std::vector<AutoLogPurchaseRevenueOptions>& kinds) {
    state().autoLog = kinds;
    nlohmann::json names = nlohmann::json::array();
    for (auto kind : kinds)
        names.push_back(Name(kind));
    Record("set_auto_log_purchase_revenue", {{"kinds", names}});
}

void AppsFlyerPurchaseConnector::SetPurchaseRevenueValidationListeners(bool enabled) {
    state().validationListeners = enabled;
    Record("set_purchase_revenue_validation_listeners", {{"enabled", enabled}});
}

void AppsFlyerPurchaseConnector::Build() {
    State& s = state();
    // Copies the flag instead of refusing the call: without Init the entry says "built" false, and
    // StartObservingTransactions then subscribes to nothing.
    s.built = s.initialized;
    Record("build", {{"built", s.built}});
}

void AppsFlyerPurchaseConnector::StartObservingTransactions() {
    State& s = state();
    s.observing = s.built;
    Record("start_observing_transactions", {{"observing", s.observing}});
    if (!s.observing)
        return;
    purchasing::Store::ObserveTransactions(&s, [](const purchasing::Product& product) {
        // Every product type other than Subscription is counted as an in-app purchase.
        ObserveTransaction({product.definition.id, product.transactionID,
                            product.definition.type == purchasing::ProductType::Subscription
                                    ? TransactionKind::Subscription
                                    : TransactionKind::InAppPurchase,
                            product.metadata.localizedPrice, product.metadata.isoCurrencyCode});
    });
}

void AppsFlyerPurchaseConnector::ObserveTransaction(const Transaction& transaction) {
    const State& s = state();
    if (!s.observing)
        return;
    const AutoLogPurchaseRevenueOptions kind = transaction.kind == TransactionKind::Subscription
                                                       ? AutoLogPurchaseRevenueOptions::AutoRenewableSubscriptions
                                                       : AutoLogPurchaseRevenueOptions::InAppPurchases;
    // This check guards the validation answer as well as the revenue entry. With only
    // InAppPurchases in the list, a subscription leaves no entry and its host hears nothing.
    if (std::find(s.autoLog.begin(), s.autoLog.end(), kind) == s.autoLog.end())
        return;
    Record("purchase_revenue", {{"product_id", transaction.productId},
                                {"transaction_id", transaction.transactionId},
                                {"kind", Name(kind)},
                                {"price", transaction.price},
                                {"currency", transaction.currency},
                                {"sandbox", s.sandbox}});
    if (!s.validationListeners)
        return;
    const nlohmann::json answer = {
            {"product_id", transaction.productId},
            {"transaction_id", transaction.transactionId},
            {"valid", true}};
    // The listener takes text while the journal takes the JSON value, so the posted function
    // carries both forms.
    const std::string result = answer.dump();
    sdk::Callbacks::Post(
            0.3,
            [result, answer] {
                // The host is looked up when the answer runs, 0.3 seconds later, so an Init in
                // between redirects it. A null host or one of another type gives "heard" false.
                auto* listener = dynamic_cast<PurchaseValidationListener*>(state().host);
                Record("validation", {{"result", answer}, {"heard", listener != nullptr}});
                if (listener)
                    listener->OnPurchaseValidated(result);
            },
            "appsflyer purchase validation");
}

bool AppsFlyerPurchaseConnector::isBuilt() {
    return state().built;
}
bool AppsFlyerPurchaseConnector::isObserving() {
    return state().observing;
}

// With the observing flag back to false, ObserveTransaction ignores what it is given until Init,
// Build and StartObservingTransactions have run again.
void AppsFlyerPurchaseConnector::Reset() {
    state() = State{};
}

}  // namespace appsflyer
