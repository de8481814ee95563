// SPDX-License-Identifier: MIT
// The keyboard buffer, a ring of 16 words as in the BIOS data area.
#include "key_buffer.h"

#include <mutex>

namespace {

constexpr int kWords = 16;
std::mutex lock;
std::uint16_t words[kWords];
int head = 0;          // next word to read
int tail = 0;          // next free word
int pendingScan = -1;  // the scan code still owed for an extended key already half read

}  // namespace

bool keyBufferPush(std::uint8_t character, std::uint8_t scanCode) {
    std::lock_guard<std::mutex> guard(lock);
    int next = (tail + 1) % kWords;
    if (next == head) return false;
    words[tail] = std::uint16_t(scanCode << 8 | character);
    tail = next;
    return true;
}

bool keyBufferWaiting() {
    std::lock_guard<std::mutex> guard(lock);
    return pendingScan >= 0 || head != tail;
}

std::uint8_t keyBufferTake() {
    std::lock_guard<std::mutex> guard(lock);
    if (pendingScan >= 0) {
        std::uint8_t scan = std::uint8_t(pendingScan);
        pendingScan = -1;
        return scan;
    }
    if (head == tail) return 0;
    std::uint16_t word = words[head];
    head = (head + 1) % kWords;
    const auto character = std::uint8_t(word & 0xFF);
    // Only a key without a character is extended: E0h is the character alpha in CP437.
    if (character == 0) {
        pendingScan = word >> 8;
        return 0;
    }
    return character;
}

void keyBufferReset() {
    std::lock_guard<std::mutex> guard(lock);
    head = tail = 0;
    pendingScan = -1;
}
