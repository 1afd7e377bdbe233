#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "pod/IAnalytics.h"
#include "pod/IDisposable.h"

namespace RookGamePod {

// An analytics service that hands every record to its services, in the order they were added. A service
// object may sit in several composites at once; a composite never holds two services of the same class.
// Errors raised by a service are not caught: they stop the fan-out and reach the caller.
class AnalyticsComposite : public IAnalytics, public virtual IDisposable {
public:
    using List = std::vector<std::shared_ptr<IAnalytics>>;

    List _services;

    void Add(std::shared_ptr<IAnalytics> service) { AddService(std::move(service)); }
    // Null and same-class duplicates are logged as errors and not added.
    void AddService(std::shared_ptr<IAnalytics> service);
    // The first service whose run-time class is exactly `serviceType` (a derived class does not match).
    std::shared_ptr<IAnalytics> Find(const std::type_info& serviceType) const;
    template <class T>
    std::shared_ptr<IAnalytics> Find() const {
        return Find(typeid(T));
    }
    // Removes every service whose run-time class is exactly T.
    template <class T>
    void RemoveService() {
        std::erase_if(_services, [](const std::shared_ptr<IAnalytics>& s) { return typeid(*s) == typeid(T); });
    }

    void SendEvent(const AnalyticsEvent* event) override;
    // Disposes each disposable service in order, then empties the list (not when a Dispose fails).
    void Dispose() override;

    List::const_iterator begin() const { return _services.begin(); }
    List::const_iterator end() const { return _services.end(); }
};

}  // namespace RookGamePod
