// SPDX-License-Identifier: MIT
// The recorder's frame buffers: a frame lent to the encoder's pipe reads back as it was sent,
// however the buffers are used afterwards, and a picture made from the last one's planes is the
// picture made afresh.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame_ring.h"
#include "mkv_stream.h"
#include "platform/common/text_screen.h"
#include "platform/common/vga_state.h"
#include "recorded_picture.h"

namespace {

std::string readToEnd(int fd) {
    std::string all;
    char chunk[65536];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) all.append(chunk, std::size_t(n));
    return all;
}

// Frames are made in the ring and sent while none is read (each needs a buffer of its own), the
// last one sent twice, and every buffer handed out is scribbled on at once: the pipe must still
// give each frame as it was when sent. Once all is read, the buffers are used again.
TEST(LentFrames, ReadBackAsSentAndTheirBuffersComeBackOnlyOnceRead) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 16);
    if (::fcntl(fds[1], F_GETPIPE_SZ) < (1 << 16)) GTEST_SKIP() << "pipes here hold less than 64 KiB";
    std::FILE* out = ::fdopen(fds[1], "wb");
    ASSERT_NE(out, nullptr);
    MkvStream stream;
    MkvVideo video;
    video.width = 64;  // 6144 bytes a frame: a page and a half, so frames share no page
    video.height = 64;
    video.pixels = MkvPixels::yuv420p;
    ASSERT_TRUE(mkvBegin(stream, out, video, 0, 0));
    mkvLendFrames(stream);
    ASSERT_TRUE(stream.lending) << "a pipe takes frames by reference";

    // Few enough that the pipe (16 pages) holds them all unread.
    const int frames = 4;
    FrameRing ring;
    ring.reset(stream.frameBytes);
    const std::uint8_t* sent = nullptr;
    for (int k = 0; k < frames; ++k) {
        std::uint8_t* b = ring.take(mkvBytesRead(stream), sent);
        ASSERT_NE(b, sent);
        std::memset(b, 'a' + k, stream.frameBytes);
        ASSERT_TRUE(mkvVideoFrame(stream, k * 1000000, b));
        ring.lent(b, stream.written);
        if (k == frames - 1) {
            ASSERT_TRUE(mkvVideoFrame(stream, k * 1000000 + 500000, b));
            ring.lent(b, stream.written);
        }
        sent = b;
    }
    EXPECT_EQ(ring.size(), std::size_t(frames)) << "no buffer was handed out again while in the pipe";
    // A buffer taken now is a new one; scribbling on it changes nothing sent.
    std::memset(ring.take(mkvBytesRead(stream), sent), 'z', stream.frameBytes);
    EXPECT_EQ(ring.size(), std::size_t(frames) + 1);

    ASSERT_EQ(std::fflush(out), 0);
    int readEnd = fds[0];
    ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
    std::string all = readToEnd(readEnd);
    std::size_t at = 0;
    for (int k = 0; k <= frames; ++k) {
        char c = char('a' + std::min(k, frames - 1));
        std::size_t found = all.find(std::string(stream.frameBytes, c), at);
        ASSERT_NE(found, std::string::npos) << "frame " << k << " is not in the stream as sent";
        at = found + stream.frameBytes;
    }
    EXPECT_EQ(all.find('z'), std::string::npos);
    EXPECT_EQ(mkvBytesRead(stream), stream.inPipe) << "the pipe is read to its end";
    for (int k = 0; k < 3 * frames; ++k) ring.take(mkvBytesRead(stream), sent);
    EXPECT_EQ(ring.size(), std::size_t(frames) + 1) << "read buffers are used again";
    std::fclose(out);
    ::close(readEnd);
}

struct Screen {
    bool text;
    std::vector<std::uint8_t> pixels;  // 320x200 (graphics)
    std::uint8_t dac[256][3];
};

Screen graphicsScreen(int seed) {
    Screen s{false, std::vector<std::uint8_t>(64000), {}};
    for (std::size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = std::uint8_t(i * 7 + i / 320 * 3 + seed);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) s.dac[i][c] = std::uint8_t((i * (c + 1) + seed) % 64);
    return s;
}

void draw(RecordedPicture& picture, const Screen& s) {
    TextScreen t;
    textClear(t);
    textWrite(t, "C:\\>");
    drawFramePicture(picture, VirtualFrame{0, 0, s.text ? kModeText : kModeGraphics, s.pixels.data(), s.dac, &t});
}

// The recorder's picture of each kind: at a scale (indexed), or at a size of its own (scaled).
struct Kind {
    const char* name;
    int scale, width, height;  // width 0: at the scale
};

void init(RecordedPicture& p, const Kind& k) {
    if (k.width > 0) pictureInitSized(p, k.width, k.height);
    else pictureInit(p, k.scale);
    pictureWants(p, false, true);
}

std::vector<std::uint8_t> afresh(const Kind& k, const Screen& s) {
    RecordedPicture p;
    init(p, k);
    draw(p, s);
    std::vector<std::uint8_t> yuv(std::size_t(p.width) * p.height * 3 / 2);
    pictureToYuv420(p, yuv.data());
    return yuv;
}

// Sequences of screens converted one after another, each from the one before's planes.
TEST(Yuv420FromThePrevious, IsThePictureMadeAfresh) {
    Screen base = graphicsScreen(0);
    Screen rowsChanged = base;
    for (int x = 0; x < 320; ++x) rowsChanged.pixels[std::size_t(17 * 320 + x)] ^= 0x55;
    rowsChanged.pixels[199 * 320 + 319] ^= 1;
    Screen spriteMoved = base;
    for (int y = 90; y < 100; ++y)
        for (int x = 150; x < 160; ++x) spriteMoved.pixels[std::size_t(y * 320 + x)] = 3;
    Screen paletteChanged = base;
    paletteChanged.dac[base.pixels[5]][1] ^= 9;
    Screen text{true, std::vector<std::uint8_t>(64000), {}};
    const struct {
        const char* name;
        std::vector<Screen> screens;
    } cases[] = {
        {"rows changed", {base, rowsChanged, base}},
        {"a sprite moved", {base, spriteMoved, rowsChanged}},
        {"palette changed", {base, paletteChanged}},
        {"all changed", {base, graphicsScreen(3)}},
        {"the same again", {base, base}},
        {"text between", {base, text, base, rowsChanged}},
    };
    const Kind kinds[] = {{"scale 1", 1, 0, 0},
                          {"scale 2", 2, 0, 0},
                          {"1440x1080", 1, 1440, 1080},
                          {"1920x1080, pillarboxed", 1, 1920, 1080}};
    for (const Kind& kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + kind.name);
            RecordedPicture p;
            init(p, kind);
            std::vector<std::uint8_t> previous, yuv;
            for (std::size_t i = 0; i < c.screens.size(); ++i) {
                draw(p, c.screens[i]);
                // A new buffer each time, not yet what it will be.
                yuv.assign(std::size_t(p.width) * p.height * 3 / 2, 0xEE);
                pictureToYuv420(p, yuv.data(), previous.empty() ? nullptr : previous.data());
                ASSERT_EQ(yuv, afresh(kind, c.screens[i])) << "screen " << i;
                previous = yuv;
            }
        }
    }
}

}  // namespace
