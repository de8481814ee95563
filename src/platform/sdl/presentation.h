// SPDX-License-Identifier: MIT
// Presentation: puts the screen as the program last published it into the window through SDL.
// Main thread only (SDL's video calls belong to the thread that initialised SDL).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../common/published_screen.h"
#include "../common/screen_scaler.h"
#include "shown_frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The screen as last taken, the frame made from it, and the way it reaches the window: with a
// GPU, a renderer and a window-sized texture; without one, the window's own surface (shown by the
// window system directly). Either way our scaler makes the window-sized frame, and only the parts
// of it that changed are drawn and sent again.
struct Presenter {
    SDL_Window* window = nullptr;      // not owned
    SDL_Renderer* renderer = nullptr;  // only with a GPU
    SDL_Texture* frameTexture = nullptr;
    int frameTextureWidth = 0, frameTextureHeight = 0;
    bool vsync = false;  // the renderer waits for the display's refresh
    // The screen last taken: publication `serial`, and the cursor's blink.
    ShownScreen screen;
    std::uint64_t serial = 0;
    bool cursorShown = false;
    // The frame and the picture it shows; its scaling is the window's choice.
    ShownFrame shown;
    // Where `shown` was last drawn: the window's surface (or the renderer's texture) and the
    // pixels drawn into, the surface's own or `frame` (with a renderer, or for a surface of
    // another pixel format). Anywhere else the frame is drawn whole.
    const void* drawnSurface = nullptr;
    const std::uint32_t* drawnInto = nullptr;
    std::vector<std::uint32_t> frame;
};

// Opens the way to `window` (a GPU renderer with vsync, else the window's surface). False with
// SDL's reason in *error when there is none.
bool presenterOpen(Presenter& presenter, SDL_Window* window, std::string* error);
void presenterClose(Presenter& presenter);
// After the renderer's device was reset (SDL_RENDER_DEVICE_RESET): its texture is lost, and the
// next present makes a new one and draws it whole.
void presenterDeviceReset(Presenter& presenter);

// Takes the screen last published (published_screen.h) and the cursor blink at `nowNs` and, when
// they differ from what the window shows or `force` is set (the window was resized or exposed),
// draws them scaled as presenter.shown.scaling says and presents what changed. True when it
// presented.
bool presentScreen(Presenter& presenter, std::int64_t nowNs, bool force);
