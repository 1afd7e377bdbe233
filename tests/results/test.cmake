# The result screens reach play, progress, the ad rules, the pod, sound and the controller: link the whole game.
set(TEST_LIBS scene engine_headless)
