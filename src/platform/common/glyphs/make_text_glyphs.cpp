// SPDX-License-Identifier: MIT
// make_text_glyphs FONT.psf[.gz] OUT.cpp: turns an 8x16 PC console font into the text screen's
// table of 256 CP437 glyphs in 9x16 cells (build time only).
//
// Each CP437 code is looked up through the font's Unicode table by the character it shows
// (cp437ToUnicode), so the font's own glyph order does not matter. A code the font cannot show
// stops the build: a wrong glyph on the screen would be worse.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../cp437.h"

namespace {

struct ConsoleFont {
    int glyphCount = 0;
    int height = 0;
    int bytesPerGlyph = 0;
    std::vector<std::uint8_t> bitmaps;
    std::map<char32_t, int> glyphOf;  // Unicode character -> glyph index
};

bool readAll(const char* path, std::vector<std::uint8_t>& out) {
    gzFile f = gzopen(path, "rb");  // reads plain files as they are, too
    if (!f) return false;
    std::uint8_t chunk[8192];
    int n;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = n == 0;
    gzclose(f);
    return ok;
}

std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

// PSF version 1: 4-byte header, 256 or 512 glyphs, a table of 16-bit code points per glyph.
bool parsePsf1(const std::vector<std::uint8_t>& b, ConsoleFont& font, std::string& error) {
    font.glyphCount = (b[2] & 1) ? 512 : 256;
    font.height = font.bytesPerGlyph = b[3];
    std::size_t tableAt = 4 + std::size_t(font.glyphCount) * font.bytesPerGlyph;
    if (!(b[2] & 2) || b.size() < tableAt) {
        error = (b[2] & 2) ? "file too short" : "the font has no Unicode table";
        return false;
    }
    font.bitmaps.assign(b.begin() + 4, b.begin() + long(tableAt));
    int glyph = 0;
    bool inSequence = false;
    for (std::size_t i = tableAt; i + 1 < b.size() && glyph < font.glyphCount; i += 2) {
        char32_t u = b[i] | b[i + 1] << 8;
        if (u == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (u == 0xFFFE) {
            inSequence = true;  // combining sequences follow; they name no single character
        } else if (!inSequence) {
            font.glyphOf.emplace(u, glyph);
        }
    }
    return true;
}

// PSF version 2: 32-byte header, UTF-8 Unicode table.
bool parsePsf2(const std::vector<std::uint8_t>& b, ConsoleFont& font, std::string& error) {
    std::uint32_t headerSize = le32(&b[8]), flags = le32(&b[12]);
    font.glyphCount = int(le32(&b[16]));
    font.bytesPerGlyph = int(le32(&b[20]));
    font.height = int(le32(&b[24]));
    std::uint32_t width = le32(&b[28]);
    std::size_t tableAt = headerSize + std::size_t(font.glyphCount) * font.bytesPerGlyph;
    if (width != 8 || !(flags & 1) || b.size() < tableAt) {
        error = width != 8    ? "the font is not 8 pixels wide"
                : (flags & 1) ? "file too short"
                              : "the font has no Unicode table";
        return false;
    }
    font.bitmaps.assign(b.begin() + headerSize, b.begin() + long(tableAt));
    int glyph = 0;
    bool inSequence = false;
    for (std::size_t i = tableAt; i < b.size() && glyph < font.glyphCount;) {
        std::uint8_t c = b[i];
        if (c == 0xFF) {
            ++glyph;
            inSequence = false;
            ++i;
            continue;
        }
        if (c == 0xFE) {
            inSequence = true;
            ++i;
            continue;
        }
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length && i + k < b.size(); ++k) u = u << 6 | (b[i + k] & 0x3F);
        if (!inSequence) font.glyphOf.emplace(u, glyph);
        i += length;
    }
    return true;
}

bool loadFont(const char* path, ConsoleFont& font, std::string& error) {
    std::vector<std::uint8_t> b;
    if (!readAll(path, b)) {
        error = "cannot read it";
        return false;
    }
    bool ok;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) ok = parsePsf1(b, font, error);
    else if (b.size() >= 32 && le32(&b[0]) == 0x864AB572u) ok = parsePsf2(b, font, error);
    else {
        error = "not a PSF console font";
        return false;
    }
    if (ok && font.height != 16) {
        error = "the font is not 16 pixels high";
        return false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.psf[.gz] OUT.cpp\n", argv[0]);
        return 2;
    }
    ConsoleFont font;
    std::string error;
    if (!loadFont(argv[1], font, error)) {
        std::fprintf(stderr, "make_text_glyphs: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::uint16_t glyphs[256][16] = {};
    for (int code = 1; code < 256; ++code) {  // code 0 shows nothing: a blank cell
        char32_t u = cp437ToUnicode(std::uint8_t(code));
        auto found = font.glyphOf.find(u);
        if (found == font.glyphOf.end()) {
            std::fprintf(stderr, "make_text_glyphs: %s has no glyph for CP437 %02Xh (U+%04X)\n", argv[1], code,
                         unsigned(u));
            return 1;
        }
        const std::uint8_t* bitmap = &font.bitmaps[std::size_t(found->second) * font.bytesPerGlyph];
        // The VGA's ninth column: a copy of the eighth for the line-drawing codes, else blank.
        bool extend = code >= 0xC0 && code <= 0xDF;
        for (int row = 0; row < 16; ++row) {
            std::uint16_t bits = std::uint16_t(bitmap[row] << 1);
            if (extend && (bitmap[row] & 1)) bits |= 1;
            glyphs[code][row] = bits;
        }
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "make_text_glyphs: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// The text screen's CP437 glyphs in 9x16 cells, made by make_text_glyphs from %s.\n", argv[1]);
    std::fprintf(
        out, "#include \"platform/common/text_glyphs.h\"\n\nconst std::uint16_t kTextGlyphs[256][kGlyphHeight] = {\n");
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "    {");
        for (int row = 0; row < 16; ++row) std::fprintf(out, "%s0x%03X", row ? ", " : "", glyphs[code][row]);
        std::fprintf(out, "},  // %02Xh\n", code);
    }
    std::fprintf(out, "};\n");
    bool ok = std::fclose(out) == 0;
    if (!ok) std::fprintf(stderr, "make_text_glyphs: writing %s failed\n", argv[2]);
    return ok ? 0 : 1;
}
