#pragma once

namespace purchasing {

// The private key the store stand-in signs every receipt with, in PEM (development-signing-key.pem beside
// this header, built in). The game checks receipts with its public half from its own resources; a store of
// one's own would have to be given this key, never the other way round.
const char* DevelopmentSigningKeyPem();

}  // namespace purchasing
