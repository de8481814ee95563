// SPDX-License-Identifier: MIT
// Whole runs on the fixture data set and a scripted song, compared line by line with traces that
// were reviewed once and are kept in tests/demo/golden/. Every event is there: the files opened,
// each random draw, each sprite drawn and restored with its place and size, the fill, each
// palette and picture shown (with checksums of the fixture's bytes, which the data set of the
// build does not change), the waits, the keys and every console text.
//
// `make golden-diff` shows how the runs differ from the kept traces; `make golden-update` writes
// them anew, to be read through and committed with the change that explains them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "demo/demo.h"
#include "support/fake_engine.h"
#include "fixture_data.h"
#include "support/isolated_run.h"

namespace {

struct GoldenCase {
    const char* name;
    std::vector<VirtualKey> keys;
};

constexpr std::int64_t kMs = 1000000;

const GoldenCase kCases[] = {
    // Both counting passes, the camp with its random steps, the bear and a short swarm.
    {"default_run", {}},
    // A key in the camp's random steps ends the scenes; an extended key during the closing
    // picture is drained with it after the credits.
    {"key_in_camp", {{18000 * kMs, 'k', 0x25}, {19500 * kMs, 0, 0x48}}},
};

// A beat every 500 ms; song position 6 at 20 s ends the camp's random steps, the wrap to 0 at
// 40 s ends the swarm.
void scriptSong() {
    fakeEngine = FakeEngineScript{};
    fakeEngine.notes = steadyBeat(0, 100000, 500);
    fakeEngine.positions = {{0, 0}, {20000, 6}, {40000, 0}};
}

std::string goldenPath(const std::string& name) { return SNV_SOURCE_DIR "/tests/demo/golden/" + name + ".trace"; }

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// With SNV_GOLDEN_OUT set (by make golden-diff and golden-update) the run's trace is also written
// there, for the diff or to replace the kept one.
void writeRunTrace(const std::string& name, const std::vector<std::string>& trace) {
    const char* dir = std::getenv("SNV_GOLDEN_OUT");
    if (!dir) return;
    std::ofstream out(std::string(dir) + "/" + name + ".trace");
    for (const std::string& line : trace) out << line << '\n';
}

}  // namespace

TEST(GoldenTrace, EachRunMatchesItsReviewedTraceLineByLine) {
    for (const GoldenCase& c : kCases) {
        scriptSong();
        VirtualConfig config;
        config.keys = c.keys;
        config.timeLimitNs = 200LL * 1000000000;
        config.traceBlockOperations = true;
        RunResult r = runIsolated(demoMain, config, makeFixtureDir());
        writeRunTrace(c.name, r.trace);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.stderrText;

        std::vector<std::string> golden = readLines(goldenPath(c.name));
        if (golden.empty()) {
            ADD_FAILURE() << "no kept trace at " << goldenPath(c.name) << " (make golden-update)";
            continue;
        }
        std::size_t same = 0;
        while (same < golden.size() && same < r.trace.size() && golden[same] == r.trace[same]) ++same;
        if (same == golden.size() && same == r.trace.size()) continue;
        ADD_FAILURE() << c.name << ": the run leaves its kept trace at line " << same + 1
                      << "\n  kept: " << (same < golden.size() ? golden[same] : "(end)")
                      << "\n  run:  " << (same < r.trace.size() ? r.trace[same] : "(end)")
                      << "\n(make golden-diff shows the whole difference)";
    }
}
