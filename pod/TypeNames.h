#pragma once

#include <string>
#include <typeinfo>

namespace RookGamePod {

// Readable names of run-time classes, for the pod's error lines.
class TypeNames {
public:
    // With namespaces: "RookGamePod::AnalyticsComposite".
    static std::string FullName(const std::type_info& type);
    // Without the namespaces of the class itself: "AdDisplayListenerComposite",
    // "ListenersContainer<RookGamePod::IAdListener>".
    static std::string ShortName(const std::type_info& type);
};

}  // namespace RookGamePod
