# The prefs command of the game executable, without its main(); the game's folders rescanned, since the
# command itself reaches only the progress decoder.
set(TEST_LIBS app_lib "$<LINK_GROUP:RESCAN,gameplay,progress,screens,feedback,monetization,pod>")
