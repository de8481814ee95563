// SPDX-License-Identifier: MIT
// PNG in memory through libpng. libpng reports errors by longjmp, so the functions that call it
// keep every C++ object with a destructor in a context record that outlives the jump.
#include "png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace convert {

namespace {

// Runs `body` (true when it succeeded) with libpng's error jump set to land here, so that a libpng
// error gives false with the context's `message` set by the error callback; no info struct (out
// of memory) gives false too.
template <class Body>
bool runGuarded(png_structp png, png_infop info, std::string& message, Body body) {
    // png_create_info_struct returns null when memory runs out. This is tested before the jump is
    // set up, because body passes info straight to libpng calls that need it.
    if (!info) {
        message = "out of memory";
        return false;
    }
    // setjmp gives 0 on the direct call and 1 when onReadError or onWriteError jumps back. The
    // frame that called it must still be active at that moment, so body runs inside this function.
    // The jump runs no destructors, which is why body must not hold a vector or string in a local
    // while libpng can fail.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    return body();
}

// Lives in readPng's frame, outside the jump, and reaches the callbacks as both libpng's error
// pointer and its I/O pointer. bytes and out are borrowed from the caller; the vectors and the
// message are released normally when readPng returns, after a libpng error too.
struct ReadContext {
    const std::vector<std::uint8_t>* bytes = nullptr;
    // Offset of the next unread byte; readBytes keeps it at or below bytes->size().
    std::size_t position = 0;
    std::uint32_t maxWidth = 0;
    std::uint32_t maxHeight = 0;
    std::vector<png_byte> keepNames;  // five bytes per name, as libpng wants them
    PngImage* out = nullptr;
    std::vector<png_bytep> rows;
    std::string message;
    // Tells a refused size from a libpng error: decode then returns false without a message, and
    // readPng builds the text from the width and height in out.
    bool tooLarge = false;
};

// The same role for writePng. The row pointers and the data pointers in chunks lead into *image,
// so the image has to stay unchanged until encoding ends.
struct WriteContext {
    const PngImage* image = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    std::vector<png_byte> chunkNames;
    std::vector<png_unknown_chunk> chunks;
    std::vector<png_color> palette;
    std::vector<png_bytep> rows;
    std::string message;
};

// libpng requires that an error callback does not return. The text is copied first, since it may
// sit in a buffer that the jump abandons; the jump then makes runGuarded return false.
void onReadError(png_structp png, png_const_charp text) {
    auto* ctx = static_cast<ReadContext*>(png_get_error_ptr(png));
    ctx->message = text;
    png_longjmp(png, 1);
}

// Works like onReadError, but the error pointer is a WriteContext here, so the two callbacks are
// not interchangeable.
void onWriteError(png_structp png, png_const_charp text) {
    auto* ctx = static_cast<WriteContext*>(png_get_error_ptr(png));
    ctx->message = text;
    png_longjmp(png, 1);
}

// Warnings are about things libpng repairs or ignores (bad CRC in an ancillary chunk, ...).
void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* ctx = static_cast<ReadContext*>(png_get_io_ptr(png));
    const auto& bytes = *ctx->bytes;
    // position never exceeds the size, so this subtraction cannot wrap, whereas position + length
    // might. With 100 bytes, position 90 and length 20, 10 < 20 raises the error, and png_error
    // does not return, so memcpy is not reached.
    if (bytes.size() - ctx->position < length) png_error(png, "the file ends before the image does");
    std::memcpy(data, bytes.data() + ctx->position, length);
    ctx->position += length;
}

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* ctx = static_cast<WriteContext*>(png_get_io_ptr(png));
    try {
        ctx->out->insert(ctx->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// The bytes are already in the vector. A function is still passed because libpng replaces a null
// flush callback with its default one, which treats the I/O pointer as a FILE*.
void flushBytes(png_structp) {}

// Everything between png_read_info and png_read_end; returns false only for "too large".
bool decode(png_structp png, png_infop info, ReadContext& ctx) {
    PngImage& out = *ctx.out;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // Stored before the size test because readPng quotes both numbers when the image is refused.
    out.width = width;
    out.height = height;
    if (width > ctx.maxWidth || height > ctx.maxHeight) {
        ctx.tooLarge = true;
        return false;
    }
    out.paletted = colourType == PNG_COLOR_TYPE_PALETTE;
    out.palette.clear();
    out.alpha.clear();
    std::size_t channels = 4;
    if (out.paletted) {
        channels = 1;
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) != 0)
            for (int i = 0; i < count; ++i) out.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0 && alpha)
            out.alpha.assign(alpha, alpha + alphaCount);
        // Spreads 1, 2 or 4-bit indices over one byte each without scaling them, so index 3 of a
        // 2-bit image stays 3.
        if (bitDepth < 8) png_set_packing(png);
    } else {
        png_set_expand(png);  // low-depth grey to 8 bits, tRNS to an alpha channel
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        // The opaque filler is added only when neither an alpha channel nor a tRNS chunk supplies
        // alpha, so each non-paletted input ends with four channels.
        if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0)
            png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    }
    // Has to come before png_read_update_info; png_read_image then merges the passes of an
    // interlaced file into whole rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes this many bytes through each row pointer, so it must equal the row size of the
    // buffer allocated next: 320 pixels take 320 bytes paletted and 1280 as RGBA.
    if (png_get_rowbytes(png, info) != width * channels) png_error(png, "unexpected row layout after decoding");
    out.pixels.assign(std::size_t(width) * height * channels, 0);
    ctx.rows.resize(height);
    // The pointers lead into out.pixels, which must not be resized until png_read_image has filled
    // it.
    for (png_uint_32 y = 0; y < height; ++y) ctx.rows[y] = out.pixels.data() + std::size_t(y) * width * channels;
    png_read_image(png, ctx.rows.data());
    // Adds the chunks that follow the image data to info, so the unknown chunks can be fetched
    // only after this call.
    png_read_end(png, info);
    png_unknown_chunkp unknown = nullptr;
    int unknownCount = png_get_unknown_chunks(png, info, &unknown);
    out.chunks.clear();
    // The chunk data belongs to info, which readPng destroys after decode returns, so it is
    // copied.
    for (int i = 0; i < unknownCount; ++i) {
        PngChunk chunk;
        chunk.name.assign(reinterpret_cast<const char*>(unknown[i].name), 4);
        chunk.data.assign(unknown[i].data, unknown[i].data + unknown[i].size);
        out.chunks.push_back(std::move(chunk));
    }
    return true;
}

void encode(png_structp png, png_infop info, WriteContext& ctx) {
    const PngImage& image = *ctx.image;
    png_set_IHDR(png, info, image.width, image.height, 8,
                 image.paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.paletted) {
        png_set_PLTE(png, info, ctx.palette.data(), int(ctx.palette.size()));
        if (!image.alpha.empty()) png_set_tRNS(png, info, image.alpha.data(), int(image.alpha.size()), nullptr);
    }
    if (!ctx.chunks.empty()) {
        // libpng by default leaves out unknown chunks that are not marked safe to copy, so each
        // name is registered as one to write.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, ctx.chunkNames.data(), int(ctx.chunks.size()));
        png_set_unknown_chunks(png, info, ctx.chunks.data(), int(ctx.chunks.size()));
        // Places the chunks after PLTE and before the image data, so png_write_info emits them.
        for (int i = 0; i < int(ctx.chunks.size()); ++i) png_set_unknown_chunk_location(png, info, i, PNG_HAVE_PLTE);
    }
    png_write_info(png, info);
    png_write_image(png, ctx.rows.data());
    png_write_end(png, info);
}

}  // namespace

std::uint8_t paletteAlpha(const PngImage& image, std::size_t index) {
    return index < image.alpha.size() ? image.alpha[index] : 255;
}

bool readPng(const std::vector<std::uint8_t>& bytes, std::uint32_t maxWidth, std::uint32_t maxHeight,
             const std::vector<std::string>& keepChunks, PngImage& out, std::string* error) {
    // The length is tested first because png_sig_cmp looks at eight bytes. Reading still starts at
    // position 0, as libpng checks the signature again itself.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        if (error) *error = "not a PNG file";
        return false;
    }
    ReadContext ctx;
    ctx.bytes = &bytes;
    ctx.maxWidth = maxWidth;
    ctx.maxHeight = maxHeight;
    ctx.out = &out;
    // Exactly four characters are copied from each name, so a name must have at least that many;
    // the zero byte completes the five-byte entry.
    for (const std::string& name : keepChunks) {
        ctx.keepNames.insert(ctx.keepNames.end(), name.begin(), name.begin() + 4);
        ctx.keepNames.push_back(0);
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, onReadError, onWarning);
    if (!png) {
        if (error) *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool ok = runGuarded(png, info, ctx.message, [&] {
        png_set_read_fn(png, &ctx, readBytes);
        if (!keepChunks.empty())
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, ctx.keepNames.data(), int(keepChunks.size()));
        return decode(png, info, ctx);
    });
    // Reached after success, a refused size and a libpng error alike, so the structs are released
    // on each of these paths.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok && error) {
        if (ctx.tooLarge)
            *error = "the image is " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                     " pixels, more than the " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight) +
                     " that fit";
        else *error = "damaged PNG: " + ctx.message;
    }
    return ok;
}

bool writePng(const PngImage& image, std::vector<std::uint8_t>& out, std::string* error) {
    std::size_t channels = image.paletted ? 1 : 4;
    // libpng gets bare row pointers without a length, so the pixel count has to be right
    // beforehand: 320x200 needs 64000 bytes paletted and 256000 as RGBA. A failure here leaves out
    // untouched; later ones leave it empty or partly written.
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != std::size_t(image.width) * image.height * channels ||
        (image.paletted &&
         (image.palette.empty() || image.palette.size() > 256 || image.alpha.size() > image.palette.size()))) {
        if (error) *error = "inconsistent image for a PNG";
        return false;
    }
    WriteContext ctx;
    ctx.image = &image;
    ctx.out = &out;
    out.clear();
    // The palette, chunk and row vectors are all filled before runGuarded, so encode owns nothing
    // with a destructor when libpng jumps.
    for (const auto& entry : image.palette) ctx.palette.push_back({entry[0], entry[1], entry[2]});
    ctx.chunkNames.reserve(5 * image.chunks.size());
    for (const PngChunk& chunk : image.chunks) {
        if (chunk.name.size() != 4) {
            if (error) *error = "a chunk name has four letters";
            return false;
        }
        ctx.chunkNames.insert(ctx.chunkNames.end(), chunk.name.begin(), chunk.name.end());
        ctx.chunkNames.push_back(0);
        png_unknown_chunk entry{};
        std::memcpy(entry.name, chunk.name.data(), 4);
        // Only borrowed: png_set_unknown_chunks makes its own copy, and the const_cast merely
        // satisfies the field's type.
        entry.data = const_cast<png_bytep>(chunk.data.data());
        entry.size = chunk.data.size();
        entry.location = PNG_HAVE_PLTE;
        ctx.chunks.push_back(entry);
    }
    ctx.rows.resize(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        ctx.rows[y] = const_cast<png_bytep>(image.pixels.data()) + std::size_t(y) * image.width * channels;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, onWriteError, onWarning);
    if (!png) {
        if (error) *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    bool ok = runGuarded(png, info, ctx.message, [&] {
        png_set_write_fn(png, &ctx, writeBytes, flushBytes);
        encode(png, info, ctx);
        return true;
    });
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok && error) *error = "cannot encode the PNG: " + ctx.message;
    return ok;
}

}  // namespace convert
