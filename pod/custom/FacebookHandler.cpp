/*
 * Initialises the Facebook SDK once and lets callers wait for it. Init hands out one shared wait
 * object whose condition asks the SDK directly, so OnInit need not signal it and only activates
 * the app.
 */
#include "pod/custom/FacebookHandler.h"

#include "engine/Log.h"
#include "platform/facebook/FacebookSdk.h"

namespace RookGamePod::Custom {

using facebook::FacebookSdk;

bool FacebookHandler::WaitInstruction::keepWaiting() const {
    return !FacebookSdk::IsInitialized();
}

engine::WaitWhile FacebookHandler::WaitInstruction::Wait() const {
    return engine::WaitWhile{[] { return !FacebookSdk::IsInitialized(); }};
}

std::shared_ptr<FacebookHandler::WaitInstruction> FacebookHandler::Init() {
    if (_waitInstruction)
        return _waitInstruction;
    if (FacebookSdk::IsInitialized()) {
        FacebookSdk::ActivateApp();
        // Still null here, since no initialisation was started through this class.
        return _waitInstruction;
    }
    engine::Log::Info("Facebook SDK  Init start");
    // Stored before the SDK is called, so a nested Init returns this object instead of
    // initialising twice.
    _waitInstruction = std::make_shared<WaitInstruction>();
    FacebookSdk::Init(&FacebookHandler::OnInit, &FacebookHandler::OnHide);
    return _waitInstruction;
}

void FacebookHandler::OnInit() {
    // The callback alone does not prove success, so the app is activated only once the SDK says it
    // is initialised.
    if (!FacebookSdk::IsInitialized())
        return;
    engine::Log::Info("Facebook ActivateApp");
    FacebookSdk::ActivateApp();
}

void FacebookHandler::OnHide(bool /*isGameShown*/) {}

}  // namespace RookGamePod::Custom
