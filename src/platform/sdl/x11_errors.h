// SPDX-License-Identifier: MIT
// X11 errors that must not end the program.
#pragma once

// From now on a BadWindow error of an event sent to a window is ignored; every other X error still
// goes to the handler that was set before (Xlib's own prints it and exits). SDL wakes its event
// wait by sending an event to the window over a second connection of its own: when a key read in
// that wait ends the program, the server can take the window's destruction first, and the error
// comes when SDL closes that connection. Called before SDL starts its video, because SDL puts back
// at its end the handler it found at its start, just before it closes its connections. Without
// X11 nothing calls the handler.
void x11IgnoreEventsSentToGoneWindows();
