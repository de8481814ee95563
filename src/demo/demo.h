// SPDX-License-Identifier: MIT
// The demo's entry point, its run order and the scenes it runs. Program thread only.
#pragma once

#include "gfx/sprite.h"

// The nine sprites, loaded once at start; the camp and swarm scenes draw them.
extern Sprite sprites[9];

// Runs the whole demo once and returns its exit status (0).
int demoMain();

// The scenes in their order, each followed by a key test; returns at once on a waiting key,
// which stays in the keyboard buffer.
void runSequence();

// Discards every waiting key code without waiting for one.
void drainKeys();

// True when a key waits; the scenes return at once on it without reading it.
bool keyTest();

void countingSequence();
void campScene();
void bearScene();
void swarmScene();
