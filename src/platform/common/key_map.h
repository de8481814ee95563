// SPDX-License-Identifier: MIT
// The keyboard as the BIOS reports it: physical keys and typed text to BIOS key codes. No SDL
// here: physical keys are USB HID keyboard usages (page 07h), which is what SDL's scancodes are.
// Pure functions, any thread.
#pragma once
#include <cstdint>

// A BIOS key word: character 0 marks an extended key, whose scan code the program reads next.
struct BiosKey {
    std::uint8_t character;
    std::uint8_t scanCode;
};

struct KeyModifiers {
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
};

// The BIOS key that a key press gives, from the physical key (`usage`, a USB HID keyboard usage)
// and the lower-case character the keyboard layout puts on it (`layoutCharacter`, 0 when none).
// Returns false when the press gives nothing here: printable keys arrive as typed text instead
// (biosKeyForText), modifiers alone give nothing, and so do keys the BIOS does not know.
bool biosKeyForPress(std::uint32_t usage, char32_t layoutCharacter, KeyModifiers modifiers, BiosKey* key);

// The BIOS key for one typed Unicode character: its CP437 byte. False when CP437 has no such
// character or it is a control character (those come from key presses).
bool biosKeyForText(char32_t character, BiosKey* key);

// True for the presses that toggle full screen (Alt+Enter, F11); they give no key.
bool isFullScreenToggle(std::uint32_t usage, KeyModifiers modifiers);

// True for the keys that alone give nothing (Shift, Ctrl, Alt, GUI, the lock keys).
bool isModifierKey(std::uint32_t usage);

// The CP437 byte that shows `character`, or 0 when code page 437 has none.
std::uint8_t unicodeToCp437(char32_t character);
