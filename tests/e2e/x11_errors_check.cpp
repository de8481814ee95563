// SPDX-License-Identifier: MIT
// On a real X server: an event sent to a window that is gone no longer reaches the error handler
// set before (Xlib's own ends the program), while every other error still does, also after SDL
// has started and ended its video as the window does.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

#include "x11_errors.h"

namespace {

int errorsPassedOn = 0;
unsigned char lastRequest = 0;

int countError(Display*, XErrorEvent* error) {
    ++errorsPassedOn;
    lastRequest = error->request_code;
    return 0;
}

int failed(const char* what) {
    std::printf("FAIL: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    XSetErrorHandler(countError);
    x11IgnoreEventsSentToGoneWindows();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return failed(SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("x11 errors", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) return failed(SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();

    // A second connection, as SDL's wake-ups use, and a window of its own that it then destroys.
    Display* other = XOpenDisplay(nullptr);
    if (!other) return failed("no second connection to the X server");
    Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(other, gone);
    XSync(other, False);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    XSendEvent(other, gone, False, NoEventMask, &event);
    XSync(other, False);
    if (errorsPassedOn != 0) return failed("an event sent to a gone window reached the earlier handler");

    XMapWindow(other, gone);
    XSync(other, False);
    if (errorsPassedOn != 1 || lastRequest != X_MapWindow)
        return failed("another error on a gone window did not reach the earlier handler");

    XCloseDisplay(other);
    std::printf("an event sent to a gone window is ignored; other errors still reach the earlier handler\n");
    return 0;
}
