// SPDX-License-Identifier: MIT
// PNG frames and the WAV file, written without ffmpeg: which frames are written and when, what
// they show (the closing picture through its palette, the credits in the text screen's glyphs),
// and the sound's length, silence and identity with the video's sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/common/text_glyphs.h"
#include "png_codec.h"
#include "recorder_run.h"
#include "sci_format.h"
#include "support/case_names.h"
#include "support/isolated_run.h"

namespace {

constexpr double kRetraceMs = 1000 / 70.086;

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

convert::PngImage readFrame(const std::string& path) {
    convert::PngImage png;
    std::string error;
    EXPECT_TRUE(convert::readPng(readAll(path), 8192, 8192, {}, png, &error)) << path << ": " << error;
    return png;
}

std::array<std::uint8_t, 3> pixelColour(const convert::PngImage& png, std::uint32_t x, std::uint32_t y) {
    return png.palette.at(png.pixels.at(std::size_t(y) * png.width + x));
}

// The closing picture of the data set, as the demo reads it.
formats::SciImage closingPicture() {
    std::vector<std::uint8_t> bytes;
    formats::SciImage sci;
    std::string error;
    EXPECT_TRUE(formats::readFile(dataDir() + "/inrbild.sci", bytes, &error)) << error;
    EXPECT_TRUE(formats::parseSci(bytes, sci, &error)) << error;
    return sci;
}

std::uint8_t dacTo8(std::uint8_t v) { return std::uint8_t((v & 63) * 4 + (v & 63) / 16); }

class Frames : public ::testing::TestWithParam<int> {};

TEST_P(Frames, ChangedFramesOnlyWithTheirTimesShowingWhatTheScreenShowed) {
    const int scale = GetParam();
    ScratchFolder out;
    std::string dir = out.path + "/frames";
    RecorderResult r =
        runRecorder({"--frames", dir, "--keys", "0", "--hold", "1000", "--scale", std::to_string(scale)}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<FrameListEntry> list = readFrameList(dir);
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list.back().name, "end");
    EXPECT_NEAR(list.back().ms, 4000, 1);
    EXPECT_EQ(list.front().ms, 0);
    std::vector<std::string> files = folderEntries(dir);
    EXPECT_EQ(files.size(), list.size()) << "every listed frame and the list itself, nothing else";
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        EXPECT_LT(list[i].ms, list[i + 1].ms);
        EXPECT_TRUE(fileExists(dir + "/" + list[i].name)) << list[i].name;
    }

    // First the closing picture, alone for its 3000 ms: each mode 13h pixel a block of the
    // colour its index has in the picture's palette.
    EXPECT_NEAR(list[1].ms, 3000, 1);
    formats::SciImage sci = closingPicture();
    ASSERT_EQ(sci.pixels.size(), 64000u);
    convert::PngImage closing = readFrame(dir + "/" + list[0].name);
    ASSERT_EQ(closing.width, 640u * scale);
    ASSERT_EQ(closing.height, 400u * scale);
    int wrong = 0;
    for (std::uint32_t y = 0; y < closing.height; ++y) {
        for (std::uint32_t x = 0; x < closing.width; ++x) {
            std::uint8_t index = sci.pixels[x / (2 * scale) + 320 * (y / (2 * scale))];
            std::array<std::uint8_t, 3> want = {dacTo8(sci.palette[3 * index]), dacTo8(sci.palette[3 * index + 1]),
                                                dacTo8(sci.palette[3 * index + 2])};
            if (pixelColour(closing, x, y) != want) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the closing picture that differ from inrbild.sci";

    // Then the credits: the first cell holds the 'S' of "Snorkelvisan" in light grey on black.
    convert::PngImage credits = readFrame(dir + "/" + list[1].name);
    const std::array<std::uint8_t, 3> ink = {170, 170, 170}, paper = {0, 0, 0};
    for (int line = 0; line < kGlyphHeight * scale; ++line) {
        for (int x = 0; x < 8 * scale; ++x) {
            bool set = (kTextGlyphs['S'][line / scale] >> (kGlyphWidth - 1 - x / scale)) & 1;
            ASSERT_EQ(pixelColour(credits, std::uint32_t(x), std::uint32_t(line)), set ? ink : paper)
                << "cell (0,0) at " << x << "," << line;
        }
    }

    // Then nothing but the cursor, which blinks every 8 retraces.
    for (std::size_t i = 2; i + 1 < list.size(); ++i) {
        double gap = list[i].ms - list[i - 1].ms;
        if (i == 2) EXPECT_LE(gap, 8 * kRetraceMs + 0.01);
        else EXPECT_NEAR(gap, 8 * kRetraceMs, 0.01) << list[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, Frames, ::testing::Values(1, 2));

// --size 1600x1200 in square pixels: the closing picture's every VGA pixel is a 5x6 block of its
// colour, in true colour (other sizes blend where two VGA pixels meet; the scaler's own tests
// cover the shares). The text screen fills the same picture.
TEST(SquarePixelFrames, EachVgaPixelIsAFiveBySixBlockAt1600x1200) {
    ScratchFolder out;
    std::string dir = out.path + "/frames";
    RecorderResult r = runRecorder({"--frames", dir, "--keys", "0", "--hold", "0", "--size", "1600x1200"}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<FrameListEntry> list = readFrameList(dir);
    ASSERT_GE(list.size(), 3u);
    formats::SciImage sci = closingPicture();
    ASSERT_EQ(sci.pixels.size(), 64000u);
    convert::PngImage closing = readFrame(dir + "/" + list[0].name);
    ASSERT_FALSE(closing.paletted);
    ASSERT_EQ(closing.width, 1600u);
    ASSERT_EQ(closing.height, 1200u);
    int wrong = 0;
    for (std::uint32_t y = 0; y < closing.height; ++y) {
        for (std::uint32_t x = 0; x < closing.width; ++x) {
            std::uint8_t index = sci.pixels[x / 5 + 320 * (y / 6)];
            const std::uint8_t* p = &closing.pixels[(std::size_t(y) * closing.width + x) * 4];
            for (int c = 0; c < 3; ++c) wrong += p[c] != dacTo8(sci.palette[3 * index + c]);
        }
    }
    EXPECT_EQ(wrong, 0) << "colour components of the closing picture that differ from inrbild.sci";
    convert::PngImage credits = readFrame(dir + "/" + list[1].name);
    EXPECT_EQ(credits.width, 1600u);
    EXPECT_EQ(credits.height, 1200u);
}

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

Wav readWav(const std::string& path) {
    std::vector<std::uint8_t> b = readAll(path);
    Wav w;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt ")
        return w;
    auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint32_t(b[at + i]) << (8 * i);
        return v;
    };
    w.channels = int(le(22, 2));
    w.rate = int(le(24, 4));
    w.bits = int(le(34, 2));
    std::uint32_t size = le(40, 4);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(size + 44, b.size());
    EXPECT_EQ(le(4, 4), b.size() - 8);
    for (std::size_t at = 44; at + 1 < b.size(); at += 2) w.samples.push_back(std::int16_t(le(at, 2)));
    return w;
}

double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The song stops as soon as the key is seen, so the sound is silence from the first retrace on.
TEST(Sound, TheWavFileCoversTheWholeRunAndIsSilentAfterTheSongStops) {
    ScratchFolder out;
    std::string wav = out.path + "/run.wav";
    RecorderResult r = runRecorder({"--wav", wav, "--keys", "0", "--hold", "500"}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    Wav w = readWav(wav);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    EXPECT_NEAR(double(w.samples.size()) / 2 / 44100, 3.5, 0.002);
    EXPECT_EQ(rms(w.samples, 2 * 441, w.samples.size()), 0);
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{"run.wav"});
}

std::vector<std::int16_t> decodedSound(const std::string& video) {
    std::string command = "ffmpeg -v error -i '" + video + "' -map 0:a -f s16le -acodec pcm_s16le - 2>/dev/null";
    std::vector<std::int16_t> samples;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return samples;
    std::int16_t chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 2, 4096, p)) > 0) samples.insert(samples.end(), chunk, chunk + n);
    pclose(p);
    return samples;
}

// Two seconds of the counting sequence with the song: sound from the start of mixing, silence
// from the key on; the video's (lossless) sound is the WAV's, sample for sample from time 0.
TEST(Sound, TheSongIsHeardFromItsStartAndTheVideoCarriesTheSameSamples) {
    ASSERT_TRUE(fileExists(dataDir() + "/vup-indi.gdm")) << "the data set has no song";
    ScratchFolder out;
    std::string wav = out.path + "/run.wav", video = out.path + "/run.mkv", trace = out.path + "/trace.txt";
    RecorderResult r = runRecorder({video, "--wav", wav, "--keys", "2000", "--hold", "0", "--trace", trace}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    Wav w = readWav(wav);
    ASSERT_EQ(w.rate, 44100);
    const std::size_t second = 2 * 44100;
    EXPECT_GT(rms(w.samples, second / 10, 2 * second - second / 10), 100) << "the song plays";
    // The sound ends where the trace says the mixing ended, on the same clock, after the 5 ms in
    // which what sounded at the key fades out.
    std::ifstream traceIn(trace);
    double endMixingMs = -1;
    for (std::string line; std::getline(traceIn, line);)
        if (line.find(" engine endMixing") != std::string::npos) endMixingMs = std::atof(line.c_str());
    ASSERT_GT(endMixingMs, 2000);
    std::size_t last = w.samples.size();
    while (last > 0 && w.samples[last - 1] == 0) --last;
    double lastSoundMs = double(last / 2) * 1000 / 44100;
    EXPECT_LE(lastSoundMs, endMixingMs + 5.1);
    EXPECT_GE(lastSoundMs, endMixingMs - 100);

    std::vector<std::int16_t> fromVideo = decodedSound(video);
    ASSERT_FALSE(fromVideo.empty());
    EXPECT_NEAR(double(fromVideo.size()), double(w.samples.size()), 2 * 2048);
    std::size_t n = std::min(fromVideo.size(), w.samples.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < n; ++i) differing += fromVideo[i] != w.samples[i];
    EXPECT_EQ(differing, 0u);
}

// A whole run without keys: the song's last chord fades out, and nothing sounds after it, so
// neither a wrap to the song's start nor the stop of the sound is heard.
TEST(Sound, TheSongEndsInAFadeAndStopsInSilence) {
    ScratchFolder out;
    std::string wav = out.path + "/run.wav", trace = out.path + "/trace.txt";
    RecorderResult r = runRecorder({"--wav", wav, "--hold", "0", "--trace", trace}, dataDir());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    Wav w = readWav(wav);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_EQ(w.channels, 2);
    // The loudest sample of each 10 ms window.
    constexpr std::size_t kWindow = 441;
    constexpr int kSilent = 33;  // -60 dBFS
    std::vector<int> peaks;
    for (std::size_t at = 0; at < w.samples.size(); at += 2 * kWindow) {
        int peak = 0;
        for (std::size_t i = at; i < at + 2 * kWindow && i < w.samples.size(); ++i)
            peak = std::max(peak, std::abs(int(w.samples[i])));
        peaks.push_back(peak);
    }
    std::size_t last = peaks.size();
    while (last > 0 && peaks[last - 1] <= kSilent) --last;
    ASSERT_GT(last, 6000u) << "the song sounds for a minute and more";
    // No stretch of silence in the last five seconds of sound: a burst after a silent end is
    // what a wrap to the start sounds like.
    int quiet = 0, longest = 0;
    for (std::size_t i = last - 500; i < last; ++i) {
        quiet = peaks[i] <= kSilent ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 30) << longest * 10 << " ms of silence in the last 5 s, then sound again";
    // It fades out: its last quarter of a second is already 24 dB below the song's loudest, no
    // note cut off loud.
    int loudest = *std::max_element(peaks.begin(), peaks.end());
    for (std::size_t i = last - 25; i < last; ++i)
        EXPECT_LT(peaks[i], loudest / 16) << "at " << double(i) / 100 << " s";
    // The sound stops after that, in the silence.
    std::ifstream traceIn(trace);
    double endMixingMs = -1;
    for (std::string line; std::getline(traceIn, line);)
        if (line.find(" engine endMixing") != std::string::npos) endMixingMs = std::atof(line.c_str());
    EXPECT_GT(endMixingMs, double(last) * 10);
}

struct DeviceCase {
    const char* name;
    std::uint16_t device;  // MSE.CFG's device number
    int rate;              // what the device plays at
};

class DeviceSound : public ::testing::TestWithParam<DeviceCase> {};

// Whatever the card's rate, the WAV file is 44.1 kHz and as long as the run, and a 22.05 kHz
// card's samples each last two frames (same length, same pitch).
TEST_P(DeviceSound, EveryCardsSoundFillsTheRunAt44100Hz) {
    const DeviceCase& c = GetParam();
    std::string data = makeDataDir(dataDir(), {"MSE.CFG"});
    ScratchFolder out;
    writeBytes(data + "/MSE.CFG", {std::uint8_t(c.device), 0, 0x20, 0x02, 5, 0, 1, 0, 0, 0});
    std::string wav = out.path + "/run.wav";
    RecorderResult r = runRecorder({"--wav", wav, "--keys", "2000", "--hold", "0"}, data);
    std::error_code removeFailed;
    std::filesystem::remove_all(data, removeFailed);
    EXPECT_FALSE(removeFailed) << removeFailed.message();
    ASSERT_EQ(r.status, 0) << r.stderrText;
    Wav w = readWav(wav);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_EQ(w.channels, 2);
    // The key at 2 s, then the closing picture's 3 s, then the credits for a retrace.
    EXPECT_NEAR(double(w.samples.size()) / 2 / 44100, 5.0, 0.05);
    const std::size_t frames = std::min<std::size_t>(w.samples.size() / 2, 2 * 44100);
    EXPECT_GT(rms(w.samples, 2 * 4410, 2 * frames), 100) << "the song plays";
    if (c.rate == 22050) {
        std::size_t alone = 0;  // frames equal to neither neighbour
        for (std::size_t f = 1; f + 1 < frames; ++f) {
            auto same = [&](std::size_t a, std::size_t b) {
                return w.samples[2 * a] == w.samples[2 * b] && w.samples[2 * a + 1] == w.samples[2 * b + 1];
            };
            alone += !same(f, f - 1) && !same(f, f + 1);
        }
        EXPECT_EQ(alone, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, DeviceSound,
                         ::testing::Values(DeviceCase{"Gus", 1, 44100}, DeviceCase{"SoundBlaster1", 2, 22050},
                                           DeviceCase{"SoundBlasterPro", 4, 22050}, DeviceCase{"Sb16", 5, 44100}),
                         NamedCase());

// Taking the picture and the sound at every retrace does not change what the demo does.
TEST(Sound, RecordingLeavesTheRunAsItIs) {
    ScratchFolder out;
    std::string plain = out.path + "/plain.txt", recorded = out.path + "/recorded.txt";
    RecorderResult a = runRecorder({"--trace", plain, "--keys", "3000"}, dataDir());
    RecorderResult b = runRecorder({out.path + "/run.mkv", "--wav", out.path + "/run.wav", "--frames", out.path + "/f",
                                    "--trace", recorded, "--keys", "3000"},
                                   dataDir());
    ASSERT_EQ(a.status, 0) << a.stderrText;
    ASSERT_EQ(b.status, 0) << b.stderrText;
    std::string traceA = std::string(std::istreambuf_iterator<char>(std::ifstream(plain).rdbuf()), {});
    std::string traceB = std::string(std::istreambuf_iterator<char>(std::ifstream(recorded).rdbuf()), {});
    EXPECT_GT(traceA.size(), 1000u);
    EXPECT_EQ(traceA, traceB);
    EXPECT_EQ(a.stdoutText, b.stdoutText) << "the same console text";
}

// An archive checks a copy against its master by its hash: two recordings of one run are the
// same bytes, the sound included (a key at 5 s stops the song while it plays).
TEST(SameBytes, TwoRecordingsOfOneRunAreTheSameFiles) {
    const struct {
        const char* name;
        std::vector<std::string> outputs;  // file names
        std::vector<const char*> options;  // the option before each file ("" for the video)
    } cases[] = {
        {"lossless video, WAV and trace", {"run.mkv", "run.wav", "run.trace"}, {"", "--wav", "--trace"}},
        {"H.264 video", {"run.mp4"}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder first, second;
        std::vector<std::vector<std::uint8_t>> files[2];
        for (int run = 0; run < 2; ++run) {
            const std::string& dir = run == 0 ? first.path : second.path;
            std::vector<std::string> args = {"--keys", "5000", "--hold", "200"};
            for (std::size_t i = 0; i < c.outputs.size(); ++i) {
                if (*c.options[i]) args.push_back(c.options[i]);
                args.push_back(dir + "/" + c.outputs[i]);
            }
            RecorderResult r = runRecorder(args, dataDir());
            ASSERT_EQ(r.status, 0) << r.stderrText;
            for (const std::string& name : c.outputs) files[run].push_back(readAll(dir + "/" + name));
        }
        for (std::size_t i = 0; i < c.outputs.size(); ++i) {
            EXPECT_GT(files[0][i].size(), 1000u) << c.outputs[i];
            EXPECT_TRUE(files[0][i] == files[1][i]) << c.outputs[i] << " differs between the two runs";
        }
        if (c.outputs.size() > 1) {
            Wav w = readWav(first.path + "/run.wav");
            EXPECT_GT(rms(w.samples, 2 * 44100, 2 * 4 * 44100), 100) << "the song plays before the key";
        }
    }
}

// A key stops the song at once, while it sounds: what sounded fades out in a few milliseconds
// into the silence instead of stopping mid-wave, which is heard as a click.
TEST(Sound, AKeyEndsTheSongInARampNotAClick) {
    for (const char* keyMs : {"2000", "5000", "9000"}) {
        SCOPED_TRACE(std::string("key at ") + keyMs + " ms");
        ScratchFolder out;
        std::string wav = out.path + "/run.wav";
        RecorderResult r = runRecorder({"--wav", wav, "--keys", keyMs, "--hold", "100"}, dataDir());
        ASSERT_EQ(r.status, 0) << r.stderrText;
        Wav w = readWav(wav);
        ASSERT_EQ(w.rate, 44100);
        std::size_t last = w.samples.size();
        while (last > 0 && w.samples[last - 1] == 0) --last;
        ASSERT_GT(last, 2u * 44100) << "the song sounds until the key";
        EXPECT_LT(last, w.samples.size() - 2 * 44100) << "then silence to the end";
        auto peak = [&](std::size_t from, std::size_t to) {
            int p = 0;
            for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(int(w.samples[i])));
            return p;
        };
        EXPECT_GT(peak(last - 2 * 2205, last - 2 * 441), 3277) << "the song is loud (-20 dBFS) as the key comes";
        // The step into the silence: its last 0.2 ms below -50 dBFS.
        EXPECT_LE(peak(last - 2 * 9, last), 103);
    }
}

}  // namespace
