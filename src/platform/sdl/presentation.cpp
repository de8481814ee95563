// Presentation of the VGA's screen in the window: snapshot, change test, conversion, 4:3 draw.
#include "presentation.h"

#include <SDL.h>
#include <unistd.h>

#include <cstring>

#include "../common/vga_state.h"
#include "screen_image.h"

namespace {

SDL_Texture* streamingTexture(SDL_Renderer* renderer, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    // Sharp pixels: nearest neighbour, whatever the scale.
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

// Copies the screen as it is at this moment; true when it differs from what is shown.
bool takeScreen(Presenter& p, std::int64_t nowNs) {
    bool changed = !p.shown;
    std::lock_guard<std::mutex> guard(vga.lock);
    if (vga.mode != p.mode) changed = true;
    p.mode = vga.mode;
    if (p.mode == kModeText) {
        bool cursor = cursorShownAt(nowNs);
        if (vga.textVersion != p.textVersion || cursor != p.cursorShown) changed = true;
        p.textVersion = vga.textVersion;
        p.cursorShown = cursor;
        if (changed) p.textScreen = vga.text;
    } else {
        // The program writes graphics memory without a lock, as the CPU writes the VGA's: a copy
        // taken mid-write shows part of the new picture, as a scan would.
        if (std::memcmp(p.memory, vga.memory, sizeof p.memory) != 0 || std::memcmp(p.dac, vga.dac, sizeof p.dac) != 0)
            changed = true;
        if (changed) {
            std::memcpy(p.memory, vga.memory, sizeof p.memory);
            std::memcpy(p.dac, vga.dac, sizeof p.dac);
        }
    }
    return changed;
}

// Fills `texture` by `draw(pixels, pitchPixels)`.
template <typename Draw>
void fillTexture(SDL_Texture* texture, Draw draw) {
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    draw(static_cast<std::uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(texture);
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
    if (!p.renderer) {
        // The window's own surface, shown by the window system directly (no OpenGL under it).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        p.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!p.renderer) {
        *error = SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    p.vsync = SDL_GetRendererInfo(p.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    p.graphics = streamingTexture(p.renderer, kGraphicsWidth, kGraphicsHeight);
    p.text = streamingTexture(p.renderer, kTextImageWidth, kTextImageHeight);
    if (!p.graphics || !p.text) {
        *error = SDL_GetError();
        presenterClose(p);
        return false;
    }
    return true;
}

void presenterClose(Presenter& p) {
    if (p.graphics) SDL_DestroyTexture(p.graphics);
    if (p.text) SDL_DestroyTexture(p.text);
    if (p.renderer) SDL_DestroyRenderer(p.renderer);
    p.graphics = p.text = nullptr;
    p.renderer = nullptr;
}

bool presentScreen(Presenter& p, std::int64_t nowNs, bool force) {
    bool changed = takeScreen(p, nowNs);
    if (!changed && !force) return false;
    SDL_Texture* source;
    if (p.mode == kModeText) {
        if (changed) fillTexture(p.text, [&](std::uint32_t* px, int pitch) { textImage(p.textScreen, p.cursorShown, px, pitch); });
        source = p.text;
    } else {
        if (changed) fillTexture(p.graphics, [&](std::uint32_t* px, int pitch) { graphicsImage(p.memory, p.dac, px, pitch); });
        source = p.graphics;
    }
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(p.renderer, &width, &height);
    ScreenRect r = letterboxRect(width, height);
    SDL_Rect target{r.x, r.y, r.width, r.height};
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_RenderCopy(p.renderer, source, nullptr, &target);
    SDL_RenderPresent(p.renderer);
    p.shown = true;
    p.lastPresentNs = nowNs;
    return true;
}
