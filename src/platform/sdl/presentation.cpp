// SPDX-License-Identifier: MIT
// Presentation of the published screen in the window: change test, conversion, scaled draw.
#include "presentation.h"

#include <SDL.h>
#include <unistd.h>

#include <cstring>

#include "../common/vga_state.h"
#include "../common/screen_image.h"
#include "shown_frame.h"

namespace {

// Takes a new publication and the cursor's blink; true when the window's picture may change.
bool takeScreen(Presenter& p, std::int64_t nowNs) {
    bool changed = screenTakePublished(&p.screen, &p.serial) || !p.shown.drawn;
    if (p.screen.mode == kModeText) {
        bool cursor = cursorShownAt(nowNs);
        if (cursor != p.cursorShown) changed = true;
        p.cursorShown = cursor;
    }
    return changed;
}

SDL_Rect sdlRect(const ScreenRect& r) { return SDL_Rect{r.x, r.y, r.width, r.height}; }

// Through the renderer: the frame kept in `frame`, its changed parts into a window-sized texture,
// which is copied one to one.
bool presentByRenderer(Presenter& p, bool force) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(p.renderer, &width, &height);
    if (width <= 0 || height <= 0) return false;
    if (!p.frameTexture || p.frameTextureWidth != width || p.frameTextureHeight != height) {
        if (p.frameTexture) SDL_DestroyTexture(p.frameTexture);
        p.frameTexture =
            SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        p.frameTextureWidth = width;
        p.frameTextureHeight = height;
        p.drawnSurface = nullptr;  // a new texture holds nothing yet
        if (!p.frameTexture) return false;
    }
    p.frame.resize(std::size_t(width) * std::size_t(height));
    bool whole = force || p.drawnSurface != p.frameTexture || p.drawnInto != p.frame.data();
    std::vector<ScreenRect> parts =
        shownFrameUpdate(p.shown, p.screen, p.cursorShown, p.frame.data(), width, height, width, whole);
    p.drawnSurface = p.frameTexture;
    p.drawnInto = p.frame.data();
    if (parts.empty()) return false;
    for (const ScreenRect& part : parts) {
        SDL_Rect rect = sdlRect(part);
        SDL_UpdateTexture(p.frameTexture, &rect, p.frame.data() + std::ptrdiff_t(part.y) * width + part.x, width * 4);
    }
    SDL_RenderCopy(p.renderer, p.frameTexture, nullptr, nullptr);
    SDL_RenderPresent(p.renderer);
    return true;
}

// Through the window's surface: drawn in place when it holds 32-bit xRGB pixels, else kept in
// `frame` and converted; only the changed parts go to the window.
bool presentBySurface(Presenter& p, bool force) {
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    Uint32 format = surface->format->format;
    bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    std::uint32_t* pixels;
    int pitch;
    if (direct) {
        pixels = static_cast<std::uint32_t*>(surface->pixels);
        pitch = surface->pitch / 4;
    } else {
        p.frame.resize(std::size_t(surface->w) * std::size_t(surface->h));
        pixels = p.frame.data();
        pitch = surface->w;
    }
    bool whole = force || p.drawnSurface != surface || p.drawnInto != pixels;
    std::vector<ScreenRect> parts =
        shownFrameUpdate(p.shown, p.screen, p.cursorShown, pixels, surface->w, surface->h, pitch, whole);
    p.drawnSurface = surface;
    p.drawnInto = pixels;
    std::vector<SDL_Rect> rects;
    for (const ScreenRect& part : parts) {
        rects.push_back(sdlRect(part));
        if (direct) continue;
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + std::ptrdiff_t(part.y) * surface->pitch +
                   std::ptrdiff_t(part.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(part.width, part.height, SDL_PIXELFORMAT_ARGB8888,
                          p.frame.data() + std::ptrdiff_t(part.y) * pitch + part.x, pitch * 4, format, to,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (rects.empty()) return false;
    return SDL_UpdateWindowSurfaceRects(p.window, rects.data(), int(rects.size())) == 0;
}

// True when the machine has a GPU that OpenGL could use: a DRM render node, or NVIDIA's own
// device. Without one (a container, Xvfb on a server) OpenGL could only be a software
// rasteriser, and merely trying it costs a tenth of a second and 70 MB.
bool mayHaveGpu() {
    for (const char* device : {"/dev/dri/renderD128", "/dev/dri/card0", "/dev/nvidia0"})
        if (access(device, F_OK) == 0) return true;
    return false;
}

// True when the renderer draws through a software rasteriser of OpenGL (as under Xvfb or on a
// machine without a GPU driver): SDL's own software renderer then costs less processor time for
// the one scaled copy per frame.
bool onSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

}  // namespace

bool presenterOpen(Presenter& p, SDL_Window* window, std::string* error) {
    p.window = window;
    p.renderer = nullptr;
    if (mayHaveGpu()) p.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (p.renderer && onSoftwareOpenGl(p.renderer)) {
        SDL_DestroyRenderer(p.renderer);
        p.renderer = nullptr;
    }
    if (p.renderer) {
        SDL_RendererInfo info;
        p.vsync = SDL_GetRendererInfo(p.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        return true;
    }
    // The window's own surface, shown by the window system directly (no OpenGL under it).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) {
        *error = SDL_GetError();
        return false;
    }
    return true;
}

void presenterClose(Presenter& p) {
    if (p.frameTexture) SDL_DestroyTexture(p.frameTexture);
    if (p.renderer) SDL_DestroyRenderer(p.renderer);
    p.frameTexture = nullptr;
    p.renderer = nullptr;
}

void presenterDeviceReset(Presenter& p) {
    if (p.frameTexture) SDL_DestroyTexture(p.frameTexture);
    p.frameTexture = nullptr;
    p.drawnSurface = nullptr;
}

bool presentScreen(Presenter& p, std::int64_t nowNs, bool force) {
    bool changed = takeScreen(p, nowNs);
    if (!changed && !force) return false;
    return p.renderer ? presentByRenderer(p, force) : presentBySurface(p, force);
}
