# The result screens reach play, progress, the ad rules, the pod, sound and the controller: the game's folders
# without the scene (these tests build the screens themselves). The folders need one another in a ring, which the
# linker closes when it may scan them again.
set(TEST_LIBS "$<LINK_GROUP:RESCAN,gameplay,progress,screens,feedback,monetization,pod>" consent engine_headless)
