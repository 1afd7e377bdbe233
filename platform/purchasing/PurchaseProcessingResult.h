#pragma once

namespace purchasing {

// A listener's answer to a purchase: Complete finishes the transaction, Pending keeps it open until the game
// confirms it.
enum class PurchaseProcessingResult { Complete, Pending };

}  // namespace purchasing
