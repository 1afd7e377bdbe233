#pragma once

// SDL2, SDL_ttf and SDL_mixer, opened when the window backend first needs them rather than when the program
// starts: with the sixty libraries they bring (X11, Wayland, the sound servers, the music decoders, FreeType,
// HarfBuzz...) they cost a start about half of its time, and a run without a window never calls them.
//
// The game calls SDL's functions as declared in SDL's headers; each of those it calls is defined here too, and
// reaches the library's own through a pointer found when the library is opened (SdlLibraries.cpp).

#include <string>

namespace engine {

enum class SdlLibrary {
    Core,   // SDL2: the window, its renderer, input, sound devices, haptics
    Text,   // SDL_ttf: fonts
    Mixer,  // SDL_mixer: the sound channels
};

// Opens the library (once; every later call gives the same answer, from any thread) and finds each of the
// game's functions in it: empty when they are ready, else a line saying what is missing.
const std::string& OpenSdlLibrary(SdlLibrary library);

}  // namespace engine
