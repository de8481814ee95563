// SPDX-License-Identifier: MIT
/* The benchmark's probe, preloaded into snorkelvisan: prints to stderr how long after the
 * harness started the program its first frame was on the window (the return of the first
 * SDL_RenderPresent, SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects, whichever way the
 * window is drawn), measured from SNV_BENCH_START_NS (CLOCK_REALTIME, set by the harness). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void firstFrame(void) {
    static int presented;
    if (presented++) return;
    const char* start = getenv("SNV_BENCH_START_NS");
    if (!start) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - atoll(start);
    fprintf(stderr, "bench: first frame %.1f ms\n", ns / 1e6);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    firstFrame();
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real(window);
    firstFrame();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    firstFrame();
    return result;
}
