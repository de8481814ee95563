// SPDX-License-Identifier: MIT
// The names the recorder's outputs are given: refused at the start when one cannot take its output
// or two end in one file (with what was there kept), names ffmpeg must not misread, a start folder
// that is gone, the largest size in the lossless container, a signal once all are in place, and
// running out of memory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "recorder_run.h"
#include "staged_outputs.h"
#include "support/case_names.h"
#include "support/isolated_run.h"

namespace {

const std::vector<std::string> kShortRun = {"--keys", "0", "--hold", "0"};

std::vector<std::string> placed(const std::vector<std::string>& args, const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(a.rfind("OUT", 0) == 0 ? folder + a.substr(3) : a);
    for (const std::string& a : kShortRun) out.push_back(a);
    return out;
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> made;  // in the scratch folder first: "NAME/" a folder, "NAME>TARGET" a link
    std::vector<std::string> args;  // OUT stands for the scratch folder
    int status;
    const char* message;  // OUT stands for the scratch folder
};

class RefusedAtTheStart : public ::testing::TestWithParam<RefusedCase> {};

// The demo never runs, and everything in the folder stays as it was: "old" in each file.
TEST_P(RefusedAtTheStart, KeepsWhatWasThere) {
    const RefusedCase& c = GetParam();
    ScratchFolder out;
    for (const std::string& m : c.made) {
        std::string path = out.path + "/" + m;
        std::size_t arrow = m.find('>');
        if (m.back() == '/') mkdir(path.c_str(), 0777);
        else if (arrow != std::string::npos)
            symlink(m.substr(arrow + 1).c_str(), (out.path + "/" + m.substr(0, arrow)).c_str());
        else std::ofstream(path) << "old";
    }
    std::vector<std::string> before = folderEntries(out.path);
    RecorderResult r = runRecorder(placed(c.args, out.path), dataDir());
    EXPECT_EQ(r.status, c.status) << r.stderrText;
    std::string message = c.message;
    if (std::size_t at = message.find("OUT"); at != std::string::npos) message.replace(at, 3, out.path);
    EXPECT_NE(r.stderrText.find(message), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stdoutText, "") << "the demo ran";
    EXPECT_EQ(folderEntries(out.path), before);
    for (const std::string& m : c.made) {
        if (m.back() == '/' || m.find('>') != std::string::npos) continue;
        EXPECT_EQ(readWhole(out.path + "/" + m), "old") << m;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RefusedAtTheStart,
    ::testing::Values(
        RefusedCase{"WavIsAFolder",
                    {"o.trace", "o.wav/"},
                    {"--trace", "OUT/o.trace", "--wav", "OUT/o.wav"},
                    73,
                    "cannot write OUT/o.wav: Is a directory"},
        RefusedCase{"VideoIsAFolder",
                    {"o.trace", "o.mp4/"},
                    {"OUT/o.mp4", "--trace", "OUT/o.trace"},
                    73,
                    "cannot write OUT/o.mp4: Is a directory"},
        RefusedCase{"FramesIsAFile",
                    {"o.trace", "fr"},
                    {"--trace", "OUT/o.trace", "--frames", "OUT/fr"},
                    73,
                    "a file of that name is in the way"},
        RefusedCase{"TraceAndWavOneName",
                    {"x"},
                    {"--trace", "OUT/x", "--wav", "OUT/x"},
                    64,
                    "is named for two outputs (--wav and --trace)"},
        RefusedCase{"FramesAndTraceOneName",
                    {},
                    {"--frames", "OUT/x", "--trace", "OUT/x"},
                    64,
                    "is named for two outputs (--frames and --trace)"},
        RefusedCase{"VideoAndWavOneNewName",
                    {"sub/"},
                    {"--wav", "OUT/x.mkv", "OUT/sub/../x.mkv"},
                    64,
                    "is named for two outputs (the video and --wav)"},
        RefusedCase{"LinkAndItsFile",
                    {"f", "l>f"},
                    {"--wav", "OUT/f", "--trace", "OUT/l"},
                    64,
                    "is named for two outputs (--wav and --trace)"},
        RefusedCase{"OptionTwice", {}, {"--trace", "OUT/a", "--trace", "OUT/b"}, 64, "--trace was given twice"},
        RefusedCase{"DataTwice",
                    {},
                    {"--trace", "OUT/a", "--data", "OUT", "--data", "OUT"},
                    64,
                    "--data was given twice"},
        RefusedCase{"RateTooLow", {}, {"OUT/a.mp4", "--rate", "0.001"}, 64, "--rate takes frames per second from 1"}),
    NamedCase());

class VideoName : public ::testing::TestWithParam<const char*> {};

// Run in a data folder, as the README does: a colon in the name is no protocol to ffmpeg, the
// video is written under that very name and nothing else is left.
TEST_P(VideoName, IsTheFileWritten) {
    std::string data = makeDataDir(dataDir());
    std::vector<std::string> before = folderEntries(data);
    RecorderResult r = runRecorder({GetParam(), "--keys", "0", "--hold", "0"}, data);
    EXPECT_EQ(r.status, 0) << r.stderrText;
    std::vector<std::string> after = before;
    after.push_back(GetParam());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(folderEntries(data), after);
    EXPECT_EQ(probe(data + "/" + GetParam())["stream0.codec_type"], "video");
    std::system(("rm -rf '" + data + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(Colons, VideoName, ::testing::Values("file:c.mp4", "demo-2026-12-30T19:30:00+00:00.mkv"),
                         NumberedCase());

// The largest size the help offers, in FFV1, which needs more slices for it than for smaller ones.
TEST(LargestSize, IsRecordedLosslessly) {
    ScratchFolder out;
    RecorderResult r =
        runRecorder({out.path + "/a.mkv", "--size", "7680x4320", "--keys", "0", "--hold", "0"}, dataDir());
    EXPECT_EQ(r.status, 0) << r.stderrText;
    auto v = probe(out.path + "/a.mkv");
    EXPECT_EQ(v["stream0.codec_name"], "ffv1");
    EXPECT_EQ(v["stream0.width"], "7680");
    EXPECT_EQ(v["stream0.height"], "4320");
}

// A bash line's exit status and standard error, for the cases that need the shell's own ways (a
// removed start folder, one with a name too long for the system, a memory limit).
int shell(const std::string& line, std::string& stderrText) {
    ScratchFolder f;
    std::ofstream(f.path + "/run.sh") << line << "\n";
    int status = std::system(("bash '" + f.path + "/run.sh' >/dev/null 2>'" + f.path + "/stderr'").c_str());
    stderrText = readWhole(f.path + "/stderr");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct StartFolderCase {
    const char* name;
    const char* reach;  // shell lines, run in the scratch folder, that end in the start folder
};

class StartFolder : public ::testing::TestWithParam<StartFolderCase> {};

// Started in a folder that cannot be named: the outputs are not put where the data is.
TEST_P(StartFolder, ThatCannotBeNamedIsSaidAndNothingIsWrittenElsewhere) {
    ScratchFolder out;
    std::string data = makeDataDir(dataDir());
    std::vector<std::string> before = folderEntries(data);
    std::string stderrText;
    int status = shell("cd '" + out.path + "' && " + GetParam().reach + " && exec '" + SNV_RECORDER +
                           "' --trace t.txt --keys 0 --hold 0 --data '" + data + "'",
                       stderrText);
    EXPECT_EQ(status, 73) << stderrText;
    EXPECT_NE(stderrText.find("cannot write t.txt: the folder the recorder was started in cannot be named"),
              std::string::npos)
        << stderrText;
    EXPECT_EQ(folderEntries(data), before);
    std::system(("rm -rf '" + data + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(Unnamed, StartFolder,
                         ::testing::Values(StartFolderCase{"Removed", "mkdir g && cd g && rmdir ../g"},
                                           // 40 folders of 120 letters: a name of 4840 bytes, more than PATH_MAX.
                                           StartFolderCase{"LongerThanTheSystemTakes",
                                                           "d=$(printf %0120d 0) && for i in $(seq 40); "
                                                           "do mkdir $d && cd $d || exit 9; done"}),
                         NamedCase());

// Too little memory for the pictures: one line, the status for it, nothing left.
TEST(Memory, RunningOutIsSaidAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
    ScratchFolder out;
    std::string stderrText;
    int status = shell("ulimit -v 150000 && cd '" + dataDir() + "' && exec '" + SNV_RECORDER + "' --frames '" +
                           out.path + "/fr' --size 7680x4320 --keys 300",
                       stderrText);
    EXPECT_EQ(status, 71) << stderrText;
    EXPECT_NE(stderrText.find("snorkelvisan-record: out of memory: a recording of 7680x4320 needs more"),
              std::string::npos)
        << stderrText;
    EXPECT_EQ(folderEntries(out.path), std::vector<std::string>{});
}

struct SignalAtCommitCase {
    const char* name;
    bool duringCommit;  // the signal comes while the outputs take their names, else before
    const char* message;
    bool kept;
};

class SignalAtCommit : public ::testing::TestWithParam<SignalAtCommitCase> {};

// A hang-up held back while the outputs take their names is taken once they all have: the
// message then says they were kept, as they were.
TEST_P(SignalAtCommit, SaysWhatWasKept) {
    const SignalAtCommitCase& c = GetParam();
    ScratchFolder out;
    std::string errFile = out.path + "/stderr", output = out.path + "/o.trace";
    pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(120);
        discardStagedOnSignals("rec");
        std::string error;
        if (stageOutput(output, StagedKind::file, error).empty()) _exit(121);
        if (!c.duringCommit) raise(SIGHUP);
        {
            SignalsHeld held;
            raise(SIGHUP);
            commitStaged(error);
        }
        _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 129) << status;
    EXPECT_EQ(readWhole(errFile), c.message);
    EXPECT_EQ(fileExists(output), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    HangUp, SignalAtCommit,
    ::testing::Values(SignalAtCommitCase{"Before", false, "rec: interrupted; nothing was kept\n", false},
                      SignalAtCommitCase{"During", true,
                                         "rec: interrupted after the recording was complete; every output was kept\n",
                                         true}),
    NamedCase());

}  // namespace
