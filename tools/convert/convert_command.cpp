// SPDX-License-Identifier: MIT
// The converter's four commands on files, and its command line.
#include "convert_command.h"

#include "picture_png.h"
#include "sci_format.h"
#include "spr_format.h"
#include "sprite_png.h"
#include "platform/common/command_line.h"

namespace convert {

namespace {

// Reads a picture or sprite file or a PNG, converts it in memory and writes the other kind, as one
// command line asks. runConvert copies the arguments, takes the quantise options out, checks the
// number left and calls one of the four convert functions. Those read the input, parse it, convert
// it and write last, so a failure before the write leaves the output file alone. Errors come back
// as false with a message: steps that know no path fill a local `why`, and fail puts the path in
// front.
constexpr const char* kProgram = "snorkelvisan-convert";

// Bound on either side of a PNG given to png2spr. The usage text states the same 255x255, so the
// two change together.
constexpr std::uint32_t kLargestSprite = 255;

// The error of readFile is passed on as it comes; callers return at once and add no path of their
// own.
bool readInput(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    return formats::readFile(path, bytes, error);
}

// The result is false in any case, so a caller can report and leave in one `return fail(...)`. A
// null `error` is allowed and drops the message.
bool fail(const std::string& path, const std::string& why, std::string* error) {
    if (error) *error = path + ": " + why;
    return false;
}

bool readPngFile(const std::string& path, std::uint32_t maxWidth, std::uint32_t maxHeight, const std::string& chunkName,
                 PngImage& png, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!readInput(path, bytes, error)) return false;
    std::string why;
    // The reader sees bytes and no file name, so its reason is collected in `why` and gets the
    // path here.
    if (!readPng(bytes, maxWidth, maxHeight, {chunkName}, png, &why)) return fail(path, why, error);
    return true;
}

bool writePngFile(const PngImage& png, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    // The PNG is encoded whole in memory before the file is touched, so an encoding failure leaves
    // `path` as it was.
    if (!writePng(png, bytes, &why)) return fail(path, why, error);
    return formats::writeFileAtomically(path, bytes, error);
}

// A whole number 0..most, in at most three digits.
bool parseSmall(const std::string& text, unsigned most, unsigned& value) {
    // Three digits keep the sum at 999 or less, so it cannot overflow. Leading zeros count as
    // digits: "007" is 7, "0007" is refused.
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + unsigned(c - '0');
    }
    // `value` is overwritten even when the answer is false ("300" with most 255 leaves 300 there),
    // so callers may use it after true alone.
    return value <= most;
}

bool parseBase(const std::string& text, std::uint8_t& base) {
    unsigned value = 0;
    if (!parseSmall(text, 255, value)) return false;
    // Reached with 0..255, so the cast loses nothing; a bad text leaves `base` unchanged.
    base = std::uint8_t(value);
    return true;
}

// Takes --dither and --colours (as "--name VALUE" or "--name=VALUE") out of `args` into
// `options`; false with the reason in `why` for a bad one. `most` is the largest colour count.
bool takeQuantiseOptions(std::vector<std::string>& args, unsigned most, QuantiseOptions& options, bool& given,
                         std::string& why) {
    given = false;
    // `i` moves on past words that are kept. After an erase the next word has slid into place `i`,
    // so stepping there would skip it: in {png2sci, a.png, --colours, 16, b.sci} the erase at 2
    // brings b.sci to 2.
    for (std::size_t i = 0; i < args.size();) {
        std::string name = args[i], value;
        std::size_t equals = name.find('=');
        // Only words that begin with "--" are split, at the first '=', so a file name such as
        // a=b.png stays whole.
        bool joined = name.rfind("--", 0) == 0 && equals != std::string::npos;
        if (joined) value = name.substr(equals + 1), name = name.substr(0, equals);
        if (name != "--dither" && name != "--colours") {
            // Other words stay in `args` as they were, unknown options included, and count as
            // arguments in runConvert.
            ++i;
            continue;
        }
        if (!joined) {
            // The next word is taken as the value whatever it looks like, so "--colours --dither"
            // is refused below as a bad number.
            if (i + 1 >= args.size()) {
                why = name + " needs a value";
                return false;
            }
            value = args[i + 1];
        }
        unsigned colours = 0;
        if (name == "--dither" && !parseDither(value, options.dither)) {
            why = "--dither is fs, none or ordered, not '" + value + "'";
            return false;
        }
        if (name == "--colours") {
            // parseSmall accepts 0, but in QuantiseOptions 0 means as many as the file holds, so
            // an explicit 0 is refused here. When an option is repeated, the last value wins.
            if (!parseSmall(value, most, colours) || colours == 0) {
                why = "--colours is a number 1.." + std::to_string(most) + ", not '" + value + "'";
                return false;
            }
            options.colours = int(colours);
        }
        given = true;
        // "--colours=16" is one word to remove, "--colours 16" is two. What remains is the command
        // and its plain arguments, which runConvert reads by position.
        args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + (joined ? 1 : 2)));
    }
    return true;
}

}  // namespace

bool convertSciToPng(const std::string& in, const std::string& out, std::vector<std::string>&, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!readInput(in, bytes, error)) return false;
    formats::SciImage picture;
    std::string why;
    if (!formats::parseSci(bytes, picture, &why)) return fail(in, why, error);
    return writePngFile(sciToPng(picture), out, error);
}

bool convertPngToSci(const std::string& in, const std::string& out, std::vector<std::string>& notes, std::string* error,
                     const QuantiseOptions& options) {
    PngImage png;
    // The limits here are upper bounds; a smaller image gets through and is refused by pngToSci,
    // which wants exactly 320x200.
    if (!readPngFile(in, 320, 200, kSciChunkName, png, error)) return false;
    formats::SciImage picture;
    std::string why;
    if (!pngToSci(png, picture, notes, &why, options)) return fail(in, why, error);
    return formats::writeFileAtomically(out, formats::serializeSci(picture), error);
}

bool convertSprToPng(const std::string& in, const std::string& out, std::uint8_t base, std::vector<std::string>&,
                     std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!readInput(in, bytes, error)) return false;
    formats::SprImage sprite;
    std::string why;
    if (!formats::parseSpr(bytes, sprite, &why)) return fail(in, why, error);
    return writePngFile(sprToPng(sprite, base), out, error);
}

bool convertPngToSpr(const std::string& in, const std::string& out, std::uint8_t base, std::vector<std::string>& notes,
                     std::string* error, const QuantiseOptions& options) {
    PngImage png;
    if (!readPngFile(in, kLargestSprite, kLargestSprite, kSprChunkName, png, error)) return false;
    formats::SprImage sprite;
    std::string why;
    if (!pngToSpr(png, base, sprite, notes, &why, options)) return fail(in, why, error);
    std::vector<std::uint8_t> bytes;
    // Unlike serializeSci, this step can fail. It runs before the output is opened, and its reason
    // is reported against the input file.
    if (!formats::serializeSpr(sprite, bytes, &why)) return fail(in, why, error);
    return formats::writeFileAtomically(out, bytes, error);
}

// The numbers in this text are written by hand and must follow the code: 256 and 254 are the
// limits runConvert passes for --colours, and the exit statuses are those it returns.
const char* convertUsage() {
    return "Usage: snorkelvisan-convert COMMAND ARGUMENTS\n"
           "Converts Snorkelvisan pictures (.sci) and sprites (.spr) to PNG and back.\n"
           "\n"
           "  sci2png IN.sci OUT.png        picture to a 320x200 8-bit paletted PNG\n"
           "  png2sci IN.png OUT.sci        320x200 PNG to a picture\n"
           "  spr2png IN.spr OUT.png BASE   sprite to a paletted PNG, placed as the demo loads it\n"
           "                                at palette base BASE (0..255)\n"
           "  png2spr IN.png OUT.spr BASE   PNG to a sprite for palette base BASE\n"
           "  --help                        this text\n"
           "  --version                     the version\n"
           "\n"
           "png2sci and png2spr reduce an image of more colours than fit (256 for a picture, 254\n"
           "opaque ones for a sprite) with libimagequant, as pngquant does, to a palette of 6-bit\n"
           "entries as the DAC shows them:\n"
           "  --dither fs                   Floyd-Steinberg error diffusion (the default): photos\n"
           "  --dither none                 the nearest colour only: flat art\n"
           "  --dither ordered              a 4x4 ordered pattern: the look of DOS paint programs\n"
           "  --colours N                   at most N colours (entries 0..N-1 of a picture's\n"
           "                                palette, the rest left black and free)\n"
           "An image that already fits is converted as it is, whatever the options.\n"
           "\n"
           "Colours: the files hold 6-bit DAC values v (0..63), the PNG shows v*4 + v/16 (a value\n"
           "above 63 shows as its low 6 bits, as on the DAC); an 8-bit value e comes back as e >> 2.\n"
           "What a PNG cannot show (the picture's header, bytes after the pixels, values above 63,\n"
           "the sprite's colour count) is kept in a private chunk (snSC, snSP), so a file converted\n"
           "to PNG and back is the same byte for byte. A paint program drops that chunk when it\n"
           "saves an edited image; the image still converts.\n"
           "\n"
           "png2sci takes a paletted PNG (its indices are the pixels) or a grey or truecolour one\n"
           "with no transparency (with at most 256 colours, a palette is built, first colour first).\n"
           "\n"
           "Sprites: file value v is PNG index (BASE + v - 1) mod 256, the sprite's colour list\n"
           "sits at palette entries BASE onwards and index BASE (file value 1) is the transparent\n"
           "colour. png2spr takes such a PNG (without the chunk the colour count is the highest\n"
           "value used), or any other PNG of at most 255x255 pixels, each opaque or transparent:\n"
           "transparent pixels become value 1, the opaque colours the colour list.\n"
           "A PNG made by spr2png converts back only with the same BASE.\n"
           "\n"
           "The output is written to a temporary file beside OUT (beside the file a link leads to,\n"
           "which keeps its mode) and renamed into place, so OUT is either as it was or complete;\n"
           "a device or FIFO (/dev/null, /dev/stdout) is written straight into.\n"
           "Exit status: 0 done, 1 conversion failed (the reason on standard error), 2 wrong usage.\n";
}

int runConvert(const std::vector<std::string>& commandLine) {
    // A copy, because takeQuantiseOptions erases words from it.
    std::vector<std::string> args = commandLine;
    // Help and version are recognised when they are the sole argument; beside other words they are
    // treated like those.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return cli::printHelp(kProgram, convertUsage());
    if (args.size() == 1 && args[0] == "--version") {
        using cli::ProgramLicence;
        // The licence reported depends on the build: with libimagequant linked in it is the GPL,
        // without it MIT.
        return cli::printVersion(kProgram, quantiserLinked() ? ProgramLicence::gplAsBuilt : ProgramLicence::mit);
    }
    auto usageError = [](const std::string& why) { return cli::usageError(kProgram, why); };
    if (args.empty()) return usageError("no command given");
    // This reference stays valid while options are erased from `args`: the command has one of four
    // known names by then, so it is no option itself, and erasing later elements does not move the
    // first.
    const std::string& command = args[0];
    bool picture = command == "sci2png" || command == "png2sci";
    bool sprite = command == "spr2png" || command == "png2spr";
    if (!picture && !sprite) return usageError("unknown command '" + command + "'");
    QuantiseOptions options;
    bool optionsGiven = false;
    std::string why;
    // Options come out before the arguments are counted, so they may stand anywhere after the
    // command. A sprite's limit is 254 since one colour of its list is the transparent one.
    if (!takeQuantiseOptions(args, picture ? 256 : 254, options, optionsGiven, why)) return usageError(why);
    // Checked after parsing, so a bad value is reported first even for a command that takes no
    // options.
    if (optionsGiven && (command == "sci2png" || command == "spr2png"))
        return usageError("--dither and --colours are for png2sci and png2spr");
    // The count includes the command: command, IN and OUT, plus BASE for a sprite. The message
    // subtracts the command again.
    std::size_t wanted = picture ? 3 : 4;
    if (args.size() != wanted)
        return usageError(command + " takes " + std::to_string(wanted - 1) + " arguments, not " +
                          std::to_string(args.size() - 1));
    std::uint8_t base = 0;
    // args[3] exists for a sprite because the count was checked above; for a picture the test
    // stops before reading it.
    if (sprite && !parseBase(args[3], base)) return usageError("BASE is a palette entry 0..255, not '" + args[3] + "'");
    std::vector<std::string> notes;
    std::string error;
    // The last branch needs no test: the command was checked against the four names above.
    bool ok = command == "sci2png"   ? convertSciToPng(args[1], args[2], notes, &error)
              : command == "png2sci" ? convertPngToSci(args[1], args[2], notes, &error, options)
              : command == "spr2png" ? convertSprToPng(args[1], args[2], base, notes, &error)
                                     : convertPngToSpr(args[1], args[2], base, notes, &error, options);
    // Notes are printed whether or not the conversion succeeded, and on standard error, so they do
    // not mix with output written to /dev/stdout.
    for (const std::string& note : notes) std::fprintf(stderr, "%s: note: %s\n", kProgram, note.c_str());
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace convert
