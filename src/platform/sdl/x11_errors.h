// X11 errors that must not end the program.
#pragma once

struct SDL_Window;

// On X11, from now on a BadWindow error of an event sent to a window is ignored; every other
// error still goes to the handler that was set before (Xlib's own prints it and exits). SDL wakes
// its event wait by sending an event to the window over a second connection of its own: when a
// key read in that wait ends the program, the server can take the window's destruction first and
// the wake-up then names a window that is gone. Elsewhere than on X11 this does nothing.
void x11IgnoreEventsSentToGoneWindows(SDL_Window* window);
