# Sound, haptics and the layout components reach the profile, the input gate and the screens: the game's
# folders without the scene (these tests build their own objects). The folders need one another in a ring, which the
# linker closes when it may scan them again.
set(TEST_LIBS "$<LINK_GROUP:RESCAN,gameplay,progress,screens,feedback,monetization,pod>" consent engine_headless)
