// SPDX-License-Identifier: MIT
// The wait between looks: on the X connection itself, else SDL's.
#include "event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

#include "window_machine.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <poll.h>
#endif

namespace {

// SDL reads the connection at least this often (at the first wait after a look this long since
// it last did): its own timed work (an input method's text, a focus change it holds back) runs
// when it reads.
constexpr std::int64_t kReadAtLeastEveryNs = 50'000'000;

int msUntil(std::int64_t fromNs, std::int64_t untilNs) {
    return int(std::max<std::int64_t>(0, (untilNs - fromNs + 999'999) / 1'000'000));
}

// SDL is to read the connection now, at `nowNs`; what it reads may leave requests to flush.
bool sdlReadsNow(EventWait& w, std::int64_t nowNs) {
    w.lastReadNs = nowNs;
    w.mayHaveAsked = true;
    return true;
}

}  // namespace

void eventWaitOpen(EventWait& w, SDL_Window* window) {
    w = EventWait{};
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        w.display = info.info.x11.display;
        w.fd = ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
}

bool eventWaitUntil(EventWait& w, std::int64_t untilNs) {
    std::int64_t now = windowNowNs();
    if (w.fd < 0) return SDL_WaitEventTimeout(nullptr, msUntil(now, untilNs)) == 1;
    if (w.mayHaveCome || now - w.lastReadNs >= kReadAtLeastEveryNs) {
        w.mayHaveCome = false;
        return sdlReadsNow(w, now);
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    // What SDL asked of the server since may still wait in the output buffer; without it the
    // server would never answer. Xlib's flush reads the connection too, so only once after SDL ran.
    if (w.mayHaveAsked) XFlush(static_cast<Display*>(w.display));
    w.mayHaveAsked = false;
    // Events Xlib has already taken off the connection (with a reply, or while flushing) no
    // longer show on it: SDL reads them now.
    if (XEventsQueued(static_cast<Display*>(w.display), QueuedAlready) > 0) return sdlReadsNow(w, now);
    pollfd connection{w.fd, POLLIN, 0};
    if (poll(&connection, 1, msUntil(now, untilNs)) <= 0) return false;
    return sdlReadsNow(w, windowNowNs());
#else
    return false;  // w.fd is set on X11 only
#endif
}

void eventWaitSpoke(EventWait& w) {
    w.mayHaveCome = true;
    w.mayHaveAsked = true;
}
