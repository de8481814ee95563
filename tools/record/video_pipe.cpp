// SPDX-License-Identifier: MIT
// Starting, feeding and finishing the ffmpeg processes.
#include "video_pipe.h"

#include <cstring>
#include <vector>

#include "ffmpeg_process.h"
#include "platform/common/command_line.h"
#include "sound_track.h"
#include "staged_outputs.h"

namespace {

struct Container {
    const char* extension;
    const char* format;  // ffmpeg's muxer
    bool lossless;       // FFV1 and FLAC; otherwise H.264 and AAC
    bool faststart;      // index at the front, so players can start before the whole file is read
};

const Container kContainers[] = {
    {".mp4", "mp4", false, true},
    {".m4v", "mp4", false, true},
    {".mov", "mov", false, true},
    {".mkv", "matroska", true, false},
};

// A keyframe at least this often, so players and sites seek quickly anywhere in the file.
constexpr const char* kKeyframeSeconds = "2";

// What the file says about itself.
constexpr const char* kTitle = "Snorkelvisan";
constexpr const char* kArtist = "The Snorkelvisan developers";
constexpr const char* kYear = "2026";
constexpr const char* kComment =
    "A port to Linux of a DOS demo for VGA mode 13h. The art and the music are new, made for this port.";

std::string lowerExtension(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot);
    for (char& c : e) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return e;
}

const Container* containerOf(const std::string& path) {
    std::string e = lowerExtension(path);
    for (const Container& c : kContainers)
        if (e == c.extension) return &c;
    return nullptr;
}

std::string rateText(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", rate);
    return text;
}

// FFV1 refuses slices of more than about 3.7 million pixels: the largest sizes need nine.
const char* ffv1Slices(int width, int height) {
    constexpr long long kLargestFourSlices = 5120LL * 2880;
    return (long long)width * height > kLargestFourSlices ? "9" : "4";
}

// ffmpeg reads "name:" at the start of a file name as a protocol (file:a.mp4, a name with a time
// in it); after "file:" the rest is the file's name as it stands.
std::string fileName(const std::string& path) { return "file:" + path; }

std::vector<std::string> commonArguments() { return {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"}; }

// The picture encoder: the stream on its standard input into `scratch`.
std::vector<std::string> pictureArguments(const Container& c, const VideoSettings& s, const std::string& scratch) {
    std::vector<std::string> a = commonArguments();
    a.insert(a.end(), {"-f", "matroska", "-i", "pipe:0", "-map", "0:v"});
    if (c.lossless) {
        // Every pixel exactly, in RGB; every frame a keyframe, in slices for two or more cores.
        a.insert(a.end(), {"-c:v", "ffv1", "-level", "3", "-slices", ffv1Slices(s.width, s.height), "-g", "1",
                           "-pix_fmt", "bgr0"});
    } else {
        // Cartoon pictures, mostly still: x264's fast preset is plenty. No B-frames: between
        // frames seconds apart they gain nothing, and they would shift the decoding times so
        // far that the MP4 track reads shorter than it is. The frames come as yuv420p in BT.709
        // (limited range), and the file says so.
        a.insert(a.end(), {"-c:v",
                           "libx264",
                           "-preset",
                           "veryfast",
                           "-tune",
                           "animation",
                           "-crf",
                           "18",
                           "-bf",
                           "0",
                           "-force_key_frames",
                           std::string("expr:gte(t,n_forced*") + kKeyframeSeconds + ")",
                           "-colorspace",
                           "bt709",
                           "-color_primaries",
                           "bt709",
                           "-color_trc",
                           "bt709",
                           "-color_range",
                           "tv"});
    }
    a.insert(a.end(), {"-aspect", s.squarePixels ? std::to_string(s.width) + ":" + std::to_string(s.height) : "4:3"});
    // Without a rate each frame keeps its retrace time. ffmpeg's own constant rate guesses the
    // last frame's length from those before it; the fps filter ends it where the stream ends.
    // The encoder counts time as the stream does, so a frame between retraces (the last screen
    // comes when the run ends) keeps its time instead of moving to the retrace before.
    if (s.rate > 0) a.insert(a.end(), {"-vf", "fps=" + rateText(s.rate)});
    else a.insert(a.end(), {"-enc_time_base:v", "-1"});
    a.insert(a.end(), {"-fps_mode", "passthrough"});
    a.insert(a.end(), {"-f", c.format, fileName(scratch)});
    return a;
}

// The sound encoder.
std::vector<std::string> soundArguments(const Container& c, const std::string& scratch) {
    std::vector<std::string> a = commonArguments();
    a.insert(a.end(), {"-f", "matroska", "-i", "pipe:0", "-map", "0:a"});
    // ffmpeg's default AAC search costs more than all the pictures; its fast coder is plenty here.
    if (c.lossless) a.insert(a.end(), {"-c:a", "flac"});
    else a.insert(a.end(), {"-c:a", "aac", "-aac_coder", "fast", "-b:a", "192k"});
    a.insert(a.end(), {"-f", c.format, fileName(scratch)});
    return a;
}

// Both scratch files into the output by copying, with the tags.
std::vector<std::string> muxArguments(const Container& c, const VideoPipe& v) {
    std::vector<std::string> a = commonArguments();
    a.insert(a.end(), {"-i",
                       fileName(v.videoScratch),
                       "-i",
                       fileName(v.soundScratch),
                       "-map",
                       "0:v",
                       "-map",
                       "1:a",
                       "-c",
                       "copy",
                       "-map_metadata",
                       "-1",
                       "-metadata",
                       std::string("title=") + kTitle,
                       "-metadata",
                       std::string("artist=") + kArtist,
                       "-metadata",
                       std::string("date=") + kYear,
                       "-metadata",
                       std::string("comment=") + kComment,
                       "-metadata",
                       std::string("encoded_by=snorkelvisan-record ") + cli::version()});
    if (c.faststart) a.insert(a.end(), {"-movflags", "+faststart"});
    // Without it the Matroska muxer gives each file random identifiers: the same recording would
    // not be the same bytes twice.
    a.insert(a.end(), {"-fflags", "+bitexact", "-f", c.format, fileName(v.outTemp)});
    return a;
}

void failure(const VideoPipe& v, const std::string& what, std::string& error, int& status) {
    if (diskFull(v.outPath)) {
        error = "cannot write " + v.outPath + ": no space left on the disk";
        status = 73;
    } else {
        error = what;
        status = 69;
    }
}

}  // namespace

bool videoContainerKnown(const std::string& path, std::string* known) {
    if (known) {
        known->clear();
        for (const Container& c : kContainers) *known += (known->empty() ? "" : ", ") + std::string(c.extension);
    }
    return containerOf(path) != nullptr;
}

void closeFfmpegInput(FfmpegChild& child, bool* fed) {
    if (!child.in) return;
    bool ok = std::fflush(child.in) == 0;
    ok = std::fclose(child.in) == 0 && ok;
    if (fed) *fed = ok;
    child.in = nullptr;
}

bool videoLossless(const std::string& path) {
    const Container* c = containerOf(path);
    return c && c->lossless;
}

bool videoStart(VideoPipe& video, const VideoSettings& settings, std::string& error, int& status) {
    const Container* c = containerOf(settings.outPath);
    status = 73;
    if (!c) {
        error = "cannot write " + settings.outPath + ": not a kind of video the recorder writes";
        return false;
    }
    video.container = c;
    video.outPath = settings.outPath;
    video.squarePixels = settings.squarePixels;
    video.pixels = c->lossless ? MkvPixels::bgr0 : MkvPixels::yuv420p;
    video.outTemp = stageOutput(settings.outPath, StagedKind::file, error);
    if (video.outTemp.empty()) return false;
    video.videoScratch = stageOutput(settings.outPath, StagedKind::scratch, error);
    if (video.videoScratch.empty()) return false;
    video.soundScratch = stageOutput(settings.outPath, StagedKind::scratch, error);
    if (video.soundScratch.empty()) return false;

    status = 69;
    if (!spawnFfmpeg(pictureArguments(*c, settings, video.videoScratch), video.video, true, error)) return false;
    if (!spawnFfmpeg(soundArguments(*c, video.soundScratch), video.sound, true, error)) return false;
    MkvVideo picture;
    picture.width = settings.width;
    picture.height = settings.height;
    picture.pixels = video.pixels;
    picture.displayWidth = settings.squarePixels ? settings.width : 4;
    picture.displayHeight = settings.squarePixels ? settings.height : 3;
    picture.frameDurationNs = 14268384;  // one retrace, nominally
    if (!mkvBegin(video.videoStream, video.video.in, picture, 0, 0) ||
        !mkvBegin(video.soundStream, video.sound.in, MkvVideo{}, kSoundRate, kSoundChannels)) {
        videoWhyFailed(video, error, status);
        return false;
    }
    mkvLendFrames(video.videoStream);
    video.frames.reset(video.videoStream.frameBytes);
    return true;
}

std::uint8_t* videoFrameBuffer(VideoPipe& video, const std::uint8_t* keep) {
    return video.frames.take(mkvBytesRead(video.videoStream), keep);
}

bool videoFrame(VideoPipe& video, std::int64_t atNs, const std::uint8_t* pixels) {
    bool ok = mkvVideoFrame(video.videoStream, atNs, pixels);
    video.frames.lent(pixels, video.videoStream.written);
    return ok;
}

bool videoSound(VideoPipe& video, std::int64_t atNs, const std::int16_t* samples, std::size_t frames) {
    return mkvAudio(video.soundStream, atNs, samples, frames);
}

void videoWhyFailed(VideoPipe& video, std::string& error, int& status) {
    int pictures = waitFfmpeg(video.video);
    int sound = waitFfmpeg(video.sound);
    std::string what = !succeeded(pictures) ? describe(pictures)
                       : !succeeded(sound)  ? describe(sound)
                                            : std::string("ffmpeg stopped reading the frames (its messages are above)");
    failure(video, what, error, status);
}

bool videoFinish(VideoPipe& video, std::string& error, int& status) {
    bool picturesFed = true, soundFed = true;
    int pictures = waitFfmpeg(video.video, &picturesFed);
    int sound = waitFfmpeg(video.sound, &soundFed);
    if (!succeeded(pictures) || !succeeded(sound) || !picturesFed || !soundFed) {
        failure(video,
                !succeeded(pictures) ? describe(pictures)
                : !succeeded(sound)  ? describe(sound)
                                     : std::string("ffmpeg stopped reading the frames"),
                error, status);
        return false;
    }
    FfmpegChild mux;
    if (!spawnFfmpeg(muxArguments(*static_cast<const Container*>(video.container), video), mux, false, error)) {
        status = 69;
        return false;
    }
    int muxed = waitFfmpeg(mux);
    if (!succeeded(muxed)) {
        failure(video, describe(muxed), error, status);
        return false;
    }
    return true;
}
