// SPDX-License-Identifier: MIT
// PNG frames and their list, written with libpng at its fastest compression.
#include "frame_files.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace {

// Carries one frame into writeIndexedPng and the error text back out. libpng holds its address as
// the error pointer, so it must outlive the write. The file stays framesWrite's to close.
struct PngWrite {
    std::FILE* file;
    const RecordedPicture* picture;
    std::string message;
};

// libpng requires that an error handler never returns. The text is stored first, because the jump
// lands in writeIndexedPng's setjmp branch, which reads the message.
void onPngError(png_structp png, png_const_charp text) {
    static_cast<PngWrite*>(png_get_error_ptr(png))->message = text;
    png_longjmp(png, 1);
}

// Does nothing, since libpng would otherwise print its warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so this function keeps no objects with destructors.
bool writeIndexedPng(PngWrite& w) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, onPngError, onPngWarning);
    if (!png) {
        w.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 at first and 1 when onPngError jumps back. A null info short-circuits before
    // setjmp with the message still empty, hence the fallback text below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (w.message.empty()) w.message = "out of memory";
        return false;
    }
    const RecordedPicture& p = *w.picture;
    png_init_io(png, w.file);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (p.truecolour) {
        // 0xFFRRGGBB in memory is B, G, R, A on our little-endian targets: libpng takes it as
        // RGB with the filler byte dropped and the order swapped.
        png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        // The filler and order settings describe the rows handed in, so they come after the header
        // and before the first row.
        png_write_info(png, info);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_bgr(png);
        for (int y = 0; y < p.height; ++y)
            png_write_row(png, reinterpret_cast<png_bytep>(
                                   const_cast<std::uint32_t*>(&p.argb[std::size_t(y) * std::size_t(p.width)])));
    } else {
        png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        // An indexed PNG holds at most 256 colours, so colourCount must be 1 to 256. The palette
        // has to be set before png_write_info, which writes it.
        png_color palette[256];
        for (int i = 0; i < p.colourCount; ++i)
            palette[i] = png_color{p.colours[i][0], p.colours[i][1], p.colours[i][2]};
        png_set_PLTE(png, info, palette, p.colourCount);
        png_write_info(png, info);
        for (int y = 0; y < p.height; ++y)
            png_write_row(png, const_cast<png_bytep>(&p.indices[std::size_t(y) * std::size_t(p.width)]));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Integer arithmetic cuts off below a microsecond instead of rounding: 14269999 ns gives "14.269".
// Expects a time of zero or more.
std::string millis(std::int64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ns / 1000000),
                  static_cast<long long>(ns / 1000 % 1000));
    return text;
}

}  // namespace

bool framesBegin(FrameFiles& files, const std::string& dir, const std::string& shown, std::string& error) {
    files = FrameFiles{};
    files.dir = dir;
    files.shown = shown;
    std::string listPath = dir + "/" + kFrameListName;
    files.list = std::fopen(listPath.c_str(), "wb");  // "b": the same bytes on every system
    if (!files.list) {
        error = "cannot write " + shown + "/" + kFrameListName + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The image is written and closed before its line joins the list, so the list names finished files
// only. On failure the list stays open for framesDiscard.
bool framesWrite(FrameFiles& files, std::int64_t atNs, const RecordedPicture& picture, std::string& error) {
    char name[32];
    // The count is of frames already written, so 0 gives frame-000001.png.
    std::snprintf(name, sizeof name, "frame-%06d.png", files.count + 1);
    std::string path = files.dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + files.shown + "/" + name + ": " + std::strerror(errno);
        return false;
    }
    PngWrite w{f, &picture, {}};
    bool ok = writeIndexedPng(w);
    // Closing flushes stdio's buffer, so a full disk may show only here. The file is closed after
    // a failed write too, and the earlier message is then kept.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        w.message = std::strerror(errno);
    }
    if (!ok) {
        error = "cannot write " + files.shown + "/" + name + ": " + w.message;
        return false;
    }
    ++files.count;
    if (std::fprintf(files.list, "%s %s\n", millis(atNs).c_str(), name) < 0) {
        error = "cannot write the frame list in " + files.shown;
        return false;
    }
    return true;
}

bool framesEnd(FrameFiles& files, std::int64_t endNs, std::string& error) {
    bool ok = std::fprintf(files.list, "%s end\n", millis(endNs).c_str()) > 0;
    // fclose stands left of && so that the list is closed even when the end line failed.
    ok = std::fclose(files.list) == 0 && ok;
    files.list = nullptr;
    if (!ok) error = "cannot write the frame list in " + files.shown + ": " + std::strerror(errno);
    return ok;
}

// The null test makes this harmless after framesEnd or a failed framesBegin.
void framesDiscard(FrameFiles& files) {
    if (files.list) std::fclose(files.list);
    files.list = nullptr;
}
