// Presentation: puts the VGA's screen, as it is at that moment, into the window through SDL.
// Main thread only (SDL's video calls belong to the thread that initialised SDL).
#pragma once
#include <cstdint>
#include <string>

#include "../common/text_screen.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The renderer with its two streaming textures (320x200 for mode 13h, 720x400 for the text
// screen) and a copy of what was last presented, so an unchanged screen is not drawn again.
struct Presenter {
    SDL_Window* window = nullptr;     // not owned
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr;
    SDL_Texture* text = nullptr;
    bool vsync = false;               // the renderer waits for the display's refresh
    // What the window shows now.
    bool shown = false;
    std::uint8_t mode = 0;
    std::uint8_t memory[64000];
    std::uint8_t dac[256][3];
    TextScreen textScreen;
    std::uint32_t textVersion = 0;
    bool cursorShown = false;
    std::int64_t lastPresentNs = 0;   // machine clock
};

// Creates the renderer (accelerated with vsync, else software) and the textures for `window`.
// False with SDL's reason in *error when none can be made.
bool presenterOpen(Presenter& presenter, SDL_Window* window, std::string* error);
void presenterClose(Presenter& presenter);

// Takes the screen as it is now (mode, memory, DAC, text screen, cursor blink at `nowNs`) and,
// when it differs from what the window shows or `force` is set (the window was resized or
// exposed), draws it letterboxed at 4:3 and presents it. Returns true when it presented.
bool presentScreen(Presenter& presenter, std::int64_t nowNs, bool force);
