/*
 * Starts the Facebook SDK once per engine and gives callers an object to wait on until it is
 * ready. Init keeps that object in a static field and compares its engine with the current one
 * before reusing it. OnInit then reports the app's activation.
 */
#include "pod/custom/FacebookHandler.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/facebook/FacebookSdk.h"

namespace RookGamePod::Custom {

using facebook::FacebookSdk;

namespace {
// Lives exactly as long as its engine: a wait object holding it weakly can tell whether its engine is gone.
struct EngineLife : engine::EngineSystem {
    explicit EngineLife(engine::Engine&) {}
    // The number is never read; only the token's ownership matters, since weak pointers to it
    // expire with the engine.
    std::shared_ptr<const int> token = std::make_shared<const int>(0);
};

std::shared_ptr<const int> CurrentEngineLife() {
    engine::Engine* current = engine::Engine::currentOrNull();
    return current ? current->System<EngineLife>().token : nullptr;
}
}  // namespace

FacebookHandler::WaitInstruction::WaitInstruction() : engine_(CurrentEngineLife()) {}

bool FacebookHandler::WaitInstruction::ofCurrentEngine() const {
    const std::shared_ptr<const int> mine = engine_.lock();
    // The null test matters without an engine: both sides would then be null and compare equal.
    return mine && mine == CurrentEngineLife();
}

bool FacebookHandler::WaitInstruction::keepWaiting() const {
    return !FacebookSdk::IsInitialized();
}

engine::WaitWhile FacebookHandler::WaitInstruction::Wait() const {
    return engine::WaitWhile{[] { return !FacebookSdk::IsInitialized(); }};
}

std::shared_ptr<FacebookHandler::WaitInstruction> FacebookHandler::Init() {
    if (_waitInstruction && !_waitInstruction->ofCurrentEngine())
        _waitInstruction.reset();
    if (_waitInstruction)
        return _waitInstruction;
    // OnInit will not run for an SDK that is already up, so activation is reported here. The field
    // is null at this point, and null is what the caller gets.
    if (FacebookSdk::IsInitialized()) {
        FacebookSdk::ActivateApp();
        return _waitInstruction;
    }
    engine::Log::Info("Facebook SDK  Init start");
    // Kept even after the SDK is ready, so later calls under this engine return here early and do
    // not activate again.
    _waitInstruction = std::make_shared<WaitInstruction>();
    FacebookSdk::Init(&FacebookHandler::OnInit, &FacebookHandler::OnHide);
    return _waitInstruction;
}

void FacebookHandler::OnInit() {
    if (!FacebookSdk::IsInitialized())
        return;
    engine::Log::Info("Facebook ActivateApp");
    FacebookSdk::ActivateApp();
}

void FacebookHandler::OnHide(bool /*isGameShown*/) {}

}  // namespace RookGamePod::Custom
