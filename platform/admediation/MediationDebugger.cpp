/*
 * Shows a text panel on its own canvas and keeps it current while it is open. Open attaches the
 * component and runs Build, which creates body_ and fills it through a first Refresh; after that
 * Update decides when to call Refresh again. Refresh asks AdMediation for everything anew and
 * keeps nothing but the finished text. The back key and the close button both end in Close, which
 * destroys the whole canvas object.
 */
#include "platform/admediation/MediationDebugger.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ModalOverlay.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "platform/admediation/AdMediation.h"
#include "platform/admediation/StandInUi.h"

namespace admediation {

using engine::Color;

namespace {
std::string Count(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }
}  // namespace

MediationDebugger& MediationDebugger::Open() {
    // The order 1100 lies above the full-screen ad's 1000 and the banner's 900, so the panel can
    // be read over either.
    engine::GameObject& root = StandInUi::MakeCanvas("AdMediationDebugger", 1100);
    MediationDebugger& panel = root.AddComponent<MediationDebugger>();
    panel.Build();
    return panel;
}

void MediationDebugger::Build() {
    // The back key closes the panel, as its close button does.
    gameObject().AddComponent<engine::ModalOverlay>().onBack = [this] { Close(); };
    engine::Image& dim = StandInUi::MakeImage("Dim", gameObject(), {0.5f, 0.5f}, {0, 0}, {0, 0},
                                              Color::Black().WithAlpha(0.75f));
    dim.rectTransform().Stretch();
    engine::Image& panel = StandInUi::MakeImage("DebuggerPanel", gameObject(), {0.5f, 0.5f}, {0, 0}, {980, 1400},
                                                Color::Hex(0xF7FAFC), "panel_rounded");
    StandInUi::MakeText("Title", panel.gameObject(), {0.5f, 1}, {0, -90}, {900, 100}, "Mediation Debugger", 64,
                        Color::Hex(0x1A202C))
        .SetBold(true);
    // Has to be set before the Refresh at the end of Build, which writes to body_ without a null
    // check.
    body_ = &StandInUi::MakeText("Units", panel.gameObject(), {0.5f, 0.5f}, {0, 20}, {880, 1000}, "", 40,
                                 Color::Hex(0x2D3748));
    body_->alignment = engine::TextAnchor::UpperLeft;
    StandInUi::MakeButton("BtnDebuggerClose", panel.gameObject(), {0.5f, 0}, {0, 110}, {420, 130}, "CLOSE",
                          Color::Hex(0x2B6CB0), [this] { Close(); });
    Refresh();
}

void MediationDebugger::Close() {
    // Destruction is requested once, however often Close is called. The flag also lets a holder of
    // the pointer tell a closed panel from an open one through closed().
    if (closed_) return;
    closed_ = true;
    engine::Engine::current().Destroy(gameObject());
}

void MediationDebugger::Update() {
    // Twice a second is enough for a person reading it.
    const double now = engine::Engine::current().clock().unscaledTime;
    // The unscaled clock keeps the list moving while the game clock stands. After a refresh at
    // 10.0 s, the next comes on the first frame at or after 10.5 s.
    if (now - refreshedAt_ >= 0.5) Refresh();
}

void MediationDebugger::Refresh() {
    // Stamped here rather than in Update, so the refresh made by Build also starts the half-second
    // wait.
    refreshedAt_ = engine::Engine::current().clock().unscaledTime;
    const SdkConfiguration config = AdMediation::GetSdkConfiguration();
    std::string text = std::string("SDK: ") + (config.isSuccessfullyInitialized ? "initialised" : "not initialised") +
                       "\nConsent: " + (AdMediation::HasUserConsent() ? "granted" : "not granted") +
                       "\nCountry: " + (config.countryCode.empty() ? "-" : config.countryCode) + "\n\nAd units:";
    const std::vector<UnitReport> units = AdMediation::Units();
    if (units.empty()) text += "\n  none yet";
    for (const UnitReport& unit : units) {
        // The identifier is described, never shown, and its description has its own brackets.
        text += std::string("\n  ") + FormatName(unit.format) + " " + unit.idDescription + "\n     " +
                UnitStatusName(unit.status);
        // The last error code is printed only while the unit stands at Failed; in other states it
        // is left out.
        if (unit.status == UnitStatus::Failed) text += " (error " + std::to_string(unit.lastErrorCode) + ")";
        text += ", " + Count(unit.loads, "load") + ", " + Count(unit.shows, "show");
    }
    body_->text = text;
}

}  // namespace admediation
