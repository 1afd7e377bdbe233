#pragma once

// Which buttons the shared dialog shows.
enum class CommonDialogueMessageType : int {
    Info = 0,          // one confirm button
    Confirmation = 1,  // a positive and a negative button
};
