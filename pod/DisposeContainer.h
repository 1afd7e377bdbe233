#pragma once

#include <memory>
#include <vector>

#include "pod/IDisposable.h"

namespace RookGamePod {

// What one set-up created and the next must dispose. Members are unique by object identity and kept in
// the order they were added.
class DisposeContainer {
public:
    using List = std::vector<std::shared_ptr<IDisposable>>;

    List _disposables;

    // Null, or an object already present, is ignored.
    void Add(std::shared_ptr<IDisposable> disposable);
    // Forgets the members without disposing them.
    void Clear() { _disposables.clear(); }
    // Disposes each member in order, then forgets them; a failing Dispose stops here and keeps the set.
    void DisposeAndClear();

    List::const_iterator begin() const { return _disposables.begin(); }
    List::const_iterator end() const { return _disposables.end(); }
};

}  // namespace RookGamePod
