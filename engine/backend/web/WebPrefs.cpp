/*
 * Writes the store first, then flushes, so the hand-over includes the new data.
 */
#include "engine/backend/web/WebPrefs.h"

extern "C" void gyre_web_flush();

namespace engine {

void WebPrefs::Save() {
    SqlitePrefs::Save();
    Flush();
}

void WebPrefs::Flush() { gyre_web_flush(); }

}  // namespace engine
