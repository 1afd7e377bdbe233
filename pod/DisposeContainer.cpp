/*
 * Keeps disposable objects without repeats and disposes them in order. Add compares whole objects,
 * so one object reached through two interface pointers counts once. The list is emptied only after
 * the last Dispose has returned.
 */
#include "pod/DisposeContainer.h"

#include <algorithm>

namespace RookGamePod {

namespace {
// The whole object, whichever interface the pointer came through.
const void* Identity(const IDisposable* disposable) { return dynamic_cast<const void*>(disposable); }
}  // namespace

void DisposeContainer::Add(std::shared_ptr<IDisposable> disposable) {
    if (!disposable) return;
    const void* identity = Identity(disposable.get());
    const bool present = std::any_of(_disposables.begin(), _disposables.end(),
                                     [identity](const std::shared_ptr<IDisposable>& d) { return Identity(d.get()) == identity; });
    if (!present) _disposables.push_back(std::move(disposable));
}

void DisposeContainer::DisposeAndClear() {
    // The size is read again each turn, so a member added by a Dispose is disposed too.
    for (std::size_t i = 0; i < _disposables.size(); ++i) {
        std::shared_ptr<IDisposable> disposable = _disposables[i];
        disposable->Dispose();
    }
    _disposables.clear();
}

}  // namespace RookGamePod
