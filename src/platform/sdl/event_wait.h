// SPDX-License-Identifier: MIT
// The main thread's wait for the window system between two looks. SDL's own wait reads the
// connection to the X server a dozen times a look (each a system call) even when nothing came; on
// X11 this waits on the connection itself and lets SDL read it only when something came, or may
// have: after a call that spoke to the server (whose replies can bring events along), after events
// were handled, and at least every few looks (for SDL's own timed work, such as an input method's
// text). Elsewhere it is SDL's wait. Main thread only.
#pragma once
#include <cstdint>

struct SDL_Window;

struct EventWait {
    void* display = nullptr;  // the X connection (Display*), when the window is on X11
    int fd = -1;
    bool mayHaveCome = true;   // the connection may have been read, or events handled, since SDL last read it
    bool mayHaveAsked = true;  // SDL may have left requests in the output buffer
    std::int64_t lastReadNs = 0;
};

void eventWaitOpen(EventWait& wait, SDL_Window* window);

// Waits until the window system has sent something or `untilNs` (on windowNowNs's clock) has come.
// True when SDL's queue is to be read now (with SDL_PollEvent until it is empty).
bool eventWaitUntil(EventWait& wait, std::int64_t untilNs);

// After the program spoke to the window system itself (a present, a full-screen change) or handled
// events: what the server sent meanwhile may already have been read, so the next wait reads first.
void eventWaitSpoke(EventWait& wait);
