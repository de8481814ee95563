// SPDX-License-Identifier: MIT
// The screen as the program has shown it, handed from the program's thread to the thread that
// presents it (the window's main thread, a web page's thread): the mode, the picture, the DAC and
// the text screen as they were at the program's last wait, never a picture it is still drawing.
#pragma once
#include <cstdint>

#include "text_screen.h"

constexpr int kShownPictureBytes = 64000;

struct ShownScreen {
    std::uint8_t mode;                        // kModeGraphics or kModeText
    std::uint8_t memory[kShownPictureBytes];  // mode 13h only; left as it was in text mode
    std::uint8_t dac[256][3];
    TextScreen text;  // mode 03h only; left as it was in mode 13h
};

// Program's thread, where it waits or tests (each read of the retrace bit, each delay, key test
// and engine poll that rests, and its end): publishes the VGA's visible state when it differs from
// the last publication. An unchanged screen costs one compare of what the mode shows.
void screenPublish();

// Presenting thread: when something was published after publication `*serial`, copies it into
// `*out`, sets `*serial` to its number and returns true; else leaves both and returns false.
// Never waits for the program, only for a copy in progress.
bool screenTakePublished(ShownScreen* out, std::uint64_t* serial);

// Before the program's thread starts: publishes the VGA's state as it is (power-on) whatever
// was published before, so that a presenter shows it.
void screenPublishReset();
