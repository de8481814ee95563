// SPDX-License-Identifier: MIT
// Buffers for the frames that the picture encoder's pipe takes by reference. A frame lent to
// the pipe (vmsplice, see mkv_stream.h) is copied out only when ffmpeg reads it, so its buffer
// must stay as it is until then: the frames are made in a ring of page-aligned buffers, and a
// buffer is written again only once the encoder has read past its end. The ring grows when
// every buffer is still in the pipe; it never needs more than the pipe holds, plus two.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class FrameRing {
public:
    FrameRing() = default;
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;
    ~FrameRing();

    // Frames of `frameBytes` bytes; drops any buffers there were.
    void reset(std::size_t frameBytes);

    // A buffer to make a frame in: one whose bytes the encoder has read (`readBytes` is how far
    // it has read the stream) and that is not `keep` (the picture that may be sent again).
    std::uint8_t* take(std::uint64_t readBytes, const std::uint8_t* keep);

    // `frame` (one of the ring's) went into the stream and ends at byte `streamEnd` of it.
    void lent(const std::uint8_t* frame, std::uint64_t streamEnd);

    std::size_t size() const { return buffers_.size(); }

private:
    struct Buffer {
        std::uint8_t* data = nullptr;
        std::uint64_t streamEnd = 0;  // read once the encoder has read this far
    };
    void release();
    std::size_t bytes_ = 0;  // a frame, rounded up to whole pages
    std::vector<Buffer> buffers_;
    std::size_t next_ = 0;  // where to look first: the oldest lent
};
