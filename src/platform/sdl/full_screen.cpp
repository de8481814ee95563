// SPDX-License-Identifier: MIT
// Full screen through the window manager when one runs, else by moving the window over the display.
#include "full_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The window on `property` of `on`, or None.
Window windowProperty(Display* display, Window on, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(display, on, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        result = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return result;
}
#endif

// True unless the window is on X11 and no window manager runs there (an EWMH window manager names
// its check window on the root window, and the check window names itself).
bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Window wm = windowProperty(display, DefaultRootWindow(display), check);
    return wm != None && windowProperty(display, wm, check) == wm;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

void fullScreenSet(SDL_Window* window, FullScreen& state, bool on) {
    if (on == state.on) return;
    if (on) {
        SDL_GetWindowPosition(window, &state.x, &state.y);
        SDL_GetWindowSize(window, &state.width, &state.height);
        state.byWindowManager = windowManagerRuns(window);
        if (state.byWindowManager) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(SDL_max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0) return;
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            SDL_RaiseWindow(window);
        }
    } else if (state.byWindowManager) {
        SDL_SetWindowFullscreen(window, 0);
    } else {
        SDL_SetWindowSize(window, state.width, state.height);
        SDL_SetWindowPosition(window, state.x, state.y);
    }
    state.on = on;
}
