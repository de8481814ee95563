// SPDX-License-Identifier: MIT
// The real engine over libopenmpt on the virtual clock: modules made elsewhere and by us, level
// meters, song positions, result codes, the devices' output formats and the stand-in song.
#include <filesystem>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine_fixture.h"
#include "gdm_builder.h"
#include "platform/engine.h"
#include "platform/openmpt/gdm_song.h"
#include "platform/openmpt/engine_virtual.h"
#include "platform/services.h"
#include "platform/virtual/virtual_machine.h"
#include "support/isolated_run.h"

namespace {

// Plays modules through the engine on the virtual clock and checks what a polling caller would
// see. virtualRun is handed a function without arguments, so a test passes its input in the
// globals below, runs an entry function through runAndTrace, and then reads the results from
// started, seen or heard and from the returned trace. These globals outlive a test: runAndTrace
// clears only seen and lastAnswer. A test that changes driverName therefore puts it back, and one
// that needs a module names it first.
struct Seen {
    double ms;
    int value;
};

StartResult started;
std::vector<Seen> seen;
std::string driverName = "SB16.MSE";
std::string moduleName = "song.gdm";
int lastAnswer = 0;
std::uint8_t beatChannel = 4;

double nowMs() { return double(virtualNowNs()) / 1e6; }

VirtualConfig quietConfig() {
    VirtualConfig c;
    // 400 virtual seconds lie above the longest loop here, the 300 s of followPositions, so that
    // loop reaches its own end first.
    c.timeLimitNs = 400LL * 1000000000;
    return c;
}

std::vector<std::string> runAndTrace(int (*entry)()) {
    seen.clear();
    // A value left from an earlier run would hide the first rise: after a leftover 64, a first
    // note of 40 would not be recorded.
    lastAnswer = 0;
    virtualRun(entry, quietConfig());
    return virtualTrace();
}

// Records every change of the song position until it has wrapped to 0 (or 300 s passed).
int followPositions() {
    started = startSong(driverName.c_str(), moduleName.c_str());
    // -1 is no position, so the first poll is recorded whatever it answers.
    int last = -1;
    bool wrapped = false;
    while (!wrapped && virtualNowNs() < 300LL * 1000000000) {
        int p = engineSongPosition(255);
        if (p != last) {
            // Asking for last > 0 keeps the opening step from -1 to 0 from counting as a wrap; a
            // step such as 11 to 0 does count.
            wrapped = last > 0 && p == 0;
            seen.push_back({nowMs(), p});
            last = p;
        }
        delayMs(20);
    }
    stopSong();
    return 0;
}

// One poll of `beatChannel` as the counting sequence makes it (read, then lower by one), recording
// every answer that rose above the one before.
void see(std::uint8_t answer) {
    // Lowering the meter gives equal or smaller answers, so only a new note shows up here. A note
    // no louder than what is left on the meter is missed, so the meter must have been counted down
    // far enough before it.
    if (answer > lastAnswer) seen.push_back({nowMs(), answer});
    lastAnswer = answer;
}
void pollLikeTheCountingSequence() {
    std::uint8_t q = engineChannelLevel(beatChannel, 255);
    see(q);
    // At q = 0 the subtraction gives 255, which reads the meter instead of setting it, so a silent
    // meter stays at 0.
    see(engineChannelLevel(beatChannel, std::uint8_t(q - 1)));
}

// Waits for notes as the counting sequence does and records each rise, for `followMs`.
double followMs = 4000;
// The loop also runs when startSong was refused, so the result code tests can use it with modules
// that never play. The default 4000 ms takes in the last note of volumeSong, at 3420 ms.
int followBeats() {
    started = startSong(driverName.c_str(), moduleName.c_str());
    while (nowMs() < followMs) pollLikeTheCountingSequence();
    stopSong();
    return 0;
}

TEST_F(EngineTest, DrivinHasSixChannelsButNoCueSoTheStandInSongPacesTheRun) {
    SKIP_WITHOUT_DRIVIN();
    moduleName = kDrivin;
    std::vector<std::string> trace = runAndTrace(followPositions);
    EXPECT_EQ(started.driver, 0);
    EXPECT_EQ(started.load, 0);
    EXPECT_EQ(started.channels, 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(started.header), 3), "GDM");
    EXPECT_FALSE(eventsStartingWith(trace, "engine openDriver SB16.MSE 0 45 4096 544 5 1 -> 0").empty());
    EXPECT_FALSE(eventsStartingWith(trace, "engine beginMixing 6 0").empty());
    // Its channel-4 notes are all silent, so a beat wait would never end: the stand-in song's
    // positions (an order every 5 s, twelve of them) stand for the song's own four.
    EXPECT_FALSE(eventsStartingWith(trace, "engine noCue").empty());
    std::vector<int> positions;
    for (const Seen& s : seen) positions.push_back(s.value);
    // Twelve positions of 5 s and the wrap make thirteen records; the wrap is recorded before the
    // loop ends.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
    // Polls are 20 ms apart, so a change can be noticed that much late; 25 ms allows for it.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(seen[i].ms - seen[i - 1].ms, 5000, 25) << i;
    // While the stand-in paces, none of the song's own notes reaches a meter.
    for (const std::string& line : eventsStartingWith(trace, "note "))
        EXPECT_EQ(eventOf(line).rfind("note 4 ", 0), 0u) << line;
}

TEST_F(EngineTest, OurReaderFindsDrivinsNotesOnSixChannelsAndOnlySilentOnesOnTheBeatChannel) {
    SKIP_WITHOUT_DRIVIN();
    std::FILE* f = std::fopen(kDrivin, "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> bytes;
    // c is an int so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(std::uint8_t(c));
    std::fclose(f);
    ASSERT_TRUE(hasGdmMagic(bytes.data(), bytes.size()));
    GdmSong song = parseGdmSong(bytes.data(), bytes.size());
    // This must stop the test on failure, since the next check steps four entries into the orders.
    ASSERT_GE(song.orders.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(song.orders.begin(), song.orders.begin() + 4),
              (std::vector<std::uint8_t>{0, 1, 2, 3}));
    std::vector<int> channelsWithNotes;
    int beatNotes = 0;
    for (std::size_t p = 0; p < song.patterns.size(); ++p) {
        for (const auto& row : song.patterns[p])
            for (const GdmNoteStart& n : row) {
                EXPECT_LT(n.channel, 6);
                if (std::find(channelsWithNotes.begin(), channelsWithNotes.end(), n.channel) == channelsWithNotes.end())
                    channelsWithNotes.push_back(n.channel);
                if (n.channel == 4) {
                    ++beatNotes;
                    EXPECT_EQ(n.volume, 0) << "pattern " << p;
                }
            }
        EXPECT_FALSE(patternCanReach(song, p, 4, 4)) << "pattern " << p;
    }
    EXPECT_EQ(channelsWithNotes.size(), 6u);
    EXPECT_GT(beatNotes, 0);
    bool channel5Cues = false;
    // One pattern that answers true for channel 5 is enough. It shows that the false answers for
    // channel 4 above come from that channel's notes and not from a query that never says yes.
    for (std::size_t p = 0; p < song.patterns.size(); ++p)
        channel5Cues = channel5Cues || patternCanReach(song, p, 5, 4);
    EXPECT_TRUE(channel5Cues);
}

// Rows last 6 ticks of 20 ms at speed 6, tempo 125.
constexpr double kRowMs = 120;

// Each row tries one rule for the meter's volume. The fields of a note are row, channel, note,
// sample and effects; a sample volume of 255 makes buildGdm leave out the default volume flag. The
// second pattern is empty, so no note follows row 28.
BuiltSong volumeSong() {
    BuiltSong song;
    song.sampleVolumes = {40, 255};
    song.patterns = {{
                         {0, 4, kNoteC4, 1, {}},               // the sample's 40
                         {4, 4, kNoteC4, 1, {{0x0C, 20}}},     // set volume 20
                         {8, 4, kNoteC4 | 0x80, 1, {}},        // no restart: no note
                         {12, 4, kNoteC4, 0, {{0x03, 0x20}}},  // slides to it: no note
                         {16, 4, kNoteC4, 0, {}},              // keeps sample 1: 40
                         {20, 2, kNoteC4, 2, {}},              // no default volume: 64
                         {24, 4, kNoteC4, 2, {{0x0C, 99}}},    // volume past 64: 64
                         {28, 4, kNoteC4, 1, {{0x0E, 0xD3}}},  // three ticks late
                     },
                     {}};
    song.orders = {0, 1};
    return song;
}

TEST_F(EngineTest, AMeterTakesTheRowsVolumeElseTheSamplesDefaultWhenTheNoteIsHeard) {
    write("song.gdm", buildGdm(volumeSong()));
    moduleName = "song.gdm";
    std::vector<std::string> trace = runAndTrace(followBeats);
    ASSERT_EQ(started.load, 0);
    struct Expected {
        double ms;
        int volume;
    };
    // Rows 8 and 12 must add nothing, and row 20 is absent because followBeats polls channel 4
    // only. The last entry is 28 * 120 + 3 * 20 = 3420 ms. Row 4 counts as a rise only because the
    // polls have brought the 40 of row 0 below 20 within 480 ms.
    const Expected expected[] = {{0, 40},
                                 {4 * kRowMs, 20},
                                 {16 * kRowMs, 40},
                                 {24 * kRowMs, 64},
                                 {28 * kRowMs + 60, 40}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].ms, expected[i].ms, 1.0) << i;
        EXPECT_EQ(seen[i].value, expected[i].volume) << i;
    }
    // The note on channel 2 is looked up in the trace, as no poll reads that meter.
    std::vector<std::string> other = eventsStartingWith(trace, "note 2 ");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(eventOf(other[0]), "note 2 64");
    EXPECT_NEAR(timeOf(other[0]), 20 * kRowMs, 1.0);
}

int setThenRead() {
    started = startSong(driverName.c_str(), moduleName.c_str());
    // 10 ms puts the calls after the note of row 0 and well before the next one at 480 ms, so no
    // note overwrites the 200.
    delayMs(10);
    seen.push_back({nowMs(), engineChannelLevel(4, 200)});
    seen.push_back({nowMs(), engineChannelLevel(4, 255)});
    seen.push_back({nowMs(), engineChannelLevel(3, 255)});
    // The pan map has 32 entries, so 40 is out of range: the set must answer 0, and the read after
    // it shows that nothing was stored.
    seen.push_back({nowMs(), engineChannelLevel(40, 7)});
    seen.push_back({nowMs(), engineChannelLevel(40, 255)});
    stopSong();
    return 0;
}

TEST_F(EngineTest, ASetReturnsTheNewMeterWhichOnlyANoteChangesAgain) {
    write("song.gdm", buildGdm(volumeSong()));
    moduleName = "song.gdm";
    runAndTrace(setThenRead);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].value, 200);
    EXPECT_EQ(seen[1].value, 200);
    EXPECT_EQ(seen[2].value, 0);  // channel 3 has no notes; nothing else moves a meter
    EXPECT_EQ(seen[3].value, 0);  // no channel 40
    EXPECT_EQ(seen[4].value, 0);
}

struct ModuleCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint16_t load;
};

std::vector<std::uint8_t> withoutSecondMagic() {
    std::vector<std::uint8_t> b = buildGdm(volumeSong());
    // This is the first letter of the second magic; the first magic at byte 0 stays whole, so the
    // refusal must come from this one.
    b[71] = 'X';
    return b;
}
std::vector<std::uint8_t> withFormat(std::uint16_t format) {
    BuiltSong s = volumeSong();
    s.originalFormat = format;
    return buildGdm(s);
}
std::vector<std::uint8_t> headerOnly() {
    std::vector<std::uint8_t> b = buildGdm(volumeSong());
    // 157 bytes is the whole header of buildGdm. Both magics are still there, but the offsets
    // point past the end, hence result 1 and not 3.
    b.resize(157);
    return b;
}

TEST_F(EngineTest, ModulesThatAreNotGdmOrCannotBePlayedGiveTheirResultCodes) {
    std::vector<std::uint8_t> text(400, 'x');
    const ModuleCase cases[] = {
        {"a text file", text, 3},
        {"an empty file", {}, 3},
        {"GDM without GMFS", withoutSecondMagic(), 3},
        {"original format 0", withFormat(0), 1},
        {"original format 12", withFormat(12), 1},
        {"the header alone", headerOnly(), 1},
        {"a good module", buildGdm(volumeSong()), 0},
    };
    moduleName = "song.gdm";
    for (const ModuleCase& c : cases) {
        write("song.gdm", c.bytes);
        runAndTrace(followBeats);
        EXPECT_EQ(started.load, c.load) << c.what;
        // The header must be handed over even when the module is refused. The smaller size keeps
        // the loop inside short files, and the empty file compares nothing.
        for (std::size_t i = 0; i < std::min<std::size_t>(158, c.bytes.size()); ++i)
            ASSERT_EQ(started.header[i], c.bytes[i]) << c.what << " header byte " << i;
    }
}

int openOnly() {
    // These differ from the values in startSong; 0x240 appears in the trace as decimal 576.
    std::uint16_t port = 0x240;
    std::uint8_t irq = 11, dma = 1;
    started.driver = engineOpenDriver(driverName.c_str(), 0, 45, 4096, &port, &irq, &dma);
    engineCloseDriver();
    return 0;
}

TEST_F(EngineTest, DriverFilesThatAreMissingOrNotOursGiveResult10) {
    std::vector<std::uint8_t> good = driverFileBytes("Sound Blaster 16", {44100, 16, 2});
    std::vector<std::uint8_t> wrongId = good, shortFile = good, badBits = good, badRate = good, badVersion = good;
    wrongId[0] = 's';
    shortFile.resize(55);
    badBits[54] = 12;
    // 44100 fits in 16 bits, so clearing these two bytes leaves a rate of 0.
    badRate[50] = badRate[51] = 0;
    badVersion[16] = 2;
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* bytes;  // nullptr: no file
        std::uint8_t result;
    } cases[] = {
        {"no file", nullptr, 10},      {"wrong identification", &wrongId, 10},
        {"cut short", &shortFile, 10}, {"12-bit samples", &badBits, 10},
        {"rate 0", &badRate, 10},      {"another layout version", &badVersion, 10},
        {"a good driver", &good, 0},
    };
    driverName = "TEST.MSE";
    for (const Case& c : cases) {
        // Removes the file of the case before, without which "no file" would only hold while it is
        // the first case.
        unlink((dir + "/TEST.MSE").c_str());
        if (c.bytes) write("TEST.MSE", *c.bytes);
        std::vector<std::string> trace = runAndTrace(openOnly);
        EXPECT_EQ(started.driver, c.result) << c.what;
        EXPECT_EQ(
            eventsStartingWith(trace, "engine openDriver TEST.MSE 0 45 4096 576 11 1 -> " + std::to_string(c.result))
                .size(),
            1u)
            << c.what;
    }
    // Later tests in the same process open whatever this global names.
    driverName = "SB16.MSE";
}

// A folder opens on Linux and then cannot be read (on Windows, as on DOS, it does not open: 10).
TEST_F(EngineTest, DriverFileThatIsAFolderGivesResult11) {
    std::filesystem::create_directory(dir + "/DIR.MSE");
    driverName = "DIR.MSE";
    runAndTrace(openOnly);
    EXPECT_EQ(started.driver, 11) << "a folder where the driver should be cannot be read";
    driverName = "SB16.MSE";
}

struct Heard {
    std::uint32_t rate = 0;
    std::int64_t frames = 0;
    std::int64_t startNs = -1;
    bool contiguous = true;
    bool leftDiffersFromRight = false;
    bool lowByteUsed = false;
    bool sound = false;
    std::int64_t expectNs = 0;
};
Heard heard;

void listen(void*, const EngineAudioBlock& block) {
    // A negative startNs means that no block has come yet; the first block sets the point from
    // which the others are reckoned.
    if (heard.startNs < 0) heard.startNs = heard.expectNs = block.startNs;
    // One nanosecond of slack covers the rounding in expectNs.
    heard.contiguous = heard.contiguous && std::llabs(block.startNs - heard.expectNs) <= 1;
    heard.rate = block.rate;
    for (std::size_t i = 0; i < block.frames; ++i) {
        std::int16_t l = block.samples[2 * i], r = block.samples[2 * i + 1];
        heard.leftDiffersFromRight = heard.leftDiffersFromRight || l != r;
        // An 8-bit device must leave the low byte of each 16-bit sample at zero, so one set bit is
        // enough to show 16-bit output.
        heard.lowByteUsed = heard.lowByteUsed || (l & 0xFF) || (r & 0xFF);
        heard.sound = heard.sound || l || r;
    }
    heard.frames += std::int64_t(block.frames);
    // Reckoned from the total frame count, so rounding does not add up from block to block: one
    // frame at 44100 Hz is 22675 ns, cut from 22675.7.
    heard.expectNs = heard.startNs + heard.frames * 1000000000 / block.rate;
}

int playTwoSeconds() {
    started = startSong(driverName.c_str(), moduleName.c_str());
    delayMs(2000);
    engineVirtualRenderUpTo(virtualNowNs());
    stopSong();
    return 0;
}

TEST_F(EngineTest, EachDeviceIsHeardInItsOwnFormat) {
    SKIP_WITHOUT_DRIVIN();
    moduleName = kDrivin;
    engineVirtualSetAudioSink(listen, nullptr);
    for (const DriverCase& d : kDrivers) {
        // listen adds to what is there, so each device needs a fresh record.
        heard = Heard{};
        driverName = d.file;
        runAndTrace(playTwoSeconds);
        EXPECT_EQ(heard.rate, d.format.rate) << d.file;
        // Two seconds, and the 5 ms in which the song fades out as it is halted.
        EXPECT_NEAR(double(heard.frames), 2.005 * d.format.rate, 64) << d.file;
        EXPECT_EQ(heard.startNs, 0) << d.file;
        EXPECT_TRUE(heard.contiguous) << d.file;
        EXPECT_TRUE(heard.sound) << d.file;
        // Compared both ways: a mono device must give equal sides in every frame, a stereo one
        // must differ at least once.
        EXPECT_EQ(heard.leftDiffersFromRight, d.format.channels == 2) << d.file;
        EXPECT_EQ(heard.lowByteUsed, d.format.bits == 16) << d.file;
    }
    // The sink would otherwise go on receiving the audio of later tests.
    engineVirtualSetAudioSink(nullptr, nullptr);
    driverName = "SB16.MSE";
}

// With no song playing the polls follow the stand-in song.
int standIn() {
    int last = -1;
    while (nowMs() < 130000) {
        int p = engineSongPosition(255);
        // Adding 1000 keeps positions apart from beats in the shared list, since a meter answer is
        // one byte and stays below 256.
        if (p != last) seen.push_back({nowMs(), 1000 + p});
        last = p;
        pollLikeTheCountingSequence();
    }
    stopSong();
    return 0;
}

TEST_F(EngineTest, WithoutASongTheStandInBeatsEveryHalfSecondAndItsPositionWrapsAfterAMinute) {
    std::vector<std::string> trace = runAndTrace(standIn);
    std::vector<double> beats;
    std::vector<std::pair<double, int>> positions;
    for (const Seen& s : seen) {
        if (s.value >= 1000) positions.push_back({s.ms, s.value - 1000});
        else {
            EXPECT_EQ(s.value, 64);
            beats.push_back(s.ms);
        }
    }
    ASSERT_GE(beats.size(), 250u);
    for (std::size_t i = 0; i < beats.size(); ++i) EXPECT_NEAR(beats[i], 500.0 * double(i), 0.01) << i;
    // 130 s at 5 s each give positions at 0 to 125 s, which takes in the wraps at 60 s and 120 s.
    ASSERT_EQ(positions.size(), 26u);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(positions[i].second, int(i % 12)) << i;
        EXPECT_NEAR(positions[i].first, 5000.0 * double(i), 0.01) << i;
    }
    // Equal counts show that the polls missed no note: the meter had dropped below 64 before each
    // new beat.
    EXPECT_EQ(eventsStartingWith(trace, "note 4 64").size(), beats.size());
}

}  // namespace
