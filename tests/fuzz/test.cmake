# The harnesses replayed: they reach single parsers deep in the game's folders, so those are rescanned.
set(TEST_LIBS "$<LINK_GROUP:RESCAN,gameplay,progress,screens,feedback,monetization,pod>" consent engine_headless)
