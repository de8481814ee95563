// SPDX-License-Identifier: MIT
// Starting and stopping the music: sound configuration, driver, module, playback.
#pragma once

// Reads "MSE.CFG", has the engine load the driver it selects and then `moduleFile`, and starts
// the song. Ends the program (status 1) when the configuration is missing or selects no device;
// on other failures prints a message and returns with no music.
void startSound(const char* moduleFile);

// Stops playing and releases the engine, then switches to text mode.
void stopSound();
