// SPDX-License-Identifier: MIT
// Videos made through ffmpeg, read back with ffprobe: codecs per container, the 4:3 shape, the
// length of a short run, and sound and picture on one timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "recorder_run.h"
#include "support/case_names.h"

namespace {

struct VideoCase {
    const char* name;
    const char* file;
    std::vector<std::string> extra;  // more options
    const char* videoCodec;
    const char* audioCodec;
    double rate;  // 0: each frame keeps its retrace time
    int width, height;
    const char* sampleAspect;  // each pixel's shape
};

class Video : public ::testing::TestWithParam<VideoCase> {};

double number(const std::map<std::string, std::string>& v, const std::string& key) {
    auto found = v.find(key);
    return found == v.end() ? -1 : std::atof(found->second.c_str());
}

// A key at once: the scenes are skipped, the closing picture shows for 3000 ms, then the credits,
// which with --hold 0 stay for one retrace. So the recording lasts 3 s and a frame.
TEST_P(Video, AKeyAtOnceGivesTheClosingPictureAndTheCreditsWithSound) {
    const VideoCase& c = GetParam();
    ScratchFolder out;
    std::string file = out.path + "/" + c.file;
    std::vector<std::string> args = {file, "--keys", "0", "--hold", "0"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    RecorderResult r = runRecorder(args, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("times real time"), std::string::npos) << r.stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{c.file}) << "no temporary file is left";

    auto v = probe(file);
    ASSERT_FALSE(v.empty()) << "ffprobe cannot read " << file;
    EXPECT_EQ(v["stream0.codec_type"], "video");
    EXPECT_EQ(v["stream0.codec_name"], c.videoCodec);
    EXPECT_EQ(v["stream0.width"], std::to_string(c.width));
    EXPECT_EQ(v["stream0.height"], std::to_string(c.height));
    EXPECT_EQ(v["stream0.display_aspect_ratio"], "4:3");
    EXPECT_EQ(v["stream0.sample_aspect_ratio"], c.sampleAspect);
    // What an archive shows of the file.
    EXPECT_EQ(v["format.TAG:title"], "Snorkelvisan");
    EXPECT_EQ(v["format.TAG:artist"], "The Snorkelvisan developers");
    EXPECT_EQ(v["format.TAG:date"], "2026");
    EXPECT_NE(v["format.TAG:comment"].find("The art and the music are new, made for this port."), std::string::npos)
        << v["format.TAG:comment"];
    EXPECT_EQ(v["stream1.codec_type"], "audio");
    EXPECT_EQ(v["stream1.codec_name"], c.audioCodec);
    EXPECT_EQ(v["stream1.sample_rate"], "44100");
    EXPECT_EQ(v["stream1.channels"], "2");

    const double expected = 3.0 + 1 / 70.086;
    EXPECT_NEAR(number(v, "format.duration"), expected, 0.03);
    // Both tracks start at 0: sound sample k and the picture of time k / 44100 s play together.
    EXPECT_NEAR(number(v, "stream0.start_time"), 0, 0.001);
    EXPECT_NEAR(number(v, "stream1.start_time"), 0, 0.001);
    double frames = number(v, "stream0.nb_read_frames");
    if (c.rate > 0) {
        EXPECT_NEAR(frames, expected * c.rate, 2);
    } else if (std::string(c.videoCodec) == "ffv1") {
        // The closing picture and the credits, each sent once, with a copy of the closing
        // picture a retrace before the credits; every FFV1 frame is a keyframe, so a still
        // needs no copies every 2 s.
        EXPECT_EQ(frames, 3);
    } else {
        // The same, with a copy of the closing picture at 2 s too, for H.264's keyframes.
        EXPECT_GE(frames, 4);
        EXPECT_LE(frames, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, Video,
    ::testing::Values(
        VideoCase{"Mkv", "run.mkv", {}, "ffv1", "flac", 0, 640, 400, "5:6"},
        VideoCase{"Mp4", "run.mp4", {}, "h264", "aac", 0, 640, 400, "5:6"},
        VideoCase{"Mp4AtThirtyFrames", "run.mp4", {"--rate", "30"}, "h264", "aac", 30, 640, 400, "5:6"},
        VideoCase{"MovScaledUp", "run.mov", {"--scale", "2"}, "h264", "aac", 0, 1280, 800, "5:6"},
        VideoCase{"Mp4SquarePixels", "run.mp4", {"--size", "1440x1080"}, "h264", "aac", 0, 1440, 1080, "1:1"},
        VideoCase{"MkvSquarePixels", "run.mkv", {"--size", "960x720"}, "ffv1", "flac", 0, 960, 720, "1:1"}),
    NamedCase());

// The hold keeps the credits on after the demo's end, with the blinking cursor.
TEST(VideoEnd, TheHoldLengthensTheVideoAndTheSound) {
    ScratchFolder out;
    std::string file = out.path + "/held.mp4";
    RecorderResult r = runRecorder({file, "--keys", "0", "--hold", "2000"}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    auto v = probe(file);
    EXPECT_NEAR(number(v, "format.duration"), 5.0, 0.03);
    EXPECT_NEAR(number(v, "stream1.duration"), 5.0, 0.03);
    // 2 s of a cursor that changes every 8 retraces: about 17 more pictures, each after a copy
    // of the one before it.
    EXPECT_NEAR(number(v, "stream0.nb_read_frames"), 2 * (2 + 2000 / (8 * 1000 / 70.086)), 3);
}

std::vector<double> videoFrameTimesMs(const std::string& file) {
    std::vector<double> times;
    std::string command = "ffprobe -v error -select_streams v -show_entries frame=pts_time -of csv=p=0 '" + file + "'";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return times;
    char line[64];
    while (std::fgets(line, sizeof line, p)) times.push_back(std::atof(line) * 1000);
    pclose(p);
    return times;
}

// The counting sequence's pictures reach the video at the retrace after the demo shows them, as
// on a monitor: each frame's time is a retrace's, and every picture the trace shows is there.
// Only the screen the run ends on comes at the run's end (and the copy before it a retrace
// earlier), which is rarely a retrace.
TEST(VideoTimes, EachPictureAppearsAtTheRetraceAfterItIsShown) {
    ScratchFolder out;
    std::string file = out.path + "/count.mkv", trace = out.path + "/trace.txt";
    RecorderResult r = runRecorder({file, "--keys", "3000", "--hold", "0", "--trace", trace}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const double retraceMs = 1000 / 70.086;
    std::vector<std::string> lines;
    double runEnd = 0;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" exit ") != std::string::npos) runEnd = std::atof(line.c_str());
        lines.push_back(line);
    }
    ASSERT_GT(runEnd, 6000);
    std::vector<double> times = videoFrameTimesMs(file);
    ASSERT_GE(times.size(), 5u);
    for (double t : times) {
        if (t > runEnd - retraceMs - 1) continue;
        double k = std::round(t / retraceMs);
        EXPECT_NEAR(t, k * retraceMs, 1.0) << "a frame between retraces";
    }
    int shows = 0;
    for (const std::string& line : lines) {
        double at = std::atof(line.c_str());
        if (line.find(" show ") == std::string::npos || at > 2900) continue;
        ++shows;
        // Trace times are cut to the microsecond: a show at a retrace reads a little early.
        double expected = (std::floor((at + 0.001) / retraceMs) + 1) * retraceMs;
        bool found = false;
        for (double t : times) found = found || std::fabs(t - expected) <= 1.0;
        EXPECT_TRUE(found) << "no frame at " << expected << " ms for: " << line;
    }
    EXPECT_GE(shows, 5);
}

}  // namespace

namespace {

// ffmpeg's decoding of `input` (with `before` in front of "-i") as packed RGB frames, end to end.
std::string decodedRgb(const std::string& input, const std::string& before = "", int frames = 0) {
    std::string command = "ffmpeg -v error -nostdin " + before + " -i '" + input + "' -map 0:v -fps_mode passthrough " +
                          (frames > 0 ? "-frames:v " + std::to_string(frames) : std::string()) +
                          " -f rawvideo -pix_fmt rgb24 pipe:1";
    std::string out;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    return out;
}

// The PNG frame on the screen at `ms`: the last one first shown by then.
std::string frameAt(const std::vector<FrameListEntry>& list, double ms) {
    std::string name;
    for (const FrameListEntry& e : list)
        if (e.name != "end" && e.ms <= ms) name = e.name;
    return name;
}

struct LosslessCase {
    const char* name;
    std::vector<std::string> size;  // the size options
    int width, height;
};

class Lossless : public ::testing::TestWithParam<LosslessCase> {};

// Every frame of the .mkv, decoded, is exactly the PNG frame shown at its time, pixel for pixel
// (the counting pictures, the closing picture, the credits and the blinking cursor).
TEST_P(Lossless, EveryFrameOfTheMkvIsThePngFrameOfItsTime) {
    const LosslessCase& c = GetParam();
    ScratchFolder out;
    std::string file = out.path + "/run.mkv", dir = out.path + "/frames";
    std::vector<std::string> args = {file, "--frames", dir, "--keys", "3000", "--hold", "600"};
    args.insert(args.end(), c.size.begin(), c.size.end());
    RecorderResult r = runRecorder(args, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<FrameListEntry> list = readFrameList(dir);
    std::vector<double> times = videoFrameTimesMs(file);
    std::string video = decodedRgb(file);
    const std::size_t frameBytes = std::size_t(c.width) * c.height * 3;
    ASSERT_EQ(video.size(), times.size() * frameBytes);
    ASSERT_GE(list.size(), 8u);
    std::size_t pngsSeen = 0;
    std::string lastName;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // The file keeps times to the millisecond.
        std::string name = frameAt(list, times[i] + 1);
        ASSERT_FALSE(name.empty()) << "frame " << i << " at " << times[i] << " ms";
        std::string png = decodedRgb(dir + "/" + name);
        ASSERT_EQ(png.size(), frameBytes) << name;
        EXPECT_TRUE(video.compare(i * frameBytes, frameBytes, png) == 0)
            << "frame " << i << " at " << times[i] << " ms differs from " << name;
        if (name != lastName) ++pngsSeen;
        lastName = name;
    }
    EXPECT_EQ(pngsSeen, list.size() - 1) << "every PNG frame is in the video";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Lossless,
                         ::testing::Values(LosslessCase{"Native", {}, 640, 400},
                                           LosslessCase{"SquarePixels", {"--size", "960x720"}, 960, 720}),
                         NamedCase());

// Mean absolute difference of two RGB frames of one size.
double difference(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i])));
    return sum / double(a.size());
}

struct LossyCase {
    const char* name;
    std::vector<std::string> size;  // the size options
};

class Lossy : public ::testing::TestWithParam<LossyCase> {};

// The H.264 pictures are the PNG frames but for the small loss of 4:2:0 and CRF 18: the closing
// picture and the credits, at the native size and in square pixels.
TEST_P(Lossy, TheMp4PicturesAreCloseToThePngFrames) {
    const LossyCase& c = GetParam();
    ScratchFolder out;
    std::string file = out.path + "/run.mp4", dir = out.path + "/frames";
    std::vector<std::string> args = {file, "--frames", dir, "--keys", "0", "--hold", "500"};
    args.insert(args.end(), c.size.begin(), c.size.end());
    RecorderResult r = runRecorder(args, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<FrameListEntry> list = readFrameList(dir);
    ASSERT_GE(list.size(), 3u);
    for (double t : {1.0, 3.2}) {
        char seek[32];
        std::snprintf(seek, sizeof seek, "-ss %.3f", t);
        std::string name = frameAt(list, t * 1000);
        double d = difference(decodedRgb(file, seek, 1), decodedRgb(dir + "/" + name));
        EXPECT_LT(d, 3.0) << "mean difference at " << t << " s from " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Lossy,
                         ::testing::Values(LossyCase{"Native", {}}, LossyCase{"SquarePixels", {"--size", "1440x1080"}},
                                           LossyCase{"Letterboxed", {"--size", "1920x1080"}}),
                         NamedCase());

// A still taken with ffmpeg -ss T is the picture on the screen at T (ffmpeg takes the first frame
// at or after T, so the moments are more than a retrace from a change): exactly so in the .mkv,
// and nearer that picture than the next one in the .mp4 (a long still picture's next frame was
// once the following picture).
TEST(Seeking, AStillAtAnyMomentShowsThePictureOnScreenThen) {
    ScratchFolder out;
    std::string mkv = out.path + "/run.mkv", mp4 = out.path + "/run.mp4", dir = out.path + "/frames";
    RecorderResult r = runRecorder({mkv, "--frames", dir, "--keys", "6000", "--hold", "3000"}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    r = runRecorder({mp4, "--keys", "6000", "--hold", "3000"}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<FrameListEntry> list = readFrameList(dir);
    const double retraceMs = 1000 / 70.086;
    int tried = 0;
    for (double t = 0.35; t < list.back().ms / 1000 - 0.1; t += 0.9) {
        std::string name = frameAt(list, t * 1000), next = frameAt(list, t * 1000 + retraceMs + 1);
        if (name != next) continue;  // a change within a retrace after T
        ++tried;
        char seek[32];
        std::snprintf(seek, sizeof seek, "-ss %.3f", t);
        std::string png = decodedRgb(dir + "/" + name);
        EXPECT_TRUE(decodedRgb(mkv, seek, 1) == png) << "mkv at " << t << " s is not " << name;
        std::string later;
        for (const FrameListEntry& e : list)
            if (e.ms > t * 1000 && e.name != "end" && later.empty()) later = e.name;
        if (later.empty()) continue;
        std::string still = decodedRgb(mp4, seek, 1);
        EXPECT_LT(difference(still, png), difference(still, decodedRgb(dir + "/" + later)))
            << "mp4 at " << t << " s is nearer " << later << " than " << name;
    }
    EXPECT_GE(tried, 10);
}

}  // namespace
