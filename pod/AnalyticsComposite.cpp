/*
 * Spreads analytics records over a list of services, after writing a trace line for each record.
 * AddService lets in neither a null nor a second service of the same run-time class, and the other
 * methods rely on this when they dereference entries unchecked. SendEvent and Dispose walk by
 * index, since a service may change the list during the call.
 */
#include "pod/AnalyticsComposite.h"

#include "engine/Log.h"
#include "engine/Trace.h"
#include "pod/DesignEvent.h"
#include "pod/ProgressionEvent.h"
#include "pod/TypeNames.h"

namespace RookGamePod {

void AnalyticsComposite::AddService(std::shared_ptr<IAnalytics> service) {
    if (!service) {
        engine::Log::Error("AnalyticsComposite: try add null service");
        return;
    }
    // Needs the null check above. For a class with virtual functions typeid gives the run-time
    // class, not IAnalytics.
    const std::type_info& type = typeid(*service);
    if (Find(type)) {
        engine::Log::Error("AnalyticsComposite: service duplication [" + TypeNames::FullName(type) + "]");
        return;
    }
    _services.push_back(std::move(service));
}

std::shared_ptr<IAnalytics> AnalyticsComposite::Find(const std::type_info& serviceType) const {
    for (const std::shared_ptr<IAnalytics>& service : _services)
        if (typeid(*service) == serviceType) return service;
    return nullptr;
}

namespace {

// The record's kind and the fields that tell one record of a kind from another (never a receipt).
void TraceRecord(const AnalyticsEvent* event) {
    // Leaves before any name is built when tracing is off.
    if (!engine::Trace::enabled() || !event) return;
    const std::string kind = TypeNames::ShortName(typeid(*event));
    engine::Trace::Line line("analytics");
    line.Text("kind", kind);
    if (const auto* design = dynamic_cast<const DesignEvent*>(event)) {
        line.Text("name", design->name).Text("param", design->paramName).Number("value", design->eventValue);
    } else if (const auto* progression = dynamic_cast<const ProgressionEvent*>(event)) {
        line.Int("status", static_cast<int>(progression->status))
            .Text("progression01", progression->progression01)
            .Text("progression02", progression->progression02);
        if (progression->progression03) line.Text("progression03", *progression->progression03);
    }
}

}  // namespace

void AnalyticsComposite::SendEvent(const AnalyticsEvent* event) {
    TraceRecord(event);
    // By index with the count fixed at the start, so a service added meanwhile cannot break the walk.
    const std::size_t count = _services.size();
    // The second bound ends the walk early if services were removed meanwhile.
    for (std::size_t i = 0; i < count && i < _services.size(); ++i) {
        // This copy keeps the service alive even if its own call removes it from the list.
        std::shared_ptr<IAnalytics> service = _services[i];
        service->SendEvent(event);
    }
}

void AnalyticsComposite::Dispose() {
    // The size is read again each turn, so a service added by a Dispose is disposed too.
    for (std::size_t i = 0; i < _services.size(); ++i) {
        std::shared_ptr<IAnalytics> service = _services[i];
        // IAnalytics does not promise Dispose, so a service that is not also an IDisposable is
        // skipped.
        if (auto* disposable = dynamic_cast<IDisposable*>(service.get())) disposable->Dispose();
    }
    _services.clear();
}

}  // namespace RookGamePod
