// SPDX-License-Identifier: MIT
// The counting sequence: twenty pictures, each on the next note of song channel 4.
#include "demo.h"
#include "display/display.h"
#include "gfx/picture.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace {

constexpr std::uint8_t kBeatChannel = 4;
constexpr std::uint8_t kBeatThreshold = 3;
constexpr std::uint8_t kPlainRead = 255;

// Reads the level and lowers it by one; at 0 the lowered value is 255, a plain read, so the level
// stays at 0. Two separate engine calls: a rise between them is lost, as on the original.
std::uint8_t pollBeatLevel() {
    std::uint8_t q = engineChannelLevel(kBeatChannel, kPlainRead);
    std::uint8_t v = std::uint8_t(q - 1);
    return engineChannelLevel(kBeatChannel, v);
}

void firstWait() {
    while (pollBeatLevel() < kBeatThreshold) {
    }
}

void waitBeat() {
    while (pollBeatLevel() > kBeatThreshold) {
    }
    firstWait();
}

void presentPicture(const FrameBuffer* buffer, const Palette* palette) {
    waitRetrace();
    setPalette(palette);
    showBuffer(buffer);
}

// One showing: a file picture read just before it is shown, or (nullptr) the interlude.
void show(const char* file) {
    if (file) {
        loadPicture(file, &mainBuffer, &mainPalette);
        presentPicture(&mainBuffer, &mainPalette);
    } else {
        presentPicture(&altBuffer, &altPalette);
    }
}

// Showings 2 to 19; showing 1 and 20 have their own order of tests.
const char* const kMiddleShowings[18] = {
    nullptr,        "tva.sci", nullptr, "tre.sci",  "indianer.sci", "fyra.sci", "fem.sci",      nullptr,   "6.sci",
    "indianer.sci", "sju.sci", nullptr, "atta.sci", nullptr,        "nio.sci",  "indianer.sci", "tio.sci", "sma.sci",
};

}  // namespace

void countingSequence() {
    loadPicture("a.sci", &altBuffer, &altPalette);
    firstWait();
    show("EN.sci");
    waitBeat();
    if (keyTest()) return;
    for (const char* file : kMiddleShowings) {
        show(file);
        if (keyTest()) return;
        waitBeat();
    }
    show("indianer.sci");
    delayMs(2000);
}
