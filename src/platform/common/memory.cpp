// SPDX-License-Identifier: MIT
// Heap blocks and the byte fill and block copy services.
#include <cstdlib>
#include <cstring>
#include <new>

#include "../services.h"
#include "../trace.h"

bool traceBlockOperations = false;

void* allocate(std::uint16_t count) {
    // calloc: a zero-size request still gives a valid, distinct block.
    void* block = std::calloc(count ? count : 1, 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void byteFill(void* destination, std::uint8_t value, std::uint16_t count) {
    std::memset(destination, value, count);
    if (traceBlockOperations) traceEvent("fill %u %u", unsigned(value), unsigned(count));
}

void blockCopy(void* destination, const void* source, std::uint16_t count) {
    // Ascending byte order is what callers rely on for overlapping moves downwards.
    auto* d = static_cast<std::uint8_t*>(destination);
    const auto* s = static_cast<const std::uint8_t*>(source);
    for (std::uint16_t i = 0; i < count; ++i) d[i] = s[i];
    if (traceBlockOperations) traceEvent("copy %u", unsigned(count));
}
