// SPDX-License-Identifier: MIT
// Scripted keys from their command-line form. The named keys take their codes from the window's
// own key table (common/key_map.h), so a scripted key is exactly what the window would deliver.
#include "scripted_keys.h"

#include <cctype>
#include <cstdint>

#include "../common/key_map.h"

namespace {

constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::uint8_t kSpaceScanCode = 0x39;

struct NamedKey {
    const char* name;
    std::uint32_t usage;  // the USB HID usage of the key, looked up in the window's key table
};

const NamedKey kNamedKeys[] = {
    {"enter", 0x28}, {"esc", 0x29},  {"backspace", 0x2A}, {"tab", 0x2B},    {"up", 0x52},
    {"down", 0x51},  {"left", 0x50}, {"right", 0x4F},     {"home", 0x4A},   {"end", 0x4D},
    {"pgup", 0x4B},  {"pgdn", 0x4E}, {"insert", 0x49},    {"delete", 0x4C}, {"f1", 0x3A},
    {"f2", 0x3B},    {"f3", 0x3C},   {"f4", 0x3D},        {"f5", 0x3E},     {"f6", 0x3F},
    {"f7", 0x40},    {"f8", 0x41},   {"f9", 0x42},        {"f10", 0x43},    {"f12", 0x45},
};

// F11 toggles full screen in the window and never reaches the program there; scripted, it gives
// what the BIOS gives for it.
constexpr BiosKey kF11{0, 0x85};

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool namedKey(const std::string& text, BiosKey* key) {
    std::string name = lowered(text);
    if (name == "space") {
        *key = BiosKey{' ', kSpaceScanCode};
        return true;
    }
    if (name == "f11") {
        *key = kF11;
        return true;
    }
    if (name.size() == 6 && name.rfind("ctrl+", 0) == 0 && name[5] >= 'a' && name[5] <= 'z') {
        KeyModifiers ctrl;
        ctrl.ctrl = true;
        return biosKeyForPress(0x04 + std::uint32_t(name[5] - 'a'), char32_t(name[5]), ctrl, key);
    }
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) return biosKeyForPress(k.usage, 0, KeyModifiers{}, key);
    return false;
}

// The length of the UTF-8 character at text[0], or 0 when it is not one.
std::size_t utf8Length(const std::string& text, char32_t* character) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (text.empty()) return 0;
    std::size_t length = p[0] < 0x80             ? 1
                         : (p[0] & 0xE0) == 0xC0 ? 2
                         : (p[0] & 0xF0) == 0xE0 ? 3
                         : (p[0] & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || length > text.size()) return 0;
    char32_t c = length == 1 ? p[0] : p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = c << 6 | (p[i] & 0x3F);
    }
    *character = c;
    return length;
}

// A key as written after the colon: one printable character, or a name.
bool keyOf(const std::string& text, BiosKey* key) {
    char32_t c = 0;
    if (utf8Length(text, &c) == text.size() && text.size() > 0) return biosKeyForText(c, key);
    return namedKey(text, key);
}

// Milliseconds with up to three decimals, from 0 to `limitNs`, into *ns.
bool timeOf(const std::string& text, std::int64_t limitNs, std::int64_t* ns) {
    std::size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() || whole.size() > 10 || part.size() > 3 || (dot != std::string::npos && part.empty()))
        return false;
    std::int64_t ms = 0, micro = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        ms = ms * 10 + (c - '0');
    }
    for (std::size_t i = 0; i < 3; ++i) {
        char c = i < part.size() ? part[i] : '0';
        if (c < '0' || c > '9') return false;
        micro = micro * 10 + (c - '0');
    }
    // At most ten digits, so this cannot overflow; the limit then says what can work.
    std::int64_t total = ms * kNsPerMs + micro * 1000;
    if (total > limitNs) return false;
    *ns = total;
    return true;
}

}  // namespace

std::string scriptedKeyNames() {
    std::string names = "space, ";
    for (const NamedKey& k : kNamedKeys) {
        names += k.name;
        names += ", ";
        if (std::string(k.name) == "f10") names += "f11, ";
    }
    return names + "ctrl+a .. ctrl+z, or a printable character";
}

bool parseScriptedKeys(const std::string& list, std::vector<VirtualKey>* keys, std::string* error) {
    const std::int64_t limitNs = kVirtualTimeLimitNs;
    std::int64_t lastNs = -1;
    std::string lastTime;
    std::size_t at = 0;
    for (;;) {
        // An item ends at the next comma, except that a comma right after the colon is the key.
        std::size_t colon = list.find(':', at);
        std::size_t comma = list.find(',', at);
        if (colon != std::string::npos && colon < comma && comma == colon + 1) comma = list.find(',', comma + 1);
        std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        std::size_t split = item.find(':');
        std::string time = item.substr(0, split);
        std::int64_t ns = 0;
        if (!timeOf(time, limitNs, &ns)) {
            *error = "--keys takes milliseconds from 0 to " + std::to_string(limitNs / kNsPerMs) +
                     " (up to three decimals), each with an optional :KEY, separated by commas, such as "
                     "500,12000:esc; not \"" +
                     item + "\"";
            return false;
        }
        BiosKey key{' ', kSpaceScanCode};
        if (split != std::string::npos && !keyOf(item.substr(split + 1), &key)) {
            *error = "--keys: unknown key \"" + item.substr(split + 1) + "\"; a key is one of " + scriptedKeyNames();
            return false;
        }
        if (ns < lastNs) {
            *error = "--keys times must not go backwards (" + time + " after " + lastTime + ")";
            return false;
        }
        lastNs = ns;
        lastTime = time;
        keys->push_back(VirtualKey{ns, key.character, key.scanCode});
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}
