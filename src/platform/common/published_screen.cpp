// SPDX-License-Identifier: MIT
// The handover of the shown screen: one published copy under a lock, written by the program's
// thread only, copied out by the presenter only when its number moved.
#include "published_screen.h"

#include <cstring>
#include <mutex>

#include "vga_state.h"

namespace {

std::mutex publishLock;
ShownScreen published;          // written under publishLock by the program's thread only
std::uint64_t publishedSerial;  // guarded by publishLock

// Whether the visible part of the VGA differs from the publication. Reads `published` without
// the lock: only this thread writes it, and the presenter only reads it.
bool differsFromPublished() {
    if (vga.mode != published.mode || std::memcmp(vga.dac, published.dac, sizeof vga.dac) != 0) return true;
    if (vga.mode == kModeText) return std::memcmp(&vga.text, &published.text, sizeof vga.text) != 0;
    return std::memcmp(vga.memory, published.memory, kShownPictureBytes) != 0;
}

void copyVisible() {
    published.mode = vga.mode;
    std::memcpy(published.dac, vga.dac, sizeof vga.dac);
    if (vga.mode == kModeText) published.text = vga.text;
    else std::memcpy(published.memory, vga.memory, kShownPictureBytes);
}

}  // namespace

void screenPublish() {
    if (!differsFromPublished()) return;
    std::lock_guard<std::mutex> guard(publishLock);
    copyVisible();
    ++publishedSerial;
}

bool screenTakePublished(ShownScreen* out, std::uint64_t* serial) {
    std::lock_guard<std::mutex> guard(publishLock);
    if (publishedSerial == *serial) return false;
    *out = published;
    *serial = publishedSerial;
    return true;
}

void screenPublishReset() {
    std::lock_guard<std::mutex> guard(publishLock);
    published.mode = vga.mode;
    std::memcpy(published.dac, vga.dac, sizeof vga.dac);
    std::memcpy(published.memory, vga.memory, kShownPictureBytes);
    published.text = vga.text;
    ++publishedSerial;
}
