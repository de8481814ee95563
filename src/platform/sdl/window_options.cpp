// SPDX-License-Identifier: MIT
// The window programs' command line: options, their values and the help text.
#include "window_options.h"

#include <cstdlib>
#include <cstring>

namespace {

// Both bounds are inclusive and apply to each side separately: 100x16384 passes, 99x720 does not.
constexpr int kSmallestSide = 100;
constexpr int kLargestSide = 16384;

// A whole number of at most five digits and nothing else; -1 otherwise.
int sideLength(const std::string& text) {
    // Five digits reach 99999 at most, so atoi cannot overflow, while a side such as 20000 still
    // gets through to the range message in parseSize.
    if (text.empty() || text.size() > 5) return -1;
    // Checking each character refuses what atoi would let by: a sign, a leading space or trailing
    // text, as in "+800" or "800px".
    for (char c : text)
        if (c < '0' || c > '9') return -1;
    return std::atoi(text.c_str());
}

// Stores the size only after both sides have passed, so a refused value leaves the earlier width
// and height as they were.
bool parseSize(const std::string& value, WindowOptions* options, std::string* error) {
    // The first lower-case x splits the value. "1280x960x2" leaves "960x2" as the height, which
    // the digit check refuses; "1280X960" has no separator, so both sides become -1.
    std::size_t x = value.find('x');
    int width = x == std::string::npos ? -1 : sideLength(value.substr(0, x));
    int height = x == std::string::npos ? -1 : sideLength(value.substr(x + 1));
    // Negative means malformed here. A zero is a well-formed number, so "0x720" passes this test
    // and gets the range message below.
    if (width < 0 || height < 0) {
        *error = "invalid window size '" + value + "' (expected WIDTHxHEIGHT, e.g. 1280x960)";
        return false;
    }
    if (width < kSmallestSide || height < kSmallestSide || width > kLargestSide || height > kLargestSide) {
        *error = "window size '" + value + "' out of range (each side " + std::to_string(kSmallestSide) + " to " +
                 std::to_string(kLargestSide) + ")";
        return false;
    }
    options->width = width;
    options->height = height;
    return true;
}

// The match is exact and case-sensitive; the empty value of "--scale=" ends in the error too.
bool parseScaling(const std::string& value, WindowOptions* options, std::string* error) {
    if (value == "aspect") options->scaling = Scaling::aspect;
    else if (value == "integer") options->scaling = Scaling::integer;
    else if (value == "square") options->scaling = Scaling::square;
    else {
        *error = "invalid scaling '" + value + "' (expected aspect, integer or square)";
        return false;
    }
    return true;
}

}  // namespace

// Arguments are applied as they are read: a repeated option overrides the earlier one, and on
// false *options may already hold values from the arguments before the bad one. --help does not
// stop the loop, so an invalid argument after it still fails.
bool parseWindowOptions(int argc, char** argv, WindowOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg, value;
        bool hasValue = false;
        // Only long options are split, at the first equals sign: "--data=a=b" gives the value
        // "a=b", while "-h=1" stays whole and is refused as unrecognized.
        if (arg.rfind("--", 0) == 0) {
            std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
        }
        // An option that reads `value` below must be listed here, or its form with a separate
        // argument would find the value empty.
        bool takesValue = name == "--window" || name == "--scale" || name == "--data" || name == "--trace";
        if (takesValue && !hasValue) {
            if (i + 1 >= argc) {
                *error = "option '" + name + "' requires a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--data --help" names a folder
            // "--help". Advancing i keeps the loop from reading it again as an option.
            value = argv[++i];
        } else if (!takesValue && hasValue && (name == "--help" || name == "--version" || name == "--fullscreen")) {
            *error = "option '" + name + "' takes no value";
            return false;
        }
        if (name == "--help" || name == "-h") options->help = true;
        else if (name == "--version") options->version = true;
        else if (name == "--fullscreen") options->fullScreen = true;
        else if (name == "--window") {
            if (!parseSize(value, options, error)) return false;
        } else if (name == "--scale") {
            if (!parseScaling(value, options, error)) return false;
        } else if (name == "--data") {
            // An empty folder name would look the same as the option not being given.
            if (value.empty()) {
                *error = "option '--data' requires a folder";
                return false;
            }
            options->dataFolder = value;
        } else if (name == "--trace") {
            // An empty name stands for no trace in WindowOptions, so accepting it would silently
            // drop the request.
            if (value.empty()) {
                *error = "option '--trace' requires a file name";
                return false;
            }
            options->traceFile = value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unrecognized option '" + arg + "'";
            return false;
        } else {
            *error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    return true;
}

std::string windowHelpText(const char* program, const char* summary) {
    std::string p = program;
    // The defaults and exit statuses in this text are typed by hand; keep them in step with
    // WindowOptions and the kStatus constants.
    return "Usage: " + p + " [OPTION]...\n" + summary +
           "\n"
           "\n"
           "It runs in the current folder when that holds the data set (the pictures, sprites,\n"
           "song and MSE.CFG), else in the data set installed with it; --data names the folder.\n"
           "No option changes what the program does, only how its window shows it.\n"
           "\n"
           "Options:\n"
           "      --data=DIR       run in folder DIR (it must exist and hold the data set)\n"
           "      --fullscreen     start in full screen (F11 or Alt+Enter toggles it)\n"
           "      --window=WxH     the window's size in pixels (default 960x720)\n"
           "      --scale=MODE     how the picture fills the window, one of these three:\n"
           "      --scale=aspect   (the default) 4:3 as on a VGA monitor, as large as fits:\n"
           "                       each pixel scaled by whole numbers, then the whole fitted\n"
           "                       smoothly, so every pixel is the same size\n"
           "      --scale=integer  whole-number scales only: crisp, larger borders\n"
           "      --scale=square   320x200 at 8:5, every pixel a square: no 4:3 correction\n"
           "      --trace=FILE     write the trace of the run to FILE as it goes: every display,\n"
           "                       console, key, clock and engine event with its time since the\n"
           "                       start, as snorkelvisan-record --trace writes it\n"
           "  -h, --help           show this help and exit\n"
           "      --version        show the version and exit\n"
           "\n"
           "Keys in the window:\n"
           "  F11, Alt+Enter       toggle full screen\n"
           "  Print Screen         save a screenshot (PNG) in the current folder\n"
           "  other keys           go to the program, as on DOS\n"
           "\n"
           "Exit status:\n"
           "  0    the program ended normally, or its window was closed\n"
           "  1    no display, no data set in the folder, or a data file missing\n"
           "  2    the command line was not valid\n"
           "  130  interrupted (Ctrl-C); 143 terminated (SIGTERM)\n";
}
