// Presentation of the published screen in the window: change test, conversion, scaled draw.
#include "presentation.h"

#include <SDL.h>
#include <unistd.h>

#include <cstring>

#include "../common/vga_state.h"
#include "screen_image.h"

namespace {

// Takes a new publication and the cursor's blink; true when the window's picture must change.
bool takeScreen(Presenter& p, std::int64_t nowNs) {
    bool changed = screenTakePublished(&p.screen, &p.serial) || !p.shown;
    if (p.screen.mode == kModeText) {
        bool cursor = cursorShownAt(nowNs);
        if (cursor != p.cursorShown) changed = true;
        p.cursorShown = cursor;
    }
    return changed;
}

// The monitor's picture of the screen just taken, into presenter.image.
void makeImage(Presenter& p) {
    bool text = p.screen.mode == kModeText;
    p.imageWidth = text ? kTextImageWidth : kGraphicsWidth;
    p.imageHeight = text ? kTextImageHeight : kGraphicsHeight;
    p.image.resize(std::size_t(p.imageWidth) * p.imageHeight);
    if (text) textImage(p.screen.text, p.cursorShown, p.image.data(), p.imageWidth);
    else graphicsImage(p.screen.memory, p.screen.dac, p.image.data(), p.imageWidth);
}

// The window-sized frame: black borders and the scaled picture, into `out` (rows `pitch` apart).
void drawFrame(Presenter& p, std::uint32_t* out, int width, int height, int pitch) {
    ScreenRect r = scaledRect(width, height, p.imageWidth, p.imageHeight, p.scaling);
    fillBorders(out, width, height, pitch, r);
    if (r.width <= 0 || r.height <= 0) return;
    scalerPrepare(p.scaler, p.imageWidth, p.imageHeight, r.width, r.height);
    scalePicture(p.scaler, p.image.data(), p.imageWidth, out + std::ptrdiff_t(r.y) * pitch + r.x, pitch);
}

// Through the renderer: the frame into a window-sized texture, copied one to one.
bool presentByRenderer(Presenter& p) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(p.renderer, &width, &height);
    if (width <= 0 || height <= 0) return false;
    if (!p.frameTexture || p.frameTextureWidth != width || p.frameTextureHeight != height) {
        if (p.frameTexture) SDL_DestroyTexture(p.frameTexture);
        p.frameTexture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        p.frameTextureWidth = width;
        p.frameTextureHeight = height;
        if (!p.frameTexture) return false;
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(p.frameTexture, nullptr, &pixels, &pitch) != 0) return false;
    drawFrame(p, static_cast<std::uint32_t*>(pixels), width, height, pitch / 4);
    SDL_UnlockTexture(p.frameTexture);
    SDL_RenderCopy(p.renderer, p.frameTexture, nullptr, nullptr);
    SDL_RenderPresent(p.renderer);
    return true;
}

// Through the window's surface: drawn in place when it holds 32-bit xRGB pixels, else converted.
bool presentBySurface(Presenter& p) {
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    Uint32 format = surface->format->format;
    bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (direct) {
        drawFrame(p, static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4);
    } else {
        p.frame.resize(std::size_t(surface->w) * surface->h);
        drawFrame(p, p.frame.data(), surface->w, surface->h, surface->w);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, p.frame.data(), surface->w * 4, format,
                          surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(p.window) == 0;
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

bool presentScreen(Presenter& p, std::int64_t nowNs, bool force) {
    bool changed = takeScreen(p, nowNs);
    if (!changed && !force) return false;
    if (changed || p.image.empty()) makeImage(p);
    bool presented = p.renderer ? presentByRenderer(p) : presentBySurface(p);
    p.shown = true;
    return presented;
}
