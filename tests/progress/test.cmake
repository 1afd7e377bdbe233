# The profile talks to the screens, the ad rules, the reporter and the pod: link the whole game.
set(TEST_LIBS scene engine_headless)
