#pragma once

// Stand-in for the ad-mediation SDK: its mediation debugger, a panel over the game that lists the SDK's
// state and each ad unit with its format and where it stands. Identifiers are not shown, only whether set.

#include <vector>

#include "engine/Component.h"
#include "platform/admediation/LiveViews.h"

namespace engine {
class Text;
}

namespace admediation {

class MediationDebugger : public engine::Component, public LiveViews<MediationDebugger> {
public:
    static MediationDebugger& Open();
    void Close();
    bool closed() const { return closed_; }
    void Update() override;

private:
    void Build();
    void Refresh();
    engine::Text* body_ = nullptr;
    double refreshedAt_ = -1;
    bool closed_ = false;
};

}  // namespace admediation
