// SPDX-License-Identifier: MIT
// snv_bench_present: the processor time of one presented frame, our way against SDL's software
// renderer, side by side in one run, in two real windows of the same size (needs an X server,
// e.g. Xvfb). Both show a changing 320x200 picture letterboxed: SDL's way is a streaming texture,
// a clear, a scaled copy and a present; ours is the shared scaler (common/screen_scaler.h) and
// black borders drawn into the window's own surface, then its update. Counted: this process's
// processor time (the X server's is not).
// Hand-run: build/snv_bench_present [SECONDS_PER_SIZE]; prints ms a frame and the ratio per size.
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/screen_scaler.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A picture that differs every frame, so nothing can be skipped.
void makePicture(std::vector<std::uint32_t>& picture, int frame) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            picture[std::size_t(y) * 320 + x] = 0xFF000000u | std::uint32_t((x + frame) & 0xFF) << 16 |
                                                std::uint32_t((y * 3 + frame) & 0xFF) << 8 |
                                                std::uint32_t((x ^ y) & 0xFF);
}

struct Sdl {
    SDL_Renderer* renderer;
    SDL_Texture* texture;
};

void presentBySdl(Sdl& s, const std::vector<std::uint32_t>& picture, const ScreenRect& r) {
    void* pixels;
    int pitch;
    if (SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < 200; ++y)
            std::memcpy(static_cast<std::uint8_t*>(pixels) + y * pitch, &picture[std::size_t(y) * 320], 320 * 4);
        SDL_UnlockTexture(s.texture);
    }
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_Rect target{r.x, r.y, r.width, r.height};
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &target);
    SDL_RenderPresent(s.renderer);
}

void presentByScaler(SDL_Window* window, Scaler& scaler, const std::vector<std::uint32_t>& picture,
                     const ScreenRect& r) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    auto* out = static_cast<std::uint32_t*>(surface->pixels);
    int pitch = surface->pitch / 4;
    fillBorders(out, surface->w, surface->h, pitch, r);
    scalerPrepare(scaler, 320, 200, r.width, r.height);
    scalePicture(scaler, picture.data(), 320, out + std::ptrdiff_t(r.y) * pitch + r.x, pitch);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0) seconds = 3.0;
    const int sizes[][2] = {{960, 720}, {1920, 1440}};
    std::vector<std::uint32_t> picture(320 * 200);
    std::printf("size        SDL software renderer   shared scaler   ratio\n");
    // As the presenter does: the window's surface shown by the window system directly, not through
    // an OpenGL texture (a software rasteriser where there is no GPU).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "snv_bench_present: %s\n", SDL_GetError());
        return 1;
    }
    for (const auto& size : sizes) {
        SDL_Window* theirs = SDL_CreateWindow("SDL renderer", 0, 0, size[0], size[1], 0);
        SDL_Window* ours = SDL_CreateWindow("scaler", 0, 0, size[0], size[1], 0);
        Sdl sdl{theirs ? SDL_CreateRenderer(theirs, -1, SDL_RENDERER_SOFTWARE) : nullptr, nullptr};
        if (sdl.renderer) {
            sdl.texture =
                SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
            SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeNearest);
        }
        if (!ours || !sdl.texture) {
            std::fprintf(stderr, "snv_bench_present: %s\n", SDL_GetError());
            return 1;
        }
        ScreenRect r = letterboxRect(size[0], size[1]);
        Scaler scaler;
        // Alternate the two in rounds of 20 frames, so that both meet the same load.
        double sdlMs = 0, ourMs = 0;
        int frames = 0;
        Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            double t = cpuMs();
            for (int k = 0; k < 20; ++k) {
                makePicture(picture, frames + k);
                presentBySdl(sdl, picture, r);
            }
            sdlMs += cpuMs() - t;
            t = cpuMs();
            for (int k = 0; k < 20; ++k) {
                makePicture(picture, frames + k);
                presentByScaler(ours, scaler, picture, r);
            }
            ourMs += cpuMs() - t;
            SDL_PumpEvents();
            frames += 20;
        }
        // The picture's making is in both; it costs the same in each.
        std::printf("%4dx%-4d   %8.2f ms a frame     %6.2f ms       %.2f\n", size[0], size[1], sdlMs / frames,
                    ourMs / frames, ourMs / sdlMs);
        SDL_DestroyTexture(sdl.texture);
        SDL_DestroyRenderer(sdl.renderer);
        SDL_DestroyWindow(theirs);
        SDL_DestroyWindow(ours);
    }
    SDL_Quit();
    return 0;
}
