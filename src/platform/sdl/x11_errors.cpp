// SPDX-License-Identifier: MIT
// X11 errors that must not end the program.
#include "x11_errors.h"

#include <SDL_config.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    // Both conditions are needed: a BadWindow from any other request still reaches the previous
    // handler.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace
#endif

void x11IgnoreEventsSentToGoneWindows() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XErrorHandler before = XSetErrorHandler(onXError);
    // On a second call the handler found is onXError itself; storing it would make onXError call
    // itself without end.
    if (before != onXError) previousHandler = before;
#endif
}
