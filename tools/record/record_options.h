// The recorder's command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RecordOptions {
    std::vector<std::int64_t> keyTimesMs;  // a key press (space) at each virtual millisecond
    std::string traceFile;                 // where the trace goes; empty: no trace file
    bool help = false;
};

// Parses argv; on a bad argument returns false with a message in `error`.
bool parseRecordOptions(int argc, char** argv, RecordOptions& options, std::string& error);

// The usage text.
const char* recordUsage();
