// SPDX-License-Identifier: MIT
// Data folders with stand-ins, damaged files and whole runs for the bad-input tests.
#include "hardening_data.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "demo/demo.h"
#include "platform/openmpt/driver_file.h"
#include "sample_files.h"

namespace {

const std::vector<std::string> kPictures = {
    "a.sci",   "EN.sci",   "tva.sci", "tre.sci", "indianer.sci", "fyra.sci",     "fem.sci",   "6.sci",
    "sju.sci", "atta.sci", "nio.sci", "tio.sci", "sma.sci",      "indiabak.sci", "nalle.sci", "inrbild.sci"};
const std::vector<std::string> kSprites = {"indi1.spr", "indi2.spr",   "d_indi1.spr", "cp1.spr",    "cp2.spr",
                                           "cp3.spr",   "d_indi2.spr", "d_indi3.spr", "d_indi4.spr"};
struct Driver {
    const char* file;
    DeviceFormat format;
};
const Driver kDrivers[6] = {{"GUS.MSE", {44100, 16, 2}},  {"SB1X.MSE", {22050, 8, 1}},  {"SB2X.MSE", {44100, 8, 1}},
                            {"SBPRO.MSE", {22050, 8, 2}}, {"SB16.MSE", {44100, 16, 2}}, {"PAS.MSE", {44100, 16, 2}}};

bool realFileExists(const std::string& name) {
    struct stat s;
    return stat((std::string(SNV_TEST_DATA_DIR) + "/" + name).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

std::vector<std::uint8_t> standIn(const std::string& name) {
    for (std::size_t i = 0; i < kPictures.size(); ++i)
        if (kPictures[i] == name) return samplePicture(unsigned(i + 1));
    for (std::size_t i = 0; i < kSprites.size(); ++i)
        if (kSprites[i] == name) return sampleSprite(std::uint8_t(12 + i), std::uint8_t(10 + i), 8);
    for (const Driver& d : kDrivers)
        if (name == d.file) return driverFileBytes(d.file, d.format);
    if (name == "font.sci") return sampleFontPicture();
    if (name == "MSE.CFG") return sampleSoundConfig(5);
    if (name == "vup-indi.gdm") return sampleModule(8, 10);
    // A name that no table or test above knows gives no bytes, so its file would be written empty.
    return {};
}

}  // namespace

const std::vector<std::string>& dataFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = kPictures;
        all.insert(all.end(), kSprites.begin(), kSprites.end());
        for (const Driver& d : kDrivers) all.push_back(d.file);
        all.insert(all.end(), {"font.sci", "MSE.CFG", "vup-indi.gdm"});
        return all;
    }();
    return names;
}

std::string hardeningDataDir(const std::vector<std::string>& without) {
    std::string dir = makeDataDir(SNV_TEST_DATA_DIR, without);
    for (const std::string& name : dataFileNames()) {
        bool skip = false;
        for (const std::string& w : without) skip = skip || w == name;
        if (!skip && !realFileExists(name)) writeBytes(dir + "/" + name, standIn(name));
    }
    return dir;
}

std::vector<std::uint8_t> dataFileBytes(const std::string& name) {
    if (!realFileExists(name)) return standIn(name);
    std::ifstream in(std::string(SNV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* damageName(Damage damage) {
    switch (damage) {
        case Damage::missing: return "missing";
        case Damage::empty: return "empty";
        case Damage::shortened: return "short";
        case Damage::oversized: return "oversized";
        case Damage::random: return "random";
        case Damage::fifo: return "fifo";
    }
    return "?";
}

std::vector<std::uint8_t> damaged(const std::vector<std::uint8_t>& good, Damage damage, std::size_t shortLength) {
    switch (damage) {
        // These two have no contents of their own; the caller has to leave the file out or make
        // the FIFO.
        case Damage::missing:
        case Damage::fifo:
        case Damage::empty: return {};
        case Damage::shortened:
            // The smaller length keeps the end iterator inside the data: asking for 100 bytes of a
            // 40-byte file returns all 40.
            return std::vector<std::uint8_t>(good.begin(), good.begin() + long(std::min(shortLength, good.size())));
        case Damage::oversized: {
            std::vector<std::uint8_t> out = good;
            // The good contents stay in front, followed by 1048576 extra bytes.
            out.insert(out.end(), 1u << 20, 0xA5);
            return out;
        }
        case Damage::random: {
            std::vector<std::uint8_t> out(good.size());
            // The fixed start value gives the same bytes on each run, so a failure can be
            // repeated. Bits 16 to 23 are used because the low bits of such a generator repeat
            // after short cycles.
            std::uint32_t state = 12345;
            for (std::uint8_t& b : out) {
                state = state * 1103515245u + 12345u;
                b = std::uint8_t(state >> 16);
            }
            return out;
        }
    }
    return {};
}

// Milliseconds become nanoseconds, so 1.5 gives 1500000; the key is the space bar with its scan
// code 0x39.
VirtualKey keyAt(double ms) { return VirtualKey{std::int64_t(ms * 1e6), ' ', 0x39}; }

RunResult runDemoIn(const std::string& dir, std::vector<VirtualKey> keys) {
    VirtualConfig config;
    config.keys = std::move(keys);
    return runIsolated(demoMain, config, dir);
}

std::vector<std::string> consoleTexts(const RunResult& run) {
    std::vector<std::string> out;
    for (const std::string& line : eventsStartingWith(run.trace, "console \"")) {
        std::string e = eventOf(line);
        // The opening `console "` is 9 characters and the closing quote one more: an event of 13
        // characters holds a text of 3.
        out.push_back(e.substr(9, e.size() - 10));
    }
    return out;
}

bool printed(const RunResult& run, const std::string& part) {
    // Each text is searched by itself, so a part split over two console events is not found.
    for (const std::string& text : consoleTexts(run))
        if (text.find(part) != std::string::npos) return true;
    return false;
}

int findLine(const RunResult& run, const std::string& prefix, int from) {
    // A negative `from` becomes a huge index, so passing on a failed result of -1 gives -1 again;
    // passing that result plus 1 would search from the start.
    for (std::size_t i = std::size_t(from); i < run.trace.size(); ++i)
        if (eventOf(run.trace[i]).rfind(prefix, 0) == 0) return int(i);
    return -1;
}
