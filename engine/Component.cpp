/*
 * Links a component to its object and the engine. Timed invocations and coroutines are handed to
 * the engine's scheduler with this component as their owner, which is how they are later found and
 * stopped. Apart from SetEnabled, isActiveAndEnabled and typeName, these methods need gameObject_
 * to be set already.
 */
#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already changed when the engine hears of it; with no object, or once destroyed,
    // only the flag changes.
    if (gameObject_ && !destroyed_) gameObject_->engine().NotifyComponentEnabled(*this, value);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::Invoke(const char* name, std::function<void()> operation, float delay) {
    Engine& e = gameObject_->engine();
    // The due time is absolute: delay 2 at clock time 10 gives 12. InvokeRepeating refuses the
    // rate -1, so it can mark a single call.
    e.scheduler().Invoke(this, name, std::move(operation), e.clock().time + delay, -1);
}

void Component::InvokeRepeating(const char* name, std::function<void()> operation, float delay, float rate) {
    Engine& e = gameObject_->engine();
    if (rate <= 0) {
        Log::Error("InvokeRepeating of " + std::string(name) + " needs a positive rate");
        return;
    }
    e.scheduler().Invoke(this, name, std::move(operation), e.clock().time + delay, rate);
}

bool Component::IsInvoking(const char* name) const { return gameObject_->engine().scheduler().IsInvoking(this, name); }

bool Component::IsInvoking() const { return gameObject_->engine().scheduler().IsInvoking(this, nullptr); }

void Component::CancelInvoke(const char* name) { gameObject_->engine().scheduler().CancelInvoke(this, name); }

void Component::CancelInvoke() { gameObject_->engine().scheduler().CancelInvoke(this, nullptr); }

Coroutine Component::StartCoroutine(Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    if (!gameObject_->activeInHierarchy() || destroyed_) {
        Log::Error("Coroutine couldn't be started because the game object '" + gameObject_->name() +
                   "' is inactive!");
        // The routine has given up its handle, so the coroutine frame must be destroyed here or it
        // would leak.
        handle.destroy();
        return {};
    }
    const std::uint64_t id = gameObject_->engine().scheduler().Start(this, handle, handle.promise());
    return Coroutine(id);
}

void Component::StopCoroutine(Coroutine& handle) {
    if (handle) gameObject_->engine().scheduler().Stop(handle.id());
    // Clearing the caller's handle makes a second stop with it do nothing.
    handle.reset();
}

void Component::StopAllCoroutines() { gameObject_->engine().scheduler().StopAll(this); }

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free; if it fails, the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace engine
