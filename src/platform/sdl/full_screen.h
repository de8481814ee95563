// SPDX-License-Identifier: MIT
// Full screen and back, with or without a window manager. With one, the window manager is asked
// (SDL's desktop full screen) and gives the window back its place; without one (a bare X server)
// nobody would act on that request, so the window itself is moved over the whole display and back
// to the size and place it had. Main thread only, as every SDL video call.
#pragma once

struct SDL_Window;

struct FullScreen {
    bool on = false;
    bool byWindowManager = false;             // how it was entered, so that it is left the same way
    int x = 0, y = 0, width = 0, height = 0;  // the window before it went full screen
};

// Puts `window` in full screen (`on`) or back in its window as it was; nothing when it already
// is as asked.
void fullScreenSet(SDL_Window* window, FullScreen& state, bool on);
