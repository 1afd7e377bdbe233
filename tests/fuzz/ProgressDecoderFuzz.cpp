#include <string>

#include "progress/EncryptionHandler.h"
#include "progress/SessionManager.h"
#include "tests/fuzz/FuzzTarget.h"

// The stored progress text and the stored session time: the player's store can hold anything.
GYRELANCE_FUZZ_TARGET(progress_decoder) {
    const std::string_view text = fuzz::Text(data, size);
    const std::int64_t decoded = EncryptionHandler::Decrypt(text);
    if (decoded < 0) fuzz::Fail("a decoded progress is negative", text);
    // Whatever it read, the number encodes back to a text that reads the same.
    if (decoded <= 999999999999999999LL && EncryptionHandler::Decrypt(EncryptionHandler::Encrypt(std::to_string(decoded))) != decoded)
        fuzz::Fail("a decoded progress does not survive encoding", text);
    (void)SessionManager::UtcTicksFromStoredText(text);
    return 0;
}
