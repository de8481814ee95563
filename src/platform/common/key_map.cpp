// SPDX-License-Identifier: MIT
// The physical-key table from USB HID keyboard usages to BIOS key words, and text to CP437.
#include "key_map.h"

#include <array>

#include "cp437.h"

namespace {

struct KeyEntry {
    std::uint32_t usage;
    BiosKey key;
};

// USB HID keyboard usages (SDL scancodes have the same values).
constexpr std::uint32_t kUsageA = 0x04, kUsageZ = 0x1D;
constexpr std::uint32_t kUsageEnter = 0x28, kUsageKeypadEnter = 0x58, kUsageF11 = 0x44;
constexpr std::uint32_t kUsageKeypad1 = 0x59, kUsageKeypadDot = 0x63;

// Keys that give the same BIOS word whatever the modifiers.
const KeyEntry kPressKeys[] = {
    // Control characters with their own keys: ASCII code and the key's scan code.
    {0x28, {13, 0x1C}},  // Enter
    {0x29, {27, 0x01}},  // Escape
    {0x2A, {8, 0x0E}},   // Backspace
    {0x2B, {9, 0x0F}},   // Tab
    {0x58, {13, 0x1C}},  // keypad Enter
    // Function keys F1..F10 (usages 3Ah..43h): extended, scan codes 3Bh..44h. F11 toggles
    // full screen; F12 (45h) has the extended keyboard's scan code 86h.
    {0x3A, {0, 0x3B}},
    {0x3B, {0, 0x3C}},
    {0x3C, {0, 0x3D}},
    {0x3D, {0, 0x3E}},
    {0x3E, {0, 0x3F}},
    {0x3F, {0, 0x40}},
    {0x40, {0, 0x41}},
    {0x41, {0, 0x42}},
    {0x42, {0, 0x43}},
    {0x43, {0, 0x44}},
    {0x45, {0, 0x86}},
    // The editing and cursor block (usages 49h..52h): extended, the PC scan codes.
    {0x49, {0, 0x52}},  // Insert
    {0x4A, {0, 0x47}},  // Home
    {0x4B, {0, 0x49}},  // Page Up
    {0x4C, {0, 0x53}},  // Delete
    {0x4D, {0, 0x4F}},  // End
    {0x4E, {0, 0x51}},  // Page Down
    {0x4F, {0, 0x4D}},  // Right
    {0x50, {0, 0x4B}},  // Left
    {0x51, {0, 0x50}},  // Down
    {0x52, {0, 0x48}},  // Up
};

// The keypad with Num Lock off (usages 59h..63h: 1..9, 0, the dot) acts as the cursor block;
// with Num Lock on its digits arrive as text. Keypad 5 gives nothing, as on the PC.
const BiosKey kKeypadKeys[] = {
    {0, 0x4F}, {0, 0x50}, {0, 0x51},  // 1 End, 2 Down, 3 Page Down
    {0, 0x4B}, {0, 0x00}, {0, 0x4D},  // 4 Left, 5 (nothing), 6 Right
    {0, 0x47}, {0, 0x48}, {0, 0x49},  // 7 Home, 8 Up, 9 Page Up
    {0, 0x52}, {0, 0x53},             // 0 Insert, dot Delete
};

// The PC scan codes of the letter keys a..z, for Ctrl+letter.
const std::uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

bool isModifierKey(std::uint32_t usage) {
    // 39h Caps Lock, 47h Scroll Lock, 53h Num Lock, E0h..E7h Ctrl, Shift, Alt and GUI.
    return usage == 0x39 || usage == 0x47 || usage == 0x53 || (usage >= 0xE0 && usage <= 0xE7);
}

bool isFullScreenToggle(std::uint32_t usage, KeyModifiers modifiers) {
    if (usage == kUsageF11) return true;
    return modifiers.alt && (usage == kUsageEnter || usage == kUsageKeypadEnter);
}

bool biosKeyForPress(std::uint32_t usage, char32_t layoutCharacter, KeyModifiers modifiers, BiosKey* key) {
    if (isModifierKey(usage) || isFullScreenToggle(usage, modifiers)) return false;
    for (const KeyEntry& e : kPressKeys) {
        if (e.usage == usage) {
            *key = e.key;
            return true;
        }
    }
    if (usage >= kUsageKeypad1 && usage <= kUsageKeypadDot && !modifiers.numLock) {
        BiosKey k = kKeypadKeys[usage - kUsageKeypad1];
        if (k.scanCode == 0) return false;
        *key = k;
        return true;
    }
    // Ctrl+letter gives the control code 1..26 (the layout decides which key is which letter).
    if (modifiers.ctrl && !modifiers.alt) {
        char32_t letter = layoutCharacter;
        if (letter == 0 && usage >= kUsageA && usage <= kUsageZ) letter = U'a' + (usage - kUsageA);
        if (letter >= U'a' && letter <= U'z') {
            *key = BiosKey{std::uint8_t(letter - U'a' + 1), kLetterScanCodes[letter - U'a']};
            return true;
        }
    }
    return false;
}

std::uint8_t unicodeToCp437(char32_t character) {
    static const std::array<char32_t, 256> shown = [] {
        std::array<char32_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = cp437ToUnicode(std::uint8_t(b));
        return t;
    }();
    if (character == 0) return 0;
    for (int b = 1; b < 256; ++b)
        if (shown[b] == character) return std::uint8_t(b);
    return 0;
}

bool biosKeyForText(char32_t character, BiosKey* key) {
    // Below space and DEL are control characters; key presses give those.
    if (character < 0x20 || character == 0x7F) return false;
    std::uint8_t b = unicodeToCp437(character);
    if (b == 0) return false;
    *key = BiosKey{b, 0};
    return true;
}
