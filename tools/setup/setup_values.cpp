// SPDX-License-Identifier: MIT
// The checks of the set-up program's values.
#include "setup_values.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "sound_devices.h"

namespace {

// Turns typed text into checked 16-bit settings and a port back into text. Each parser writes its
// result only on success and otherwise sets an error that quotes the text as typed, so callers can
// keep a default in the same variable.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool parseNumber(const std::string& text, int base, long& value) {
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        // Hex letters continue from 10, so 'f' gives 15; in base 10 they are refused.
        int digit = std::isdigit(static_cast<unsigned char>(c))                    ? c - '0'
                    : (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) ? std::tolower(c) - 'a' + 10
                                                                                   : -1;
        if (digit < 0) return false;
        value = value * base + digit;
    }
    return true;
}

bool parseFromList(const std::string& text, const char* what, const std::initializer_list<int>& allowed,
                   std::uint16_t& out, std::string& error) {
    long value;
    // The length limit of 8 keeps a decimal value at 99999999 or less, so the cast to int loses
    // nothing.
    if (!parseNumber(text, 10, value) || std::find(allowed.begin(), allowed.end(), int(value)) == allowed.end()) {
        std::string list;
        for (int a : allowed) list += (list.empty() ? "" : ", ") + std::to_string(a);
        error = "\"" + text + "\" is not a " + what + "; use one of " + list;
        return false;
    }
    out = std::uint16_t(value);
    return true;
}

}  // namespace

int parseDevice(const std::string& text) {
    std::string t = lower(text);
    if (t == "none" || t == "0") return 0;
    // Both the key and the menu number lead to i + 1, the number stored in the file.
    for (int i = 0; i < 6; ++i)
        if (t == kSoundDevices[i].key || t == std::to_string(i + 1)) return i + 1;
    return -1;
}

bool parsePort(const std::string& text, std::uint16_t& port, std::string& error) {
    std::string t = lower(text);
    // "0x220", "220h" and "220" all give 544. Only one mark is removed, so "0x220h" fails on its
    // 'h'.
    if (t.size() > 2 && t.compare(0, 2, "0x") == 0) t = t.substr(2);
    else if (!t.empty() && t.back() == 'h') t.pop_back();
    long value;
    if (!parseNumber(t, 16, value) || value < 0x200 || value > 0x3F0) {
        error = "\"" + text + "\" is not a base port; give it in hex from 200 to 3F0, for example 220";
        return false;
    }
    port = std::uint16_t(value);
    return true;
}

bool parseIrq(const std::string& text, std::uint16_t& irq, std::string& error) {
    return parseFromList(text, "usable IRQ", {2, 3, 5, 7, 9, 10, 11, 12, 15}, irq, error);
}

bool parseDma(const std::string& text, std::uint16_t& dma, std::string& error) {
    return parseFromList(text, "usable DMA channel", {0, 1, 3, 5, 6, 7}, dma, error);
}

std::string portText(std::uint16_t port) {
    char text[8];
    // The longest result, "FFFFh", takes 6 of the 8 bytes with its terminator.
    std::snprintf(text, sizeof text, "%Xh", unsigned(port));
    return text;
}
