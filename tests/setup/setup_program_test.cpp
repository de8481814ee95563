// SPDX-License-Identifier: MIT
// snorkelvisan-setup run as a script would run it: the flags, the menu on a piped input, the
// refusals, and a closed standard input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/common/command_line.h"
#include "support/isolated_run.h"

namespace {

// Each test starts the built setup program through the shell in its own folder and judges it by
// three things: the exit status, the bytes of MSE.CFG afterwards and the text it printed. runSetup
// makes the run and gathers these into a SetupRun. cfg builds the bytes a case expects, and also
// the file that some cases start from. Across the cases, 0 goes with a written file, 1 with a menu
// that ended early and 2 with refused flags.
const std::string kSetup = SNV_BUILD_DIR "/snorkelvisan-setup";

struct SetupRun {
    // The exit status, or -1 when the command did not end by a normal exit.
    int status;
    std::vector<std::uint8_t> file;  // MSE.CFG afterwards; empty when there is none
    // Tells a missing file from an empty one: both leave `file` empty.
    bool hasFile;
    std::string out, err;  // what it printed
};

// A file that cannot be opened reads as an empty string, not as a failure.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program in a fresh folder (holding `before` as MSE.CFG unless empty), with `input` on
// its standard input (none at all: closed). A program that hangs is stopped after 10 s (124).
SetupRun runSetup(const std::string& args, const std::string& input = "",
                  const std::vector<std::uint8_t>& before = {}) {
    std::string dir = makeDataDir("/nonexistent");
    if (!before.empty()) writeBytes(dir + "/MSE.CFG", before);
    std::string inputFile = dir + "/input.txt";
    std::ofstream(inputFile) << input;
    // `args` goes in unquoted so that the shell splits it into separate arguments. The
    // redirections name files relative to the folder, which works because the cd comes first; if
    // it fails, `&&` keeps the program from running at all.
    std::string command = "cd '" + dir + "' && timeout 10 '" + kSetup + "' " + args + " < " +
                          (input.empty() ? std::string("/dev/null") : "input.txt") + " > out.txt 2> err.txt";
    int raw = std::system(command.c_str());
    // std::system hands back a wait status, not the exit status: an exit with 2 arrives as 512 and
    // has to be unpacked.
    SetupRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
               {},
               false,
               readText(dir + "/out.txt"),
               readText(dir + "/err.txt")};
    std::ifstream in(dir + "/MSE.CFG", std::ios::binary);
    r.hasFile = bool(in);
    if (in) r.file.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// Five 16-bit words, low byte first, the last of them zero. A port of 0x220 becomes the bytes
// 0x20, 0x02.
std::vector<std::uint8_t> cfg(std::uint16_t device, std::uint16_t port, std::uint16_t irq, std::uint16_t dma) {
    return {std::uint8_t(device),
            std::uint8_t(device >> 8),
            std::uint8_t(port),
            std::uint8_t(port >> 8),
            std::uint8_t(irq),
            std::uint8_t(irq >> 8),
            std::uint8_t(dma),
            std::uint8_t(dma >> 8),
            0,
            0};
}

class SetupProgram : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test's body from running, so an unbuilt program is reported
    // as skipped and not as a row of wrong statuses.
    void SetUp() override {
        if (access(kSetup.c_str(), X_OK) != 0) GTEST_SKIP() << kSetup << " is not built";
    }
};

TEST_F(SetupProgram, FlagsWriteTheTenBytesWithTheCardsUsualSettingsForWhatIsLeftOut) {
    // Ports are hexadecimal whether written 220, 0x240 or 260h, while IRQs are decimal: `--irq 10`
    // must store 10, not 16. The cases also cover a device given by number or in capitals, and
    // values joined to their flag with `=`.
    struct Case {
        const char* args;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"--device sb16 --port 220 --irq 5 --dma 1", cfg(5, 0x220, 5, 1)},
        {"--device sb16", cfg(5, 0x220, 5, 1)},
        {"--device gus", cfg(1, 0x240, 11, 1)},
        {"--device SB1X --port 0x240 --irq 7", cfg(2, 0x240, 7, 1)},
        {"--device=sb2x --port=260h --dma=3", cfg(3, 0x260, 5, 3)},
        {"--device sbpro --irq 10", cfg(4, 0x220, 10, 1)},
        {"--device 6", cfg(6, 0x388, 7, 3)},
        {"--device none", cfg(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SetupRun r = runSetup(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.file, c.expected) << c.args;
    }
}

TEST_F(SetupProgram, BadValuesAreRefusedAndLeaveTheOldFileAsItWas) {
    // Covers values the card does not offer, malformed numbers, a missing or empty value, a
    // repeated flag, an unknown flag, and settings given without a card to apply them to.
    const char* const refused[] = {
        "--device awe32",
        "--device sb16 --port 1000",
        "--device sb16 --port 22g",
        "--device sb16 --irq 4",
        "--device sb16 --dma 2",
        "--device sb16 --dma",
        "--device none --irq 5",
        "--port 220",
        "--device sb16 --device gus",
        "--volume 3",
        "--device sb16 --irq 5x",
        "--device=",
    };
    // A GUS file, unlike anything the refused SB16 flags would produce, so that a write made
    // before the refusal shows up.
    std::vector<std::uint8_t> old = cfg(1, 0x240, 11, 1);
    for (const char* args : refused) {
        SetupRun r = runSetup(args, "", old);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.file, old) << args;
    }
}

TEST_F(SetupProgram, TheMenuTakesAnswersDefaultsAndRetriesAfterABadOne) {
    // In the third case 9, 1000, 4 and 2 are each refused at their own question, and the answers
    // after them, 2, 230, 7 and 0, are the ones stored. No sound needs a single answer, as no
    // further question follows.
    struct Case {
        const char* what;
        const char* input;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"all defaults", "\n\n\n\n", cfg(5, 0x220, 5, 1)},
        {"the GUS with its own defaults", "1\n\n\n\n", cfg(1, 0x240, 11, 1)},
        {"bad answers asked again", "9\n2\n1000\n230\n4\n7\n2\n0\n", cfg(2, 0x230, 7, 0)},
        {"no sound", "0\n", cfg(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SetupRun r = runSetup("", c.input);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.file, c.expected) << c.what;
    }
    // The menu says beside "No sound" that the demo then refuses to start.
    SetupRun menu = runSetup("", "0\n");
    // Cuts out this one line, so that the same words elsewhere in the output cannot satisfy the
    // checks below.
    std::size_t line = menu.out.find("  0  No sound");
    ASSERT_NE(line, std::string::npos) << menu.out;
    std::string noSound = menu.out.substr(line, menu.out.find('\n', line) - line);
    EXPECT_NE(noSound.find("will then not start"), std::string::npos) << noSound;
    EXPECT_NE(noSound.find("Please run SETUP."), std::string::npos) << noSound;
}

TEST_F(SetupProgram, ThePresentFileGivesTheDefaultsForEveryDeviceAndOnlyForAReadableOne) {
    // The settings of the real cards differ from their usual ones, so falling back to those would
    // fail. Device 0x100 has a zero low byte: a program reading only that byte would take it for
    // no sound and write zeros.
    struct Case {
        std::vector<std::uint8_t> present;
        std::vector<std::uint8_t> written;  // after Enter at every question
    } cases[] = {
        {cfg(0, 0, 0, 0), cfg(0, 0, 0, 0)},
        {cfg(1, 0x260, 12, 5), cfg(1, 0x260, 12, 5)},
        {cfg(2, 0x240, 3, 0), cfg(2, 0x240, 3, 0)},
        {cfg(3, 0x280, 9, 3), cfg(3, 0x280, 9, 3)},
        {cfg(4, 0x240, 10, 3), cfg(4, 0x240, 10, 3)},
        {cfg(5, 0x260, 7, 6), cfg(5, 0x260, 7, 6)},
        {cfg(6, 0x240, 10, 5), cfg(6, 0x240, 10, 5)},
        // Not a device: the menu starts from no file at all.
        {cfg(7, 0x240, 10, 5), cfg(5, 0x220, 5, 1)},
        {cfg(0x100, 0x240, 10, 5), cfg(5, 0x220, 5, 1)},
    };
    for (const Case& c : cases) {
        SetupRun r = runSetup("", "\n\n\n\n", c.present);
        // Puts the device number together from its two bytes, so 0x100 is reported as 256.
        EXPECT_EQ(r.status, 0) << "device " << int(c.present[0] | c.present[1] << 8);
        EXPECT_EQ(r.file, c.written) << "device " << int(c.present[0] | c.present[1] << 8);
    }
}

TEST_F(SetupProgram, AClosedInputEndsTheMenuWithoutWritingAnything) {
    SetupRun none = runSetup("");
    EXPECT_EQ(none.status, 1);
    EXPECT_FALSE(none.hasFile);
    // The input ends at the IRQ question: two good answers must not leave a partly filled file.
    SetupRun halfway = runSetup("", "3\n240\n");
    EXPECT_EQ(halfway.status, 1);
    EXPECT_FALSE(halfway.hasFile);
}

TEST_F(SetupProgram, EscCancelsTheMenuWithoutWritingAndNothingRawIsPrintedBack) {
    std::vector<std::uint8_t> old = cfg(1, 0x240, 11, 1);
    struct Case {
        const char* what;
        const char* input;
    } cases[] = {
        {"Esc at the device", "\x1b\n"},
        {"an arrow key at the device", "\x1b[A\n"},
        {"Esc at the port", "5\n\x1b\n"},
        {"Esc at the DMA, the last question", "5\n220\n5\n\x1b\n"},
    };
    for (const Case& c : cases) {
        SetupRun r = runSetup("", c.input, old);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.file, old) << c.what;
        EXPECT_EQ(r.err, "snorkelvisan-setup: cancelled; MSE.CFG is left as it was\n") << c.what;
        // A raw escape byte sent back could steer the terminal.
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.what;
    }
    // A wrong answer is shown back with its control bytes made harmless.
    SetupRun bell = runSetup("", "\x07x\n0\n");
    // The menu carries on after the wrong answer and takes the 0 that follows.
    EXPECT_EQ(bell.status, 0);
    EXPECT_NE(bell.out.find("\"?x\" is not on the list"), std::string::npos) << bell.out;
    EXPECT_EQ(bell.out.find('\x07'), std::string::npos);
    // Once a sound card is chosen, the menu says what its settings are for here.
    SetupRun gus = runSetup("", "1\n\n\n\n");
    EXPECT_NE(gus.out.find("Port, IRQ and DMA only fill in what MSE.CFG holds"), std::string::npos) << gus.out;
}

TEST_F(SetupProgram, HelpVersionAndUsageErrorsFollowTheConventions) {
    SetupRun help = runSetup("--help");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 matches only at the very start, which makes this a prefix check.
    EXPECT_EQ(help.out.rfind("Usage: snorkelvisan-setup", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status: 0 written, 1 not written"), std::string::npos);
    SetupRun version = runSetup("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string("snorkelvisan-setup ") + cli::version() + "\n", 0), 0u) << version.out;
    SetupRun wrong = runSetup("--device awe32");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(
        wrong.err,
        "snorkelvisan-setup: \"awe32\" is not a sound device\nTry 'snorkelvisan-setup --help' for more information.\n");
    EXPECT_FALSE(wrong.hasFile);
}

}  // namespace
