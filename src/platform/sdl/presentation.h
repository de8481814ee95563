// Presentation: puts the screen as the program last published it into the window through SDL.
// Main thread only (SDL's video calls belong to the thread that initialised SDL).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../common/published_screen.h"
#include "../common/screen_scaler.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The screen as last taken, the picture made from it, and the way it reaches the window: with a
// GPU, a renderer and a window-sized texture; without one, the window's own surface (shown by the
// window system directly). Either way our scaler makes the window-sized frame.
struct Presenter {
    SDL_Window* window = nullptr;     // not owned
    SDL_Renderer* renderer = nullptr;  // only with a GPU
    SDL_Texture* frameTexture = nullptr;
    int frameTextureWidth = 0, frameTextureHeight = 0;
    bool vsync = false;               // the renderer waits for the display's refresh
    Scaling scaling = Scaling::aspect;
    Scaler scaler;
    std::vector<std::uint32_t> frame;  // the window-sized frame, when it is not drawn in place
    // What the window shows now: publication `serial` of the screen.
    bool shown = false;
    ShownScreen screen;
    std::uint64_t serial = 0;
    bool cursorShown = false;
    std::vector<std::uint32_t> image;  // the screen as the monitor shows it, 320x200 or 720x400
    int imageWidth = 0, imageHeight = 0;
};

// Opens the way to `window` (a GPU renderer with vsync, else the window's surface). False with
// SDL's reason in *error when there is none.
bool presenterOpen(Presenter& presenter, SDL_Window* window, std::string* error);
void presenterClose(Presenter& presenter);

// Takes the screen last published (published_screen.h) and the cursor blink at `nowNs` and, when
// they differ from what the window shows or `force` is set (the window was resized or exposed),
// draws them scaled as presenter.scaling says and presents them. True when it presented.
bool presentScreen(Presenter& presenter, std::int64_t nowNs, bool force);
