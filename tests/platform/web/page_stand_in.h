// SPDX-License-Identifier: MIT
// The page's side of the web backend on the desktop (page_stand_in.cpp), and what the test asks it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// True once the program said it waits for the click, within `limit`.
bool pageWaitReady(std::chrono::milliseconds limit);

// True once the program has ended, with its status.
bool pageEnded(int* status);

// Every frame the worklet has taken (interleaved left, right), in order; read it once the sound
// is closed.
const std::vector<std::int16_t>& pagePlayedSound();

// The page's calls into the program (web_machine.cpp, web_presenter.cpp, audio_engine.cpp).
extern "C" {
void webPageStart();
int webPageKeyDown(std::uint32_t usage, std::uint32_t layoutCharacter, std::uint32_t text, int ctrl, int alt,
                   int numLock);
const std::uint32_t* webPagePresent(int width, int height);
std::uint32_t webSoundPlayedFrames();
std::uint32_t webSoundPeak();
}
