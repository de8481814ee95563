// SPDX-License-Identifier: MIT
// Files and the byte stream through the C library, in binary mode from the current directory
// (the user's own "MSE.CFG" in its place for an installed program); a FIFO or socket in a file's
// place counts as a file that cannot be opened.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "../services.h"
#include "../trace.h"
#include "data_file_open.h"
#include "data_location.h"

namespace {

// DOS hands out handles from 5 up (0..4 are the standard devices); so do we.
constexpr int kFirstHandle = 5;
constexpr int kMaxHandles = 64;
std::FILE* openFiles[kMaxHandles];

std::FILE* fileFor(std::int16_t handle) {
    int slot = handle - kFirstHandle;
    if (slot < 0 || slot >= kMaxHandles) return nullptr;
    return openFiles[slot];
}

}  // namespace

std::int16_t fileOpen(const char* name) {
    std::FILE* f = openDataStream(dataFileToOpen(name).c_str());
    if (f) {
        for (int slot = 0; slot < kMaxHandles; ++slot) {
            if (!openFiles[slot]) {
                openFiles[slot] = f;
                traceEvent("open %s ok", name);
                return std::int16_t(kFirstHandle + slot);
            }
        }
        std::fclose(f);  // out of handles, as DOS would say: the open fails
    }
    traceEvent("open %s failed", name);
    return -1;
}

std::uint16_t fileRead(std::int16_t handle, void* destination, std::uint16_t count) {
    std::FILE* f = fileFor(handle);
    if (!f || count == 0) return 0;
    return std::uint16_t(std::fread(destination, 1, count, f));
}

void fileSeek(std::int16_t handle, std::uint32_t offsetFromStart) {
    if (std::FILE* f = fileFor(handle)) std::fseek(f, long(offsetFromStart), SEEK_SET);
}

void fileClose(std::int16_t handle) {
    if (std::FILE* f = fileFor(handle)) {
        std::fclose(f);
        openFiles[handle - kFirstHandle] = nullptr;
    }
}

struct ByteStream {
    std::FILE* file;
};

ByteStream* streamOpen(const char* name, const char* mode) {
    std::string path = dataFileToOpen(name);
    std::FILE* f = std::strcmp(mode, "rb") == 0 ? openDataStream(path.c_str()) : std::fopen(path.c_str(), mode);
    traceEvent("open %s %s", name, f ? "ok" : "failed");
    if (!f) return nullptr;
    return new ByteStream{f};
}

int streamGetByte(ByteStream* stream) {
    int c = std::fgetc(stream->file);
    return c == EOF ? -1 : c;
}

void streamClose(ByteStream* stream) {
    if (!stream) return;
    std::fclose(stream->file);
    delete stream;
}
