// SPDX-License-Identifier: MIT
// The demo's entry point, its run order and the scenes it runs. Program thread only.
//
// Ending the program. Every call here waits (for retraces, notes, delays or keys) and may end the
// program in that wait as platform/services.h says: in the window when the window is closed
// (status 0) or at Ctrl-C or SIGTERM (128 + the signal), on the virtual machine past the run's
// time limit (status 3) or when keyRead finds no scripted key left (status 2). The program also
// ends with status 1 when a data file is missing (after a message and one key), when "MSE.CFG"
// gives no sound device, and when memory runs out (gfx/, music/sound.h).
#pragma once

#include "gfx/sprite.h"

// The nine sprites, loaded once at start; the camp and swarm scenes draw them.
extern Sprite sprites[9];

// Runs the whole demo once: the sprites, the music, the scenes, the closing picture and the
// credits. Returns 0 when it has run to its end (also after a key cut the scenes short); every
// other ending is the program's end within it (see the top of this file).
int demoMain();

// The scenes in their order, each followed by a key test; returns at once on a waiting key,
// which stays in the keyboard buffer.
void runSequence();

// Discards every waiting key code without waiting for one.
void drainKeys();

// True when a key waits; the scenes return at once on it without reading it.
bool keyTest();

// The scenes. Each returns early, at the next key test, when a key waits (the key stays).
// Twenty pictures, each shown at the next note of song channel 4 over 3; 2 s on the last.
void countingSequence();
// The figure dancing over the camp picture, every 200 ms: 24 steps in place, then at random
// places until the song reaches order 6.
void campScene();
// The bear picture for 2 s.
void bearScene();
// Sprites heaped at random places on black, four more every 100 ms, until the song wraps to its
// start (order 1 or below).
void swarmScene();
