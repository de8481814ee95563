// SPDX-License-Identifier: MIT
// The Matroska writer: EBML header, one segment of unknown size (a stream has no end to point
// at), the two tracks, then a cluster per frame or per block of sound.
#include "mkv_stream.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "pipe_lending.h"

namespace {

// Timestamps count microseconds: fine enough for the 14.27 ms retrace and for sound blocks.
constexpr std::uint64_t kTimestampScaleNs = 1000;
constexpr int kVideoTrack = 1;
constexpr int kAudioTrack = 2;

// Element IDs (with their length marker bits, as they are written).
enum : std::uint32_t {
    kEbml = 0x1A45DFA3,
    kEbmlVersion = 0x4286,
    kEbmlReadVersion = 0x42F7,
    kEbmlMaxIdLength = 0x42F2,
    kEbmlMaxSizeLength = 0x42F3,
    kDocType = 0x4282,
    kDocTypeVersion = 0x4287,
    kDocTypeReadVersion = 0x4285,
    kSegment = 0x18538067,
    kInfo = 0x1549A966,
    kTimestampScale = 0x2AD7B1,
    kMuxingApp = 0x4D80,
    kWritingApp = 0x5741,
    kTracks = 0x1654AE6B,
    kTrackEntry = 0xAE,
    kTrackNumber = 0xD7,
    kTrackUid = 0x73C5,
    kTrackType = 0x83,
    kFlagLacing = 0x9C,
    kCodecId = 0x86,
    kDefaultDuration = 0x23E383,
    kVideo = 0xE0,
    kPixelWidth = 0xB0,
    kPixelHeight = 0xBA,
    kDisplayWidth = 0x54B0,
    kDisplayHeight = 0x54BA,
    kDisplayUnit = 0x54B2,
    kColourSpace = 0x2EB524,
    kAudio = 0xE1,
    kSamplingFrequency = 0xB5,
    kChannels = 0x9F,
    kBitDepth = 0x6264,
    kCluster = 0x1F43B675,
    kClusterTimestamp = 0xE7,
    kSimpleBlock = 0xA3,
    kBlockGroup = 0xA0,
    kBlock = 0xA1,
    kBlockDuration = 0x9B,
};

void putId(std::string& out, std::uint32_t id) {
    int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    for (int i = bytes - 1; i >= 0; --i) out += char(id >> (8 * i));
}

// Sizes are always written in 8 bytes: simple, and any payload fits.
void putSize(std::string& out, std::uint64_t size) {
    out += char(0x01);
    for (int i = 6; i >= 0; --i) out += char(size >> (8 * i));
}

void putElement(std::string& out, std::uint32_t id, const std::string& payload) {
    putId(out, id);
    putSize(out, payload.size());
    out += payload;
}

std::string unsignedValue(std::uint64_t v) {
    std::string s;
    int bytes = 1;
    while (bytes < 8 && (v >> (8 * bytes)) != 0) ++bytes;
    for (int i = bytes - 1; i >= 0; --i) s += char(v >> (8 * i));
    return s;
}

void putUnsigned(std::string& out, std::uint32_t id, std::uint64_t v) { putElement(out, id, unsignedValue(v)); }

// A track entry's fields before its codec's own: number (also its uid), type (1 video, 2 audio),
// no lacing, the codec.
std::string trackEntry(int number, std::uint64_t type, const char* codec) {
    std::string entry;
    putUnsigned(entry, kTrackNumber, std::uint64_t(number));
    putUnsigned(entry, kTrackUid, std::uint64_t(number));
    putUnsigned(entry, kTrackType, type);
    putUnsigned(entry, kFlagLacing, 0);
    putElement(entry, kCodecId, codec);
    return entry;
}

void putFloat(std::string& out, std::uint32_t id, double v) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    std::string s;
    for (int i = 7; i >= 0; --i) s += char(bits >> (8 * i));
    putElement(out, id, s);
}

bool write(MkvStream& stream, const void* data, std::size_t size) {
    if (stream.failed) return false;
    if (size != 0 && std::fwrite(data, 1, size, stream.out) != size) stream.failed = true;
    stream.written += size;
    return !stream.failed;
}

// Puts `size` bytes at `data` into the pipe by reference, after what was written before them.
// A pipe that does not take pages this way gets them copied, and so does the rest of the stream.
bool lend(MkvStream& stream, const void* data, std::size_t size) {
    if (stream.failed) return false;
    if (std::fflush(stream.out) != 0) {
        stream.failed = true;
        return false;
    }
    const char* left = static_cast<const char*>(data);
    std::size_t leftBytes = size;
    while (leftBytes > 0) {
        long n = lendToPipe(::fileno(stream.out), left, leftBytes);
        if (n < 0 && errno == EINTR) continue;
        // Only before anything was lent: a lent frame read back as written would be overwritten.
        bool refused = errno == EINVAL || errno == ENOSYS || errno == EPERM;
        if (n < 0 && stream.inPipe == 0 && leftBytes == size && refused) {
            stream.lending = false;
            return write(stream, data, size);
        }
        if (n <= 0) {
            stream.failed = true;
            return false;
        }
        left += n;
        leftBytes -= std::size_t(n);
    }
    stream.written += size;
    stream.inPipe = stream.written;
    return true;
}

// A cluster holding one keyframe block of `size` bytes for `track`, at `atNs`. With a duration
// it is a block group that says how long the block lasts (so the last frame of a stream has a
// known end), otherwise a simple block.
bool writeCluster(MkvStream& stream, int track, std::int64_t atNs, const void* data, std::size_t size,
                  std::int64_t durationNs = 0) {
    std::string timestamp;
    putUnsigned(timestamp, kClusterTimestamp, std::uint64_t(atNs < 0 ? 0 : atNs) / kTimestampScaleNs);
    std::string blockHead;
    putId(blockHead, durationNs > 0 ? kBlock : kSimpleBlock);
    putSize(blockHead, 4 + size);
    blockHead += char(0x80 | track);  // the track number as a one-byte vint
    blockHead += char(0);             // timestamp relative to the cluster: 0
    blockHead += char(0);
    blockHead += char(durationNs > 0 ? 0 : 0x80);  // a simple block's keyframe flag
    std::string duration;
    if (durationNs > 0) putUnsigned(duration, kBlockDuration, std::uint64_t(durationNs) / kTimestampScaleNs);
    std::string group;
    if (durationNs > 0) {
        putId(group, kBlockGroup);
        putSize(group, blockHead.size() + size + duration.size());
    }
    std::string head;
    putId(head, kCluster);
    putSize(head, timestamp.size() + group.size() + blockHead.size() + size + duration.size());
    head += timestamp;
    head += group;
    head += blockHead;
    bool lent = track == kVideoTrack && stream.lending;
    return write(stream, head.data(), head.size()) && (lent ? lend(stream, data, size) : write(stream, data, size)) &&
           write(stream, duration.data(), duration.size());
}

}  // namespace

bool mkvBegin(MkvStream& stream, std::FILE* out, const MkvVideo& v, int audioRate, int audioChannels) {
    stream = MkvStream{};
    stream.out = out;
    bool hasVideo = v.width > 0 && v.height > 0;
    stream.width = hasVideo ? v.width : 0;
    stream.height = hasVideo ? v.height : 0;
    std::size_t pixels = std::size_t(stream.width) * std::size_t(stream.height);
    stream.frameDurationNs = v.frameDurationNs;
    stream.frameBytes = v.pixels == MkvPixels::yuv420p ? pixels + 2 * (pixels / 4) : pixels * 4;
    stream.audioChannels = audioChannels == 1 || audioChannels == 2 ? audioChannels : 0;

    std::string ebml;
    putUnsigned(ebml, kEbmlVersion, 1);
    putUnsigned(ebml, kEbmlReadVersion, 1);
    putUnsigned(ebml, kEbmlMaxIdLength, 4);
    putUnsigned(ebml, kEbmlMaxSizeLength, 8);
    putElement(ebml, kDocType, "matroska");
    putUnsigned(ebml, kDocTypeVersion, 4);
    putUnsigned(ebml, kDocTypeReadVersion, 2);

    std::string info;
    putUnsigned(info, kTimestampScale, kTimestampScaleNs);
    putElement(info, kMuxingApp, "snorkelvisan-record");
    putElement(info, kWritingApp, "snorkelvisan-record");

    std::string tracks;
    if (hasVideo) {
        std::string video;
        putUnsigned(video, kPixelWidth, std::uint64_t(v.width));
        putUnsigned(video, kPixelHeight, std::uint64_t(v.height));
        putUnsigned(video, kDisplayWidth, std::uint64_t(v.displayWidth));
        putUnsigned(video, kDisplayHeight, std::uint64_t(v.displayHeight));
        putUnsigned(video, kDisplayUnit, 3);  // display aspect ratio
        // The raw pictures' FourCC: packed BGR and a padding byte, or I420.
        putElement(video, kColourSpace, v.pixels == MkvPixels::yuv420p ? std::string("I420") : std::string("BGR\0", 4));
        std::string videoTrack = trackEntry(kVideoTrack, 1, "V_UNCOMPRESSED");
        putUnsigned(videoTrack, kDefaultDuration, std::uint64_t(v.frameDurationNs));
        putElement(videoTrack, kVideo, video);
        putElement(tracks, kTrackEntry, videoTrack);
    }

    if (stream.audioChannels) {
        std::string audio;
        putFloat(audio, kSamplingFrequency, double(audioRate));
        putUnsigned(audio, kChannels, std::uint64_t(stream.audioChannels));
        putUnsigned(audio, kBitDepth, 16);
        std::string audioTrack = trackEntry(kAudioTrack, 2, "A_PCM/INT/LIT");
        putElement(audioTrack, kAudio, audio);
        putElement(tracks, kTrackEntry, audioTrack);
    }

    std::string head;
    putElement(head, kEbml, ebml);
    putId(head, kSegment);
    head += std::string("\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);  // unknown size
    putElement(head, kInfo, info);
    putElement(head, kTracks, tracks);
    return write(stream, head.data(), head.size());
}

bool mkvVideoFrame(MkvStream& stream, std::int64_t atNs, const std::uint8_t* pixels) {
    if (!stream.width) return !stream.failed;
    // Each frame is said to last a retrace: the encoder holds it until the next one anyway, and
    // the last one then ends a retrace after it, as on the screen.
    return writeCluster(stream, kVideoTrack, atNs, pixels, stream.frameBytes, stream.frameDurationNs);
}

void mkvLendFrames(MkvStream& stream) { stream.lending = stream.out && pipeTakesLentPages(::fileno(stream.out)); }

std::uint64_t mkvBytesRead(const MkvStream& stream) {
    if (!stream.lending) return stream.written;
    long unread = unreadInPipe(::fileno(stream.out));
    // Not knowing means not read: the caller makes a new buffer rather than touch a lent one.
    if (unread < 0 || std::uint64_t(unread) > stream.inPipe) return 0;
    return stream.inPipe - std::uint64_t(unread);
}

bool mkvAudio(MkvStream& stream, std::int64_t atNs, const std::int16_t* samples, std::size_t frames) {
    if (!stream.audioChannels || frames == 0) return !stream.failed;
    // The samples are written in the machine's byte order, which is little-endian on our targets.
    static_assert(std::endian::native == std::endian::little);
    return writeCluster(stream, kAudioTrack, atNs, samples, frames * std::size_t(stream.audioChannels) * 2);
}
