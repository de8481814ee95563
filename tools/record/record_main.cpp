// snorkelvisan-record: runs the demo headless on the virtual machine and exits with its status.
#include <cstdio>
#include <string>

#include "demo/demo.h"
#include "platform/virtual/virtual_machine.h"
#include "record_options.h"

namespace {

constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kSpaceScanCode = 0x39;

bool writeTrace(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (const std::string& line : virtualTrace()) std::fprintf(f, "%s\n", line.c_str());
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    RecordOptions options;
    std::string error;
    if (!parseRecordOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "snorkelvisan-record: %s\n%s", error.c_str(), recordUsage());
        return 64;
    }
    if (options.help) {
        std::fputs(recordUsage(), stdout);
        return 0;
    }
    VirtualConfig config;
    config.echoConsole = true;
    config.recordTrace = !options.traceFile.empty();
    for (std::int64_t ms : options.keyTimesMs) config.keys.push_back({ms * 1000000, kSpace, kSpaceScanCode});
    int status = virtualRun(demoMain, config);
    if (!options.traceFile.empty() && !writeTrace(options.traceFile)) {
        std::fprintf(stderr, "snorkelvisan-record: cannot write the trace to %s\n", options.traceFile.c_str());
        return status == 0 ? 1 : status;
    }
    return status;
}
