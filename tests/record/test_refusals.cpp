// SPDX-License-Identifier: MIT
// The recorder's refusals: bad command lines, outputs that cannot be written, ffmpeg missing or
// failing, an interruption. Each ends with a clear message and its status, and leaves no output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "recorder_run.h"
#include "support/case_names.h"

namespace {

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // "OUT" at the start of an argument stands for the scratch folder
    int status;
    const char* message;  // part of the message on the standard error
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

std::vector<std::string> placed(const std::vector<std::string>& args, const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(a.rfind("OUT", 0) == 0 ? folder + a.substr(3) : a);
    return out;
}

TEST_P(Refusal, EndsWithAMessageAndLeavesNothing) {
    const RefusalCase& c = GetParam();
    ScratchFolder out;
    RecorderResult r = runRecorder(placed(c.args, out.path), dataDir());
    EXPECT_EQ(r.status, c.status) << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
    EXPECT_EQ(r.stdoutText, "") << "the demo did not run";
    // A bad command line is one line, then where to find out more.
    if (c.status == 64) {
        EXPECT_EQ(r.stderrText.rfind("snorkelvisan-record: ", 0), 0u) << r.stderrText;
        EXPECT_NE(r.stderrText.find("\nTry 'snorkelvisan-record --help' for more information.\n"), std::string::npos)
            << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 2) << r.stderrText;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refusal,
    ::testing::Values(
        RefusalCase{"KeysNotANumber", {"OUT/a.mp4", "--keys", "12,abc"}, 64, "--keys takes milliseconds"},
        RefusalCase{"KeysBackwards", {"OUT/a.mp4", "--keys", "500,100"}, 64, "--keys times must not go backwards"},
        RefusalCase{"KeysOverflowing",
                    {"OUT/a.mp4", "--keys", "9223372036854775807"},
                    64,
                    "--keys takes milliseconds from 0 to 1200000"},
        RefusalCase{"KeysAfterTheTimeLimit", {"OUT/a.mp4", "--keys", "500,1200001"}, 64, "not \"1200001\""},
        RefusalCase{"KeyNameUnknown",
                    {"OUT/a.mp4", "--keys", "500:escape"},
                    64,
                    "unknown key \"escape\"; a key is one of space, enter, esc, backspace, tab, up, down"},
        RefusalCase{"DateNoDay", {"OUT/a.mp4", "--date", "2026-02-29T00:00:00"}, 64, "--date takes a moment"},
        RefusalCase{"DateTooLate",
                    {"OUT/a.mp4", "--date", "2106-02-07T06:28:15"},
                    64,
                    "from 1970-01-01T00:00:00 to 2105-12-31T23:59:59"},
        RefusalCase{"UnknownOption", {"OUT/a.mp4", "--frobnicate"}, 64, "unknown option \"--frobnicate\""},
        RefusalCase{"ScaleTooLarge", {"OUT/a.mp4", "--scale", "9"}, 64, "--scale takes a whole number from 1 to 8"},
        RefusalCase{"ScaleZero", {"OUT/a.mp4", "--scale", "0"}, 64, "--scale takes a whole number"},
        RefusalCase{"RateZero", {"OUT/a.mp4", "--rate", "0"}, 64, "--rate takes frames per second"},
        RefusalCase{"RateNotANumber", {"OUT/a.mp4", "--rate", "fast"}, 64, "--rate takes frames per second"},
        RefusalCase{"HoldNegative", {"OUT/a.mp4", "--hold", "-5"}, 64, "--hold takes milliseconds"},
        RefusalCase{"UnknownContainer", {"OUT/a.avi"}, 64, "must end in one of .mp4, .m4v, .mov, .mkv"},
        RefusalCase{"TwoVideos", {"OUT/a.mp4", "OUT/b.mkv"}, 64, "only one video file can be written"},
        RefusalCase{"ValueMissing", {"OUT/a.mp4", "--wav"}, 64, "--wav needs a value"},
        RefusalCase{"SizeOdd", {"OUT/a.mp4", "--size", "961x720"}, 64, "--size takes WIDTHxHEIGHT in even numbers"},
        RefusalCase{"SizeTooSmall", {"OUT/a.mp4", "--size", "160x120"}, 64, "--size takes WIDTHxHEIGHT"},
        RefusalCase{"SizeAndScale",
                    {"OUT/a.mp4", "--size", "960x720", "--scale", "2"},
                    64,
                    "--size and --scale both set"},
        RefusalCase{"NothingToRecord", {"--keys", "0"}, 64, "nothing to record: give a video file"}),
    NamedCase());

// The message names the path as given; the case table writes OUT for it.
INSTANTIATE_TEST_SUITE_P(
    Outputs, Refusal,
    ::testing::Values(
        RefusalCase{"VideoInAMissingFolder", {"OUT/missing/a.mp4", "--frames", "OUT/frames"}, 73, "cannot write"},
        RefusalCase{"WavInAMissingFolder", {"OUT/a.mkv", "--wav", "OUT/missing/a.wav"}, 73, "cannot write"},
        RefusalCase{"FramesInAMissingFolder",
                    {"OUT/a.mkv", "--frames", "OUT/missing/frames"},
                    73,
                    "cannot make the folder"},
        RefusalCase{"TraceInAMissingFolder", {"OUT/a.mkv", "--trace", "OUT/missing/t.txt"}, 73, "cannot write"}),
    NamedCase());

struct FfmpegCase {
    const char* name;
    const char* script;  // the stand-in ffmpeg; empty: no ffmpeg on the PATH at all
    const char* message;
};

class FfmpegFailure : public ::testing::TestWithParam<FfmpegCase> {};

TEST_P(FfmpegFailure, EndsWithStatus69AndKeepsNoOutput) {
    const FfmpegCase& c = GetParam();
    ScratchFolder tools, out;
    std::string path = *c.script ? fakeFfmpeg(tools.path, c.script) + ":/usr/bin:/bin" : tools.path;
    RecorderResult r =
        runRecorder({out.path + "/a.mp4", "--wav", out.path + "/a.wav", "--frames", out.path + "/f", "--keys", "0"},
                    dataDir(), path);
    EXPECT_EQ(r.status, 69) << r.stderrText;
    EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Encoder, FfmpegFailure,
    ::testing::Values(FfmpegCase{"Missing", "", "cannot start ffmpeg"},
                      FfmpegCase{"StopsReading", "head -c 1000 >/dev/null; exit 1", "ffmpeg failed with status 1"},
                      FfmpegCase{"FailsAtTheEnd", "cat >/dev/null; exit 1", "ffmpeg failed with status 1"}),
    NamedCase());

// Ctrl-C while recording the whole demo: status 130, and the partial video is gone.
TEST(Interruption, EndsWithStatus130AndRemovesThePartialVideo) {
    ScratchFolder out;
    RecorderResult r = runRecorderWith({out.path + "/a.mkv"}, dataDir(), [&](pid_t pid) {
        // The temporary video appears once the recorder is set up; the whole demo then takes
        // seconds to record, so a moment later it is well under way.
        for (int i = 0; i < 2000 && folderEntries(out.path).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, SIGINT);
    });
    EXPECT_EQ(r.status, 130) << r.stderrText;
    EXPECT_NE(r.stderrText.find("interrupted"), std::string::npos) << r.stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
}

}  // namespace
