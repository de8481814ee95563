// SPDX-License-Identifier: MIT
// .sci files for the tools: parse, serialize and write without ever leaving a half file.
#include "sci_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/output_file.h"

namespace formats {

// Splits a picture file into header, palette, pixels and trailing bytes, which serializeSci joins
// again in the same order. The length is checked before anything is copied, so a refused file
// leaves out unchanged. Palette bytes are taken as they are, without a range check.
bool parseSci(const std::vector<std::uint8_t>& bytes, SciImage& out, std::string* error) {
    if (bytes.size() < kSciFileSize) {
        if (error)
            *error = "a picture file has " + std::to_string(kSciFileSize) + " bytes, this one has " +
                     std::to_string(bytes.size());
        return false;
    }
    std::memcpy(out.header.data(), bytes.data(), kSciHeaderSize);
    std::memcpy(out.palette.data(), bytes.data() + kSciHeaderSize, kSciPaletteSize);
    out.pixels.assign(bytes.begin() + kSciHeaderSize + kSciPaletteSize, bytes.begin() + kSciFileSize);
    out.trailing.assign(bytes.begin() + kSciFileSize, bytes.end());
    return true;
}

std::vector<std::uint8_t> serializeSci(const SciImage& image) {
    std::vector<std::uint8_t> out;
    out.reserve(kSciFileSize + image.trailing.size());
    out.insert(out.end(), image.header.begin(), image.header.end());
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    // Also cuts a pixel vector that is too long, so the trailing bytes always start at offset
    // 64778.
    out.resize(kSciFileSize, 0);  // a short pixel vector is padded, never overrun
    out.insert(out.end(), image.trailing.begin(), image.trailing.end());
    return out;
}

bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    out.clear();
    std::uint8_t chunk[65536];
    std::size_t n;
    bool tooLarge = false;
    while (!tooLarge && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // out never exceeds the limit, so the subtraction cannot wrap. A file of exactly 64 MiB is
        // still accepted, and one more byte ends the loop.
        tooLarge = n > kLargestFile - out.size();
        if (!tooLarge) out.insert(out.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart. After
    // a read error out keeps the bytes read so far.
    bool ok = !tooLarge && !std::ferror(f);
    // Saved now because fclose may change errno.
    int readErrno = errno;
    std::fclose(f);
    if (tooLarge) {
        out.clear();
        if (error) *error = "cannot read " + path + ": larger than " + std::to_string(kLargestFile >> 20) + " MiB";
    } else if (!ok && error) {
        *error = "cannot read " + path + ": " + std::strerror(readErrno);
    }
    return ok;
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::string why;
    if (writeOutputFile(path, bytes.data(), bytes.size(), why)) return true;
    if (error) *error = why;
    return false;
}

}  // namespace formats
