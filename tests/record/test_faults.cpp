// SPDX-License-Identifier: MIT
// Hostile conditions around a recording: signals while it waits on ffmpeg, two recordings to one
// name at once, a full disk. Each ends as the help says and leaves nothing partial behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "recorder_run.h"
#include "support/case_names.h"

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void waitForEntries(const std::string& dir, std::size_t count) {
    for (int i = 0; i < 2000 && folderEntries(dir).size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

struct SignalCase {
    const char* name;
    int signal;
    int status;
};

class SignalWhileRecording : public ::testing::TestWithParam<SignalCase> {};

// ffmpeg takes nothing, so the recorder is stuck writing its first frame, far from any retrace:
// the signal must still end it at once, with its encoder, and every output must go.
TEST_P(SignalWhileRecording, EndsAtOnceWithItsStatusAndLeavesNothing) {
    const SignalCase& c = GetParam();
    ScratchFolder tools, out;
    std::string pidFile = tools.path + "/ffmpeg.pid";
    std::string path = fakeFfmpeg(tools.path, "echo $$ >>'" + pidFile + "'; exec sleep 600") + ":/usr/bin:/bin";
    auto started = std::chrono::steady_clock::now();
    double afterSignalS = 0;
    RecorderResult r = runRecorderWith(
        {out.path + "/a.mp4", "--frames", out.path + "/f", "--wav", out.path + "/a.wav", "--trace",
         out.path + "/t.txt"},
        dataDir(),
        [&](pid_t pid) {
            // The trace, the WAV, the frames folder, the video and its two scratch files.
            waitForEntries(out.path, 6);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            started = std::chrono::steady_clock::now();
            kill(pid, c.signal);
        },
        path);
    afterSignalS = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_FALSE(r.timedOut) << "the signal did not end the recording";
    EXPECT_EQ(r.status, c.status) << r.stderrText;
    EXPECT_LT(afterSignalS, 5.0);
    EXPECT_NE(r.stderrText.find("snorkelvisan-record: interrupted; nothing was kept"), std::string::npos)
        << r.stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
    std::istringstream pids(readText(pidFile));
    int encoders = 0;
    for (pid_t pid; pids >> pid; ++encoders) EXPECT_NE(kill(pid, 0), 0) << "an encoder was left running";
    EXPECT_EQ(encoders, 2);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileRecording,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, 130}, SignalCase{"Terminate", SIGTERM, 143},
                                           SignalCase{"HangUp", SIGHUP, 129}, SignalCase{"Quit", SIGQUIT, 131}),
                         NamedCase());

constexpr double kShortRunMs = 3000 + 1000 / 70.086;  // a key at once, no hold
const std::vector<std::string> kShortRun = {"--keys", "0", "--hold", "0"};
const std::vector<std::string> kLongRun = {"--keys", "5000", "--hold", "0"};  // over 8 s

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Two recordings of different lengths to one video name at once: each encodes into files of its
// own, both succeed, and the file left is one whole recording, picture and sound of one run.
TEST(SharedOutput, TwoVideosToOneNameLeaveOneWholeRecording) {
    ScratchFolder out;
    std::string file = out.path + "/a.mp4";
    RecorderResult longer;
    RecorderResult shorter = runRecorderWith(with({file}, kShortRun), dataDir(),
                                             [&](pid_t) { longer = runRecorder(with({file}, kLongRun), dataDir()); });
    EXPECT_EQ(shorter.status, 0) << shorter.stderrText;
    EXPECT_EQ(longer.status, 0) << longer.stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{"a.mp4"});
    auto v = probe(file);
    double video = std::atof(v["stream0.duration"].c_str()), sound = std::atof(v["stream1.duration"].c_str());
    EXPECT_TRUE(std::fabs(video - kShortRunMs / 1000) < 0.03 || video > 8) << video << " s";
    EXPECT_NEAR(sound, video, 0.03) << "picture and sound of one run";
}

// Two recordings into one frames folder at once: the first to finish gets the folder, the other
// is refused at its end and leaves nothing; a folder that already holds files is refused at once.
TEST(SharedOutput, TwoFrameFoldersToOneNameGiveOneWholeSetAndARefusal) {
    ScratchFolder out;
    std::string dir = out.path + "/frames";
    RecorderResult longer;
    RecorderResult shorter = runRecorderWith(with({"--frames", dir}, kShortRun), dataDir(), [&](pid_t) {
        longer = runRecorder(with({"--frames", dir}, kLongRun), dataDir());
    });
    // The shorter run nearly always ends first, but either may win.
    bool shorterWon = shorter.status == 0;
    const RecorderResult& refused = shorterWon ? longer : shorter;
    EXPECT_EQ((shorterWon ? shorter : longer).status, 0);
    EXPECT_EQ(refused.status, 73) << refused.stderrText;
    EXPECT_NE(refused.stderrText.find("was filled by another program during the recording"), std::string::npos)
        << refused.stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{"frames"});
    std::vector<FrameListEntry> list = readFrameList(dir);
    ASSERT_FALSE(list.empty());
    if (shorterWon) EXPECT_NEAR(list.back().ms, kShortRunMs, 1) << "the shorter run's end";
    else EXPECT_GT(list.back().ms, 8000) << "the longer run's end";
    EXPECT_EQ(folderEntries(dir).size(), list.size()) << "its frames and list, nothing of the other run";

    RecorderResult again = runRecorder(with({"--frames", dir}, kShortRun), dataDir());
    EXPECT_EQ(again.status, 73);
    EXPECT_NE(again.stderrText.find("is not empty"), std::string::npos) << again.stderrText;
    EXPECT_EQ(folderEntries(dir).size(), list.size()) << "the folder is left as it was";
}

struct FullDiskCase {
    const char* name;
    std::vector<std::string> args;  // "DISK" at the start of an argument stands for the full disk
    const char* message;
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// The recorder on a small disk of its own (a tmpfs in a mount namespace, so no privileges are
// needed) that holds an old trace and is full but for 8 KiB: too little for the video, the WAV
// or a whole run's trace, enough for a short trace.
TEST_P(FullDisk, EndsWithStatus73AndKeepsTheOldTrace) {
    if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "unshare -rm is not allowed here";
    const FullDiskCase& c = GetParam();
    ScratchFolder work;
    std::string disk = work.path + "/disk";
    mkdir(disk.c_str(), 0777);
    std::string script = work.path + "/run.sh";
    std::ofstream(script) << "disk=$1; shift\n"
                             "mount -t tmpfs -o size=64k tmpfs \"$disk\" || exit 99\n"
                             "echo 'old trace' >\"$disk/t.txt\"\n"
                             "head -c 57344 /dev/zero >\"$disk/fill\"\n"
                             "cd '"
                          << dataDir() << "' && '" << SNV_RECORDER << "' \"$@\" >/dev/null 2>'" << work.path
                          << "/stderr'\n"
                             "echo $? >'"
                          << work.path
                          << "/status'\n"
                             "ls -A \"$disk\" >'"
                          << work.path
                          << "/left'\n"
                             "cat \"$disk/t.txt\" >'"
                          << work.path << "/trace'\n";
    std::string command = "unshare -rm sh '" + script + "' '" + disk + "'";
    for (const std::string& a : c.args) command += " '" + (a.rfind("DISK", 0) == 0 ? disk + a.substr(4) : a) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string stderrText = readText(work.path + "/stderr");
    EXPECT_EQ(readText(work.path + "/status"), "73\n") << stderrText;
    EXPECT_NE(stderrText.find(c.message), std::string::npos) << stderrText;
    EXPECT_EQ(readText(work.path + "/left"), "fill\nt.txt\n");
    EXPECT_EQ(readText(work.path + "/trace"), "old trace\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullDisk,
    ::testing::Values(FullDiskCase{"Video", {"DISK/a.mp4", "--keys", "0", "--hold", "0"}, "no space left on the disk"},
                      FullDiskCase{"WavBesideAShortTrace",
                                   {"--wav", "DISK/a.wav", "--trace", "DISK/t.txt", "--keys", "0", "--hold", "0"},
                                   "/a.wav: No space left on device"},
                      FullDiskCase{"WholeRunTrace", {"--trace", "DISK/t.txt"}, "/t.txt: No space left on device"}),
    NamedCase());

}  // namespace
