// SPDX-License-Identifier: MIT
// The ring of page-aligned frame buffers.
#include "frame_ring.h"

#include <new>

#include "page_memory.h"

FrameRing::~FrameRing() { release(); }

void FrameRing::release() {
    for (Buffer& b : buffers_) freePages(b.data);
    buffers_.clear();
    next_ = 0;
}

void FrameRing::reset(std::size_t frameBytes) {
    release();
    std::size_t page = memoryPageSize();
    bytes_ = (frameBytes + page - 1) / page * page;
}

std::uint8_t* FrameRing::take(std::uint64_t readBytes, const std::uint8_t* keep) {
    // Buffers are lent in turn, so the oldest comes first.
    for (std::size_t k = 0; k < buffers_.size(); ++k) {
        std::size_t i = (next_ + k) % buffers_.size();
        Buffer& b = buffers_[i];
        if (b.data != keep && b.streamEnd <= readBytes) {
            next_ = (i + 1) % buffers_.size();
            return b.data;
        }
    }
    // Every buffer is still in the pipe (or kept): one more, placed so it is the newest.
    void* data = allocatePages(bytes_);
    if (!data) throw std::bad_alloc();
    buffers_.insert(buffers_.begin() + std::ptrdiff_t(next_), Buffer{static_cast<std::uint8_t*>(data), 0});
    next_ = (next_ + 1) % buffers_.size();
    return static_cast<std::uint8_t*>(data);
}

void FrameRing::lent(const std::uint8_t* frame, std::uint64_t streamEnd) {
    for (Buffer& b : buffers_)
        if (b.data == frame) b.streamEnd = streamEnd;
}
