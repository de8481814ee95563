// SPDX-License-Identifier: MIT
// The drawing tests' helpers.
#include "support/draw_support.h"

#include <cstring>

#include "display/display.h"
#include "gfx/font_text.h"
#include "platform/common/vga_state.h"
#include "support/isolated_run.h"

namespace {

// Runs a drawing test's body on the virtual machine and supplies known bytes to compare against: a
// font fixture, a screen pattern and a guard past the screen. runBody takes no arguments, so
// onMachine parks the body's address here for the length of the run.
const std::function<void()>* currentBody = nullptr;

int runBody() {
    (*currentBody)();
    return 0;
}

constexpr std::uint8_t kGuard = 0xA5;

}  // namespace

int onMachine(const std::function<void()>& body, const VirtualConfig& config) {
    currentBody = &body;
    int status = virtualRun(runBody, config);
    currentBody = nullptr;
    return status;
}

void writeFontFixture(const std::string& path, int pixelBytes) {
    std::vector<std::uint8_t> bytes(10, 0xCC);
    bytes.insert(bytes.end(), 768, 0xDD);
    // k counts picture bytes only, after the 778 bytes of header and palette: k = 321 is column 1,
    // row 1, so its byte is 5 + 67 = 72.
    for (int k = 0; k < pixelBytes; ++k)
        bytes.push_back(k < kFontAtlasBytes ? fixtureAtlasByte(k % 320, k / 320) : std::uint8_t(0xEE));
    writeBytes(path, bytes);
}

void resetFontState() {
    std::memset(scrollFont, 0, sizeof scrollFont);
    std::memset(textFont, 0, sizeof textFont);
    scrollFontLoaded = false;
    textFontLoaded = false;
    scrollCharIndex = 0;
    scrollColumn = 0;
}

void setScreenGuard() { std::memset(vga.memory + kScreenBytes, kGuard, sizeof vga.memory - kScreenBytes); }

bool screenGuardIntact() {
    for (std::size_t i = kScreenBytes; i < sizeof vga.memory; ++i)
        if (vga.memory[i] != kGuard) return false;
    return true;
}

std::vector<std::uint8_t> screenBytes() { return {screen()->pixels, screen()->pixels + kScreenBytes}; }

void fillScreenPattern() {
    // Modulo 256, one step right within a row adds 7 and one step down adds 7 * 320 + 3 = 2243,
    // which leaves 195.
    for (int i = 0; i < kScreenBytes; ++i) screen()->pixels[i] = std::uint8_t(i * 7 + i / 320 * 3 + 1);
}

std::vector<std::pair<int, int>> changedPoints(const std::vector<std::uint8_t>& before) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < kScreenBytes; ++i)
        if (screen()->pixels[i] != before[std::size_t(i)]) out.emplace_back(i % 320, i / 320);
    return out;
}

// A source folder that cannot be listed gives makeDataDir nothing to link.
std::string emptyDir() { return makeDataDir("/nonexistent"); }
