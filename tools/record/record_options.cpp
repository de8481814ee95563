// SPDX-License-Identifier: MIT
// Parsing the recorder's command line.
#include "record_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/common/calendar_date.h"
#include "platform/virtual/scripted_keys.h"
#include "recorded_picture.h"
#include "video_pipe.h"

namespace {

// Below one frame a second ffmpeg's constant rate may hold no frame at all of a short run.
constexpr double kMinRate = 1, kMaxRate = 1000;
// Ten minutes. The recorder multiplies the hold by 1000000 to get nanoseconds, at most 6e11 here,
// which std::int64_t holds easily.
constexpr std::int64_t kMaxHoldMs = 600000;
// Both ends of each range are even, so the limits themselves pass the evenness test of --size. Its
// error message spells these numbers out as text and must be changed along with them.
constexpr long long kMinWidth = 320, kMaxWidth = 7680, kMinHeight = 200, kMaxHeight = 4320;

// Reads a decimal number that must fill the whole text and lie from `low` to `high`, both
// included. `out` is written even when the answer is false, so callers use it only after true.
bool parseWhole(const std::string& text, long long low, long long high, long long& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    // An empty text needs its own test: strtoll stops at once on the terminating zero, which looks
    // like a complete read of 0. The test of `*end` refuses trailing text, such as the "k" in
    // "12k".
    return !text.empty() && *end == '\0' && errno == 0 && out >= low && out <= high;
}

}  // namespace

// The ranges and defaults in this text are written by hand, so a changed limit or default has to
// be changed here as well.
const char* recordUsage() {
    return "Usage: snorkelvisan-record [OUT] [--frames DIR] [--wav FILE] [--trace FILE] [OPTION]...\n"
           "Runs the demo on the virtual machine in the current directory (which holds the data\n"
           "files; installed, the installed data set when the current directory holds none), as\n"
           "fast as the machine allows, records what it shows and plays, and exits with the\n"
           "demo's status. Give at least one of the outputs.\n"
           "\n"
           "Outputs:\n"
           "  OUT                a video with its sound, made by ffmpeg: .mp4, .m4v or .mov (H.264 and\n"
           "                     AAC, for players and video sites) or .mkv (FFV1 and FLAC, lossless:\n"
           "                     every pixel exactly, for archives)\n"
           "  --frames DIR       a PNG file for every frame that shows something new, and the list\n"
           "                     DIR/frames.txt of the virtual time (ms) at which each is first shown\n"
           "                     and of the end; DIR must be new or empty\n"
           "  --wav FILE         the sound as a WAV file (44.1 kHz, 16-bit stereo)\n"
           "  --trace FILE       the trace of every display, console, key, clock and engine event\n"
           "                     with its virtual time\n"
           "\n"
           "Options:\n"
           "  --size WxH         the picture in square pixels, WxH (even numbers), such as 960x720,\n"
           "                     1440x1080, 1600x1200 or 2880x2160; every VGA pixel gets the same\n"
           "                     share of it, as in the window (a size not 4:3 gets black borders)\n"
           "  --scale N          instead: 640N x 400N shown at 4:3, its pixels N x N blocks (1..8,\n"
           "                     default 1); mode 13h pixels are 2x2 blocks, text cells 8x16\n"
           "  --rate FPS         a constant frame rate, 1 to 1000; without it each frame keeps its\n"
           "                     retrace time (70.086 a second), a still picture is sent once, and a\n"
           "                     copy of it goes in a retrace before the next picture (and every 2 s\n"
           "                     in H.264; the PNG frames always keep their retrace times)\n"
           "  --hold MS          keep the last screen (the credits) MS more at the end (default 4000)\n"
           "  --keys MS[:KEY][,MS[:KEY]...]\n"
           "                     press a key at each given virtual millisecond (up to three\n"
           "                     decimals, as the trace gives times): KEY is a printable\n"
           "                     character or one of space (the default), enter, esc, backspace,\n"
           "                     tab, up, down, left, right, home, end, pgup, pgdn, insert,\n"
           "                     delete, f1..f12, ctrl+a..ctrl+z; such as 500,12000:esc\n"
           "  --date YYYY-MM-DDTHH:MM:SS\n"
           "                     the calendar's moment (UTC) when the demo starts, from which it\n"
           "                     takes its random seed (default 1997-03-01T00:00:00)\n"
           "  --data DIR         run in DIR, the folder that holds the data set (the outputs are\n"
           "                     still named from the current folder)\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "When the demo waits for a key and no scripted key is left, the run ends with status 2.\n"
           "Every output is written under a temporary name beside it (beside the file a link leads\n"
           "to) and takes its name only when the whole recording succeeded; a failed or interrupted\n"
           "recording leaves nothing. A device or FIFO (/dev/null, /dev/stdout) is written straight\n"
           "into. Each output needs a name of its own, each option is given once.\n"
           "\n"
           "Exit status:\n"
           "  0    the demo ran to its end and everything was written\n"
           "  1    a data file is missing (the demo's own status), or no data set is found\n"
           "  2    the demo waited for a key and no scripted key was left (the demo's own)\n"
           "  64   a bad command line\n"
           "  69   ffmpeg cannot be run or failed\n"
           "  71   out of memory\n"
           "  73   an output cannot be written (no such folder, no permission, the disk full)\n"
           "  129, 130, 131, 143  ended by SIGHUP, SIGINT, SIGQUIT or SIGTERM\n";
}

// Goes through the arguments once from left to right and stops at the first bad one, with `error`
// set and `options` perhaps partly filled. --help does not end the parsing, so a bad argument
// after it still fails. Success does not mean that an output was named; main asks anyOutput() for
// that.
bool parseRecordOptions(int argc, char** argv, RecordOptions& options, std::string& error) {
    bool sizeGiven = false, scaleGiven = false;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves `i` past it, so the loop does not read it
        // as an option. It is taken whatever it looks like: a value may begin with a dash.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // An option given twice would leave one of its values unused: an output lost, say.
        bool once = a == "--size" || a == "--trace" || a == "--frames" || a == "--wav" || a == "--data" ||
                    a == "--scale" || a == "--hold" || a == "--rate" || a == "--date";
        // insert() reports false in `second` when the name is already in the set. Values never get
        // here, because value() has stepped over them.
        if (once && !given.insert(a).second) {
            error = a + " was given twice; give it once";
            return false;
        }
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // The first x divides the text: "960x720" gives 960 and 720. With a second one, as in
            // "960x720x2", the height part is "720x2", which parseWhole refuses.
            std::size_t x = v.find('x');
            long long w = 0, h = 0;
            // The test for a missing x must come first, since the substr calls rely on its
            // position. Even sides suit the 4:2:0 picture sent for H.264, where each block of 2x2
            // pixels shares its colour samples.
            if (x == std::string::npos || !parseWhole(v.substr(0, x), kMinWidth, kMaxWidth, w) ||
                !parseWhole(v.substr(x + 1), kMinHeight, kMaxHeight, h) || w % 2 != 0 || h % 2 != 0) {
                error =
                    "--size takes WIDTHxHEIGHT in even numbers from 320x200 to 7680x4320, such as 1440x1080; not \"" +
                    v + "\"";
                return false;
            }
            // The range check keeps both numbers well within an int. A width above 0 is also what
            // makes the recorder use this size instead of the scale.
            options.width = int(w);
            options.height = int(h);
            sizeGiven = true;
        } else if (a == "--keys") {
            // Either call sets `error` when it fails, so no message is added here.
            if (!value(v) || !parseScriptedKeys(v, &options.keys, &error)) return false;
        } else if (a == "--date") {
            if (!value(v)) return false;
            // This parser answers only yes or no, so the message is put together here.
            if (!parseCalendarMoment(v, &options.calendarStart)) {
                error =
                    "--date takes a moment from 1970-01-01T00:00:00 to 2105-12-31T23:59:59 as "
                    "YYYY-MM-DDTHH:MM:SS (UTC), such as 2026-12-24T18:00:00; not \"" +
                    v + "\"";
                return false;
            }
        } else if (a == "--trace") {
            // The name goes straight into the options, as with --frames, --wav and --data; whether
            // the place can be written is checked later, before the run. An empty name counts as
            // no trace asked for.
            if (!value(options.traceFile)) return false;
        } else if (a == "--frames") {
            if (!value(options.framesDir)) return false;
        } else if (a == "--wav") {
            if (!value(options.wavFile)) return false;
        } else if (a == "--data") {
            if (!value(options.dataDir)) return false;
        } else if (a == "--scale") {
            long long n;
            if (!value(v)) return false;
            // `n` starts without a value, but parseWhole assigns it before it can be read. The
            // upper limit is the picture code's own constant, so the check and the message follow
            // it.
            if (!parseWhole(v, 1, kMaxPictureScale, n)) {
                error = "--scale takes a whole number from 1 to " + std::to_string(kMaxPictureScale) + "; not \"" + v +
                        "\"";
                return false;
            }
            options.scale = int(n);
            scaleGiven = true;
        } else if (a == "--hold") {
            long long n;
            if (!value(v)) return false;
            // Zero is allowed and adds no time after the demo's end.
            if (!parseWhole(v, 0, kMaxHoldMs, n)) {
                error = "--hold takes milliseconds from 0 to " + std::to_string(kMaxHoldMs) + "; not \"" + v + "\"";
                return false;
            }
            options.holdMs = n;
        } else if (a == "--rate") {
            if (!value(v)) return false;
            char* end = nullptr;
            double r = std::strtod(v.c_str(), &end);
            // isfinite is needed besides the range: strtod also reads "nan", which compares false
            // with both limits and would pass them. A number too large for a double comes back as
            // infinity and is refused here too, so errno need not be looked at.
            if (v.empty() || *end != '\0' || !std::isfinite(r) || r < kMinRate || r > kMaxRate) {
                error = "--rate takes frames per second from 1 to 1000, such as 30 or 70.086; not \"" + v + "\"";
                return false;
            }
            options.rate = r;
        } else if (!a.empty() && a[0] == '-') {
            // Reached only when no known option matched. A lone "-" is refused here as well, so it
            // cannot stand for the standard output.
            error = "unknown option \"" + a + "\"";
            return false;
        } else if (!options.videoFile.empty()) {
            // An argument without a dash is the video's name, and a second one is an error instead
            // of replacing the first.
            error = "only one video file can be written; \"" + options.videoFile + "\" and \"" + a + "\" were given";
            return false;
        } else {
            std::string known;
            // The file's ending is checked while parsing, so an unknown one is reported before
            // anything is run or staged. `known` receives the list of endings for the message.
            if (!videoContainerKnown(a, &known)) {
                error = "the video file \"" + a + "\" must end in one of " + known;
                return false;
            }
            options.videoFile = a;
        }
    }
    // Checked after the loop so that the order of the two options does not matter. The flags are
    // needed because the values cannot tell: "--scale 1" leaves the scale at its default.
    if (sizeGiven && scaleGiven) {
        error = "--size and --scale both set the picture's size; give one of them";
        return false;
    }
    return true;
}
