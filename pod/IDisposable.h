#pragma once

namespace RookGamePod {

// Something that holds outside resources and releases them on request. Inherited virtually, so that a
// class offering two disposable interfaces still has one Dispose.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace RookGamePod
