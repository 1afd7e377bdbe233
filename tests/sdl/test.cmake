# The consent window is laid out by the window backend: the scene builds it. LevelPack is reached only from
# progress, after gameplay on the link line, so the game libraries are scanned again.
set(TEST_LIBS "$<LINK_GROUP:RESCAN,scene,gameplay,progress,screens,feedback,monetization,pod>" consent engine_headless engine_sdl)
