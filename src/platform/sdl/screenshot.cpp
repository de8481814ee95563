// SPDX-License-Identifier: MIT
// Screenshots: the shown picture scaled by the shared scaler and written with libpng.
#include "screenshot.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../common/output_file.h"
#include "../common/output_file_system.h"
#include "../common/screen_scaler.h"

namespace {

// The highest number that still fits the four digits of the name, so the files of one program sort
// in the order of their numbers.
constexpr int kMostScreenshots = 9999;

bool remembered = false;
std::string folderName;   // "" when it could not be named
std::string folderError;  // why

struct PngWrite {
    std::FILE* file;
    const char* message = nullptr;
};

// libpng requires that an error handler does not return, hence the jump back to the setjmp in
// writeRgbPng. The text is stored first, as the jump itself carries only the 1.
void onPngError(png_structp png, png_const_charp text) {
    static_cast<PngWrite*>(png_get_error_ptr(png))->message = text;
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings on the standard error.
void onPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so this function keeps no objects with destructors.
bool writeRgbPng(std::FILE* file, const std::uint8_t* rgb, int width, int height, std::string* error) {
    PngWrite w{file};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, onPngError, onPngWarning);
    if (!png) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in any libpng call below comes back here with setjmp returning 1, so this one
    // branch cleans up for all of them.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = w.message ? w.message : "out of memory";
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: at width 1600 row 2 begins at byte 9600.
    for (int y = 0; y < height; ++y) png_write_row(png, rgb + std::size_t(y) * width * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool screenshotFolderRemember(std::string* error) {
    remembered = true;
    int e = 0;
    folderName = outfs::currentFolder(e);
    if (folderName.empty()) {
        folderError = "the folder the program was started in cannot be named (" + outfs::describe(e) + ")";
        *error = folderError;
        return false;
    }
    folderError.clear();
    return true;
}

bool screenshotSave(const char* program, const std::uint32_t* image, int width, int height, std::string* path,
                    std::string* error) {
    // Once remembered, never again: the program may run in its data folder by now.
    if (!remembered) screenshotFolderRemember(error);
    if (folderName.empty()) {
        *error = folderError;
        return false;
    }
    std::vector<std::uint32_t> scaled(std::size_t(kScreenshotWidth) * kScreenshotHeight);
    Scaler scaler;
    scalerPrepare(scaler, width, height, kScreenshotWidth, kScreenshotHeight);
    scalePicture(scaler, image, width, scaled.data(), kScreenshotWidth);
    std::vector<std::uint8_t> rgb(scaled.size() * 3);
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        rgb[3 * i] = std::uint8_t(scaled[i] >> 16);
        rgb[3 * i + 1] = std::uint8_t(scaled[i] >> 8);
        rgb[3 * i + 2] = std::uint8_t(scaled[i]);
    }
    auto nameFor = [&](int n) {
        char name[256];
        std::snprintf(name, sizeof name, "%s-%04d.png", program, n);
        return outfs::inFolder(folderName, name);
    };
    // Written whole before it has a screenshot's name, so an end at any moment leaves no part of a
    // picture under one: as a file with no name where the file system allows (an end then leaves
    // nothing at all), else under a temporary name. Then given the first free number.
    OutputPlace place;
    place.name = place.target = nameFor(1);
    std::string temp;
    int e = 0;
    int fd = outfs::createUnnamed(folderName, e);
    if (fd < 0 && (fd = outputCreateTemporary(place, OutputKind::file, temp, *error)) < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        *error = place.name + ": " + std::strerror(errno);
        close(fd);
        if (!temp.empty()) unlink(temp.c_str());
        return false;
    }
    std::string why;
    bool written = writeRgbPng(file, rgb.data(), kScreenshotWidth, kScreenshotHeight, &why);
    errno = 0;
    written = written && std::fflush(file) == 0 && outfs::sync(fd);
    bool taken = true;
    for (int n = 1; written && n <= kMostScreenshots && taken; ++n) {
        place.name = place.target = nameFor(n);
        bool named;
        if (temp.empty()) {
            named = outfs::nameUnnamed(fd, place.name, e);
            taken = !named && e == EEXIST;
            if (!named) *error = place.name + ": " + outfs::describe(e);
        } else {
            named = outputCommitAsNew(place, temp, taken, *error);
        }
        if (named) {
            bool closed = std::fclose(file) == 0;
            *path = place.name;
            if (!closed) *error = place.name + ": " + std::strerror(errno);
            return closed;
        }
    }
    if (!written) *error = place.name + ": " + (why.empty() ? std::strerror(errno) : why);
    std::fclose(file);
    if (!temp.empty()) unlink(temp.c_str());
    if (written && taken)
        *error = folderName + ": all " + std::to_string(kMostScreenshots) + " screenshot names are taken";
    return false;
}
