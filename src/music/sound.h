// SPDX-License-Identifier: MIT
// Starting and stopping the music: sound configuration, driver, module, playback. Program thread
// only.
//
// Ending and failures. startSound ends the program through endProgram (platform/services.h) when
// "MSE.CFG" gives no device; every other failure is a message and a run without music, where
// the engine's polls follow its stand-in song (platform/engine.h). stopSound does not fail; in
// the window it waits for the audio device to take the sound it holds, and a close or Ctrl-C
// while a stalled device never does ends the process 80 ms later without it.
#pragma once

// Reads "MSE.CFG", has the engine load the driver it selects and then `moduleFile`, and starts
// the song. Ends the program (status 1) when the configuration is missing, damaged or selects no
// device (a message on the console and a note naming the set-up program); on other
// failures prints a message and returns with no music.
void startSound(const char* moduleFile);

// Stops playing and releases the engine, then switches to text mode.
void stopSound();
