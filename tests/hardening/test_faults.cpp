// SPDX-License-Identifier: MIT
// Data files taken away while the demo runs: a picture still to come ends the run where it is
// read, with the message and a key; the song and the drivers, read at the start, are not missed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "demo/demo.h"
#include "hardening_data.h"
#include "support/case_names.h"

namespace {

// Removes `files` from `dir` at the first frame at or after `atMs` of virtual time: from the run's
// current folder, which is `dir` as the case made it (a child started again made its own copy).
struct Removal {
    std::string dir;
    std::vector<std::string> files;
    double atMs;
    bool done = false;
};

void removeAtTime(void* context, const VirtualFrame& frame) {
    auto* r = static_cast<Removal*>(context);
    if (r->done || frame.atNs < std::int64_t(r->atMs * 1e6)) return;
    for (const std::string& f : r->files) std::remove(f.c_str());
    r->done = true;
}

RunResult runRemoving(Removal& removal, std::vector<VirtualKey> keys) {
    VirtualConfig config;
    config.keys = std::move(keys);
    config.onFrame = removeAtTime;
    config.frameContext = &removal;
    return runIsolated(demoMain, config, removal.dir);
}

struct FaultCase {
    const char* name;
    std::vector<std::string> files;
    double atMs;
    const char* missedFile;  // the file the run ends on ("" : the run ends normally)
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FileRemovedMidRun : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FileRemovedMidRun, EndsWhereTheFileIsReadOrNotAtAll) {
    const FaultCase& c = GetParam();
    Removal removal{hardeningDataDir(), c.files, c.atMs};
    // A key long after the run would have ended answers the message's key wait.
    RunResult r = runRemoving(removal, {keyAt(1000000)});
    // The run is a child process: the folder, not `removal`, shows that the frame came.
    for (const std::string& f : c.files)
        ASSERT_NE(access((removal.dir + "/" + f).c_str(), F_OK), 0) << f << " is still there";
    if (*c.missedFile) {
        ASSERT_EQ(r.status, 1) << r.stderrText;
        int failed = findLine(r, std::string("open ") + c.missedFile + " failed");
        ASSERT_GE(failed, 0);
        EXPECT_GT(timeOf(r.trace[std::size_t(failed)]), c.atMs);
        EXPECT_TRUE(printed(r, std::string("Kan inte öppna filen ") + c.missedFile + "\\nTryck en knapp!"));
        EXPECT_EQ(r.mode, 3);
        // It waited for the key, read it and ended: nothing after but the screen it left.
        int read = findLine(r, "keyread", failed);
        ASSERT_GE(read, 0);
        EXPECT_EQ(eventOf(r.trace.back()), "exit 1");
        EXPECT_EQ(int(r.trace.size()) - 3, read);
        EXPECT_EQ(eventOf(r.trace[r.trace.size() - 2]),
                  std::string("screen 1 15 \"Kan inte öppna filen ") + c.missedFile + "\\nTryck en knapp!\"");
    } else {
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_FALSE(printed(r, "Kan inte"));
        EXPECT_GE(findLine(r, "open inrbild.sci ok"), 0);
        EXPECT_EQ(consoleTexts(r).size(), 6u);
    }
}

INSTANTIATE_TEST_SUITE_P(DuringTheScenes, FileRemovedMidRun,
                         ::testing::Values(FaultCase{"closing picture", {"inrbild.sci"}, 5000, "inrbild.sci"},
                                           FaultCase{"bear picture", {"nalle.sci"}, 1000, "nalle.sci"},
                                           FaultCase{"camp background", {"indiabak.sci"}, 500, "indiabak.sci"},
                                           FaultCase{"song, drivers and configuration",
                                                     {"vup-indi.gdm", "MSE.CFG", "GUS.MSE", "SB1X.MSE", "SB2X.MSE",
                                                      "SBPRO.MSE", "SB16.MSE", "PAS.MSE"},
                                                     1000,
                                                     ""},
                                           FaultCase{"every sprite",
                                                     {"indi1.spr", "indi2.spr", "d_indi1.spr", "cp1.spr", "cp2.spr",
                                                      "cp3.spr", "d_indi2.spr", "d_indi3.spr", "d_indi4.spr"},
                                                     1000,
                                                     ""}),
                         NumberedCase());

}  // namespace
