#include "engine/backend/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

#include "engine/SharedLibrary.h"

// Every function of the three libraries that the game (and its tests) call, with the library it is in. A call
// of one not listed here fails to link.
#define GYRELANCE_SDL_FUNCTIONS(X)       \
    X(Core, SDL_AudioStreamAvailable)    \
    X(Core, SDL_AudioStreamFlush)        \
    X(Core, SDL_AudioStreamGet)          \
    X(Core, SDL_AudioStreamPut)          \
    X(Core, SDL_ConvertSurfaceFormat)    \
    X(Core, SDL_CreateRenderer)          \
    X(Core, SDL_CreateTexture)           \
    X(Core, SDL_CreateWindow)            \
    X(Core, SDL_Delay)                   \
    X(Core, SDL_DestroyRenderer)         \
    X(Core, SDL_DestroyTexture)          \
    X(Core, SDL_DestroyWindow)           \
    X(Core, SDL_DisableScreenSaver)      \
    X(Core, SDL_EnableScreenSaver)       \
    X(Core, SDL_FreeAudioStream)         \
    X(Core, SDL_FreeSurface)             \
    X(Core, SDL_GL_GetProcAddress)       \
    X(Core, SDL_GetCurrentVideoDriver)   \
    X(Core, SDL_GetDisplayDPI)           \
    X(Core, SDL_GetDisplayUsableBounds)  \
    X(Core, SDL_GetError)                \
    X(Core, SDL_GetKeyFromScancode)      \
    X(Core, SDL_GetPerformanceCounter)   \
    X(Core, SDL_GetPerformanceFrequency) \
    X(Core, SDL_GetRendererInfo)         \
    X(Core, SDL_GetRendererOutputSize)   \
    X(Core, SDL_GetScancodeName)         \
    X(Core, SDL_GetTicks64)              \
    X(Core, SDL_GetWindowDisplayIndex)   \
    X(Core, SDL_GetWindowDisplayMode)    \
    X(Core, SDL_GetWindowFlags)          \
    X(Core, SDL_GetWindowID)             \
    X(Core, SDL_GetWindowSize)           \
    X(Core, SDL_HapticClose)             \
    X(Core, SDL_HapticName)              \
    X(Core, SDL_HapticOpen)              \
    X(Core, SDL_HapticRumbleInit)        \
    X(Core, SDL_HapticRumblePlay)        \
    X(Core, SDL_HapticRumbleStop)        \
    X(Core, SDL_HapticRumbleSupported)   \
    X(Core, SDL_InitSubSystem)           \
    X(Core, SDL_IsScreenSaverEnabled)    \
    X(Core, SDL_LockSurface)             \
    X(Core, SDL_NewAudioStream)          \
    X(Core, SDL_NumHaptics)              \
    X(Core, SDL_PollEvent)               \
    X(Core, SDL_PushEvent)               \
    X(Core, SDL_Quit)                    \
    X(Core, SDL_QuitSubSystem)           \
    X(Core, SDL_RenderClear)             \
    X(Core, SDL_RenderGeometry)          \
    X(Core, SDL_RenderPresent)           \
    X(Core, SDL_RenderReadPixels)        \
    X(Core, SDL_RenderSetClipRect)       \
    X(Core, SDL_RenderSetViewport)       \
    X(Core, SDL_RWFromConstMem)          \
    X(Core, SDL_SetHint)                 \
    X(Core, SDL_SetRenderDrawBlendMode)  \
    X(Core, SDL_SetRenderDrawColor)      \
    X(Core, SDL_SetRenderTarget)         \
    X(Core, SDL_SetTextureBlendMode)     \
    X(Core, SDL_SetTextureScaleMode)     \
    X(Core, SDL_SetWindowSize)           \
    X(Core, SDL_StartTextInput)          \
    X(Core, SDL_StopTextInput)           \
    X(Core, SDL_TLSCleanup)              \
    X(Core, SDL_UnlockSurface)           \
    X(Core, SDL_UpdateTexture)           \
    X(Core, SDL_WaitEventTimeout)        \
    X(Core, SDL_WasInit)                 \
    X(Core, SDL_strlcpy)                 \
    X(Text, TTF_CloseFont)               \
    X(Text, TTF_FontAscent)              \
    X(Text, TTF_FontLineSkip)            \
    X(Text, TTF_GlyphIsProvided32)       \
    X(Text, TTF_Init)                    \
    X(Text, TTF_OpenFont)                \
    X(Text, TTF_OpenFontRW)              \
    X(Text, TTF_Quit)                    \
    X(Text, TTF_RenderUTF8_Blended)      \
    X(Text, TTF_SetFontDirection)        \
    X(Text, TTF_SetFontHinting)          \
    X(Text, TTF_SetFontSize)             \
    X(Text, TTF_SetFontScriptName)       \
    X(Text, TTF_SetFontStyle)            \
    X(Text, TTF_SizeUTF8)                \
    X(Text, TTF_WasInit)                 \
    X(Mixer, Mix_AllocateChannels)       \
    X(Mixer, Mix_CloseAudio)             \
    X(Mixer, Mix_HaltChannel)            \
    X(Mixer, Mix_OpenAudio)              \
    X(Mixer, Mix_Pause)                  \
    X(Mixer, Mix_Paused)                 \
    X(Mixer, Mix_PlayChannel)            \
    X(Mixer, Mix_Playing)                \
    X(Mixer, Mix_QuerySpec)              \
    X(Mixer, Mix_Resume)                 \
    X(Mixer, Mix_Volume)

namespace engine {
namespace {

enum class Fn : int {
#define GYRELANCE_SDL_ENUM(library, name) name,
    GYRELANCE_SDL_FUNCTIONS(GYRELANCE_SDL_ENUM)
#undef GYRELANCE_SDL_ENUM
    Count
};

constexpr SdlLibrary kLibraries[] = {
#define GYRELANCE_SDL_LIBRARY(library, name) SdlLibrary::library,
    GYRELANCE_SDL_FUNCTIONS(GYRELANCE_SDL_LIBRARY)
#undef GYRELANCE_SDL_LIBRARY
};
constexpr const char* kNames[] = {
#define GYRELANCE_SDL_NAME(library, name) #name,
    GYRELANCE_SDL_FUNCTIONS(GYRELANCE_SDL_NAME)
#undef GYRELANCE_SDL_NAME
};
constexpr int kCount = static_cast<int>(Fn::Count);
static_assert(sizeof kNames / sizeof kNames[0] == kCount);

// The list holds each library's functions together, in the order of SdlLibrary: a library's are the run
// from its first to the next one's first.
constexpr int FirstOf(SdlLibrary library) {
    int i = 0;
    while (i < kCount && kLibraries[i] != library) ++i;
    return i;
}
constexpr int EndOf(SdlLibrary library) {
    int i = FirstOf(library);
    while (i < kCount && kLibraries[i] == library) ++i;
    return i;
}
static_assert(FirstOf(SdlLibrary::Core) == 0 && EndOf(SdlLibrary::Core) == FirstOf(SdlLibrary::Text) &&
              EndOf(SdlLibrary::Text) == FirstOf(SdlLibrary::Mixer) && EndOf(SdlLibrary::Mixer) == kCount);

// Written only while a library is opened, inside the static that holds its answer (see OpenSdlLibrary), so a
// thread that has read that answer sees the pointers too.
void* gFunctions[kCount] = {};

// The sonames of Debian's runtime packages of the headers we build with (libsdl2-2.0-0, libsdl2-ttf-2.0-0,
// libsdl2-mixer-2.0-0).
const char* Soname(SdlLibrary library) {
    switch (library) {
        case SdlLibrary::Core:
            return "libSDL2-2.0.so.0";
        case SdlLibrary::Text:
            return "libSDL2_ttf-2.0.so.0";
        case SdlLibrary::Mixer:
            return "libSDL2_mixer-2.0.so.0";
    }
    return "";
}

std::string Load(SdlLibrary library) {
    const int first = FirstOf(library);
    return OpenSharedLibrary(Soname(library), kNames + first, EndOf(library) - first, gFunctions + first);
}

// The library's function, opening the library if nothing has yet. The backend opens each library before it
// calls into it and gives up cleanly when it cannot, so a failure here is a call outside the backend's checks.
template <typename Function>
Function Find(Fn fn) {
    const int index = static_cast<int>(fn);
    const std::string& problem = OpenSdlLibrary(kLibraries[index]);
    if (!problem.empty()) {
        std::fprintf(stderr, "gyrelance: %s\n", problem.c_str());
        std::abort();
    }
    return reinterpret_cast<Function>(gFunctions[index]);
}

}  // namespace

const std::string& OpenSdlLibrary(SdlLibrary library) {
    switch (library) {
        case SdlLibrary::Core: {
            static const std::string problem = Load(SdlLibrary::Core);
            return problem;
        }
        case SdlLibrary::Text: {
            static const std::string problem = Load(SdlLibrary::Text);
            return problem;
        }
        case SdlLibrary::Mixer: {
            static const std::string problem = Load(SdlLibrary::Mixer);
            return problem;
        }
    }
    static const std::string unknown = "no such SDL library";
    return unknown;
}

}  // namespace engine

// SDL's functions, each with its declaration in SDL's headers (which gives it C linkage; a parameter list that
// differs from the header's does not compile), passing its arguments on to the library's own.
#define SDL_FORWARD(name) engine::Find<decltype(&name)>(engine::Fn::name)

int SDL_AudioStreamAvailable(SDL_AudioStream* stream) {
    return SDL_FORWARD(SDL_AudioStreamAvailable)(stream);
}
int SDL_AudioStreamFlush(SDL_AudioStream* stream) {
    return SDL_FORWARD(SDL_AudioStreamFlush)(stream);
}
int SDL_AudioStreamGet(SDL_AudioStream* stream, void* buf, int len) {
    return SDL_FORWARD(SDL_AudioStreamGet)(stream, buf, len);
}
int SDL_AudioStreamPut(SDL_AudioStream* stream, const void* buf, int len) {
    return SDL_FORWARD(SDL_AudioStreamPut)(stream, buf, len);
}
SDL_Surface* SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 pixel_format, Uint32 flags) {
    return SDL_FORWARD(SDL_ConvertSurfaceFormat)(src, pixel_format, flags);
}
SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    return SDL_FORWARD(SDL_CreateRenderer)(window, index, flags);
}
SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    return SDL_FORWARD(SDL_CreateTexture)(renderer, format, access, w, h);
}
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    return SDL_FORWARD(SDL_CreateWindow)(title, x, y, w, h, flags);
}
void SDL_Delay(Uint32 ms) {
    return SDL_FORWARD(SDL_Delay)(ms);
}
void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    return SDL_FORWARD(SDL_DestroyRenderer)(renderer);
}
void SDL_DestroyTexture(SDL_Texture* texture) {
    return SDL_FORWARD(SDL_DestroyTexture)(texture);
}
void SDL_DestroyWindow(SDL_Window* window) {
    return SDL_FORWARD(SDL_DestroyWindow)(window);
}
void SDL_DisableScreenSaver() {
    return SDL_FORWARD(SDL_DisableScreenSaver)();
}
void SDL_EnableScreenSaver() {
    return SDL_FORWARD(SDL_EnableScreenSaver)();
}
void SDL_FreeAudioStream(SDL_AudioStream* stream) {
    return SDL_FORWARD(SDL_FreeAudioStream)(stream);
}
void SDL_FreeSurface(SDL_Surface* surface) {
    return SDL_FORWARD(SDL_FreeSurface)(surface);
}
void* SDL_GL_GetProcAddress(const char* proc) {
    return SDL_FORWARD(SDL_GL_GetProcAddress)(proc);
}
const char* SDL_GetCurrentVideoDriver() {
    return SDL_FORWARD(SDL_GetCurrentVideoDriver)();
}
int SDL_GetDisplayDPI(int displayIndex, float* ddpi, float* hdpi, float* vdpi) {
    return SDL_FORWARD(SDL_GetDisplayDPI)(displayIndex, ddpi, hdpi, vdpi);
}
int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
    return SDL_FORWARD(SDL_GetDisplayUsableBounds)(displayIndex, rect);
}
const char* SDL_GetError() {
    return SDL_FORWARD(SDL_GetError)();
}
SDL_Keycode SDL_GetKeyFromScancode(SDL_Scancode scancode) {
    return SDL_FORWARD(SDL_GetKeyFromScancode)(scancode);
}
Uint64 SDL_GetPerformanceCounter() {
    return SDL_FORWARD(SDL_GetPerformanceCounter)();
}
Uint64 SDL_GetPerformanceFrequency() {
    return SDL_FORWARD(SDL_GetPerformanceFrequency)();
}
int SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    return SDL_FORWARD(SDL_GetRendererInfo)(renderer, info);
}
int SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    return SDL_FORWARD(SDL_GetRendererOutputSize)(renderer, w, h);
}
const char* SDL_GetScancodeName(SDL_Scancode scancode) {
    return SDL_FORWARD(SDL_GetScancodeName)(scancode);
}
Uint64 SDL_GetTicks64() {
    return SDL_FORWARD(SDL_GetTicks64)();
}
int SDL_GetWindowDisplayIndex(SDL_Window* window) {
    return SDL_FORWARD(SDL_GetWindowDisplayIndex)(window);
}
int SDL_GetWindowDisplayMode(SDL_Window* window, SDL_DisplayMode* mode) {
    return SDL_FORWARD(SDL_GetWindowDisplayMode)(window, mode);
}
Uint32 SDL_GetWindowFlags(SDL_Window* window) {
    return SDL_FORWARD(SDL_GetWindowFlags)(window);
}
Uint32 SDL_GetWindowID(SDL_Window* window) {
    return SDL_FORWARD(SDL_GetWindowID)(window);
}
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    return SDL_FORWARD(SDL_GetWindowSize)(window, w, h);
}
void SDL_HapticClose(SDL_Haptic* haptic) {
    return SDL_FORWARD(SDL_HapticClose)(haptic);
}
const char* SDL_HapticName(int device_index) {
    return SDL_FORWARD(SDL_HapticName)(device_index);
}
SDL_Haptic* SDL_HapticOpen(int device_index) {
    return SDL_FORWARD(SDL_HapticOpen)(device_index);
}
int SDL_HapticRumbleInit(SDL_Haptic* haptic) {
    return SDL_FORWARD(SDL_HapticRumbleInit)(haptic);
}
int SDL_HapticRumblePlay(SDL_Haptic* haptic, float strength, Uint32 length) {
    return SDL_FORWARD(SDL_HapticRumblePlay)(haptic, strength, length);
}
int SDL_HapticRumbleStop(SDL_Haptic* haptic) {
    return SDL_FORWARD(SDL_HapticRumbleStop)(haptic);
}
int SDL_HapticRumbleSupported(SDL_Haptic* haptic) {
    return SDL_FORWARD(SDL_HapticRumbleSupported)(haptic);
}
int SDL_InitSubSystem(Uint32 flags) {
    return SDL_FORWARD(SDL_InitSubSystem)(flags);
}
SDL_bool SDL_IsScreenSaverEnabled() {
    return SDL_FORWARD(SDL_IsScreenSaverEnabled)();
}
int SDL_LockSurface(SDL_Surface* surface) {
    return SDL_FORWARD(SDL_LockSurface)(surface);
}
SDL_AudioStream* SDL_NewAudioStream(const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
                                    const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate) {
    return SDL_FORWARD(SDL_NewAudioStream)(src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate);
}
int SDL_NumHaptics() {
    return SDL_FORWARD(SDL_NumHaptics)();
}
int SDL_PollEvent(SDL_Event* event) {
    return SDL_FORWARD(SDL_PollEvent)(event);
}
int SDL_PushEvent(SDL_Event* event) {
    return SDL_FORWARD(SDL_PushEvent)(event);
}
void SDL_Quit() {
    return SDL_FORWARD(SDL_Quit)();
}
void SDL_QuitSubSystem(Uint32 flags) {
    return SDL_FORWARD(SDL_QuitSubSystem)(flags);
}
int SDL_RenderClear(SDL_Renderer* renderer) {
    return SDL_FORWARD(SDL_RenderClear)(renderer);
}
int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices,
                       const int* indices, int num_indices) {
    return SDL_FORWARD(SDL_RenderGeometry)(renderer, texture, vertices, num_vertices, indices, num_indices);
}
void SDL_RenderPresent(SDL_Renderer* renderer) {
    return SDL_FORWARD(SDL_RenderPresent)(renderer);
}
int SDL_RenderReadPixels(SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch) {
    return SDL_FORWARD(SDL_RenderReadPixels)(renderer, rect, format, pixels, pitch);
}
int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    return SDL_FORWARD(SDL_RenderSetClipRect)(renderer, rect);
}
int SDL_RenderSetViewport(SDL_Renderer* renderer, const SDL_Rect* rect) {
    return SDL_FORWARD(SDL_RenderSetViewport)(renderer, rect);
}
SDL_RWops* SDL_RWFromConstMem(const void* mem, int size) {
    return SDL_FORWARD(SDL_RWFromConstMem)(mem, size);
}
SDL_bool SDL_SetHint(const char* name, const char* value) {
    return SDL_FORWARD(SDL_SetHint)(name, value);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blendMode) {
    return SDL_FORWARD(SDL_SetRenderDrawBlendMode)(renderer, blendMode);
}
int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return SDL_FORWARD(SDL_SetRenderDrawColor)(renderer, r, g, b, a);
}
int SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    return SDL_FORWARD(SDL_SetRenderTarget)(renderer, texture);
}
int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blendMode) {
    return SDL_FORWARD(SDL_SetTextureBlendMode)(texture, blendMode);
}
int SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode) {
    return SDL_FORWARD(SDL_SetTextureScaleMode)(texture, scaleMode);
}
void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    return SDL_FORWARD(SDL_SetWindowSize)(window, w, h);
}
void SDL_StartTextInput() {
    return SDL_FORWARD(SDL_StartTextInput)();
}
void SDL_StopTextInput() {
    return SDL_FORWARD(SDL_StopTextInput)();
}
void SDL_TLSCleanup() {
    return SDL_FORWARD(SDL_TLSCleanup)();
}
void SDL_UnlockSurface(SDL_Surface* surface) {
    return SDL_FORWARD(SDL_UnlockSurface)(surface);
}
int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    return SDL_FORWARD(SDL_UpdateTexture)(texture, rect, pixels, pitch);
}
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    return SDL_FORWARD(SDL_WaitEventTimeout)(event, timeout);
}
Uint32 SDL_WasInit(Uint32 flags) {
    return SDL_FORWARD(SDL_WasInit)(flags);
}
size_t SDL_strlcpy(char* dst, const char* src, size_t maxlen) {
    return SDL_FORWARD(SDL_strlcpy)(dst, src, maxlen);
}
void TTF_CloseFont(TTF_Font* font) {
    return SDL_FORWARD(TTF_CloseFont)(font);
}
int TTF_FontAscent(const TTF_Font* font) {
    return SDL_FORWARD(TTF_FontAscent)(font);
}
int TTF_FontLineSkip(const TTF_Font* font) {
    return SDL_FORWARD(TTF_FontLineSkip)(font);
}
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) {
    return SDL_FORWARD(TTF_GlyphIsProvided32)(font, ch);
}
int TTF_Init() {
    return SDL_FORWARD(TTF_Init)();
}
TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    return SDL_FORWARD(TTF_OpenFont)(file, ptsize);
}
TTF_Font* TTF_OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) {
    return SDL_FORWARD(TTF_OpenFontRW)(src, freesrc, ptsize);
}
void TTF_Quit() {
    return SDL_FORWARD(TTF_Quit)();
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    return SDL_FORWARD(TTF_RenderUTF8_Blended)(font, text, fg);
}
int TTF_SetFontDirection(TTF_Font* font, TTF_Direction direction) {
    return SDL_FORWARD(TTF_SetFontDirection)(font, direction);
}
void TTF_SetFontHinting(TTF_Font* font, int hinting) {
    return SDL_FORWARD(TTF_SetFontHinting)(font, hinting);
}
int TTF_SetFontScriptName(TTF_Font* font, const char* script) {
    return SDL_FORWARD(TTF_SetFontScriptName)(font, script);
}
int TTF_SetFontSize(TTF_Font* font, int ptsize) {
    return SDL_FORWARD(TTF_SetFontSize)(font, ptsize);
}
void TTF_SetFontStyle(TTF_Font* font, int style) {
    return SDL_FORWARD(TTF_SetFontStyle)(font, style);
}
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    return SDL_FORWARD(TTF_SizeUTF8)(font, text, w, h);
}
int TTF_WasInit() {
    return SDL_FORWARD(TTF_WasInit)();
}
int Mix_AllocateChannels(int numchans) {
    return SDL_FORWARD(Mix_AllocateChannels)(numchans);
}
void Mix_CloseAudio() {
    return SDL_FORWARD(Mix_CloseAudio)();
}
int Mix_HaltChannel(int channel) {
    return SDL_FORWARD(Mix_HaltChannel)(channel);
}
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    return SDL_FORWARD(Mix_OpenAudio)(frequency, format, channels, chunksize);
}
void Mix_Pause(int channel) {
    return SDL_FORWARD(Mix_Pause)(channel);
}
int Mix_Paused(int channel) {
    return SDL_FORWARD(Mix_Paused)(channel);
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return SDL_FORWARD(Mix_PlayChannel)(channel, chunk, loops);
}
int Mix_Playing(int channel) {
    return SDL_FORWARD(Mix_Playing)(channel);
}
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    return SDL_FORWARD(Mix_QuerySpec)(frequency, format, channels);
}
void Mix_Resume(int channel) {
    return SDL_FORWARD(Mix_Resume)(channel);
}
int Mix_Volume(int channel, int volume) {
    return SDL_FORWARD(Mix_Volume)(channel, volume);
}
