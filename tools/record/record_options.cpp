// Parsing the recorder's command line.
#include "record_options.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool parseKeyTimes(const std::string& list, std::vector<std::int64_t>& out, std::string& error) {
    std::size_t at = 0;
    while (at <= list.size()) {
        std::size_t comma = list.find(',', at);
        std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        errno = 0;
        long long ms = std::strtoll(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || errno != 0 || ms < 0) {
            error = "--keys takes milliseconds separated by commas, such as 500,12000; not \"" + item + "\"";
            return false;
        }
        if (!out.empty() && ms < out.back()) {
            error = "--keys times must not go backwards (" + item + " after " + std::to_string(out.back()) + ")";
            return false;
        }
        out.push_back(ms);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return true;
}

}  // namespace

const char* recordUsage() {
    return "usage: snorkelvisan-record [--keys MS[,MS...]] [--trace FILE]\n"
           "Runs the demo on the virtual machine in the current directory (which holds the data\n"
           "files) and exits with the demo's status.\n"
           "  --keys MS[,MS...]  press a key (space) at each given virtual millisecond\n"
           "  --trace FILE       write the trace of every display, console, key, clock and engine\n"
           "                     event with its virtual time to FILE\n"
           "When the demo waits for a key and no scripted key is left, the run ends with status 2.\n";
}

bool parseRecordOptions(int argc, char** argv, RecordOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--keys") {
            std::string list;
            if (!value(list) || !parseKeyTimes(list, options.keyTimesMs, error)) return false;
        } else if (a == "--trace") {
            if (!value(options.traceFile)) return false;
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    return true;
}
