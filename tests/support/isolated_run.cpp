// SPDX-License-Identifier: MIT
// The child-process runner for whole runs on the virtual machine.
#include "isolated_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "child_run.h"
#include "scratch_folder.h"

// Carries a whole virtual machine run out of a child process as one byte string and rebuilds it as
// a RunResult, with helpers for data folders and trace lines. The lambda in runIsolated writes the
// fields in a fixed order, and the code after runInChild reads them back in that same order, so a
// change to one side needs the same change to the other.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult runIsolated(int (*entry)(), const VirtualConfig& config, const std::string& workDir) {
    // The folder travels as the child's note instead of being captured: on Windows the child
    // replays the test case, where a scratch folder would get a different random name.
    ChildOutcome child = runInChild(workDir, [&](const std::string& folder) {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::current_path(folder, ec);
        // Ends the child before the program starts, so a run never happens in the wrong folder;
        // the parent sees a failed child.
        if (ec) std::_Exit(120);
        int status = virtualRun(entry, config);
        std::string out;
        out += std::to_string(status) + "\n";
        out += std::to_string(int(vga.mode)) + "\n";
        // Raw screen and colour bytes can hold any value, newlines included, so they are cut out
        // by length, not by a separator.
        out.append(reinterpret_cast<const char*>(vga.memory), 64000);
        out.append(reinterpret_cast<const char*>(vga.dac), 768);
        for (int r = 0; r < kTextRows; ++r) out += textRow(vga.text, r) + '\x01';
        for (const std::string& line : virtualTrace()) out += line + '\n';
        return out;
    });
    RunResult result;
    result.stderrText = child.stderrText;
    // A failed child hands over no machine state: the screen, colours, rows and trace stay empty.
    if (child.status != 0) {
        result.status = child.status;
        return result;
    }
    const std::string& out = child.result;
    std::size_t p = out.find('\n');
    result.status = std::atoi(out.substr(0, p).c_str());
    std::size_t q = out.find('\n', p + 1);
    result.mode = std::uint8_t(std::atoi(out.substr(p + 1, q - p - 1).c_str()));
    // With status 0 and mode 3 the text begins "0\n3\n", so p = 1, q = 3 and the screen starts at
    // 4, the colours at 64004 and the text rows at 64772.
    std::size_t at = q + 1;
    result.screen.assign(out.begin() + long(at), out.begin() + long(at + 64000));
    at += 64000;
    result.dac.assign(out.begin() + long(at), out.begin() + long(at + 768));
    at += 768;
    for (int r = 0; r < kTextRows; ++r) {
        std::size_t end = out.find('\x01', at);
        result.textRows.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    std::istringstream lines(out.substr(at));
    std::string line;
    while (std::getline(lines, line)) result.trace.push_back(line);
    return result;
}

// Links where the system lets us make them (a data file stays the build's); copies on Windows,
// which allows symbolic links only to administrators. Not hard links: Windows refuses to delete
// a name while its file is open under any name, and other tests open the build's files.
std::string makeDataDir(const std::string& dataDir, const std::vector<std::string>& without) {
    namespace fs = std::filesystem;
    std::string dir = makeScratchFolder("snv-data");
    std::error_code ec;
    // With the error code given, an unreadable dataDir yields no entries instead of throwing, and
    // the result is an empty folder.
    for (const fs::directory_entry& e : fs::directory_iterator(dataDir, ec)) {
        std::string name = e.path().filename().string();
        bool skip = false;
        for (const std::string& w : without) skip = skip || w == name;
        if (skip) continue;
        fs::path to = fs::path(dir) / name;
        std::error_code failed;
        fs::create_symlink(e.path(), to, failed);
        // The copy reuses the same error code, so the throw below happens only when both the link
        // and the copy failed.
        if (failed) fs::copy_file(e.path(), to, failed);
        if (failed) throw std::runtime_error("cannot link " + e.path().string());
    }
    return dir;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // a link into the data set must not be written through
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string eventOf(const std::string& line) {
    // Cuts at the first space only: "12.5 note 4 64" gives "note 4 64", and a line without a space
    // gives "".
    std::size_t space = line.find(' ');
    return space == std::string::npos ? "" : line.substr(space + 1);
}

// atof stops at the first character that is not part of the number, so the event text is ignored.
double timeOf(const std::string& line) { return std::atof(line.c_str()); }

bool reportsMachineState(const std::string& event) {
    return event.rfind("dac ", 0) == 0 || event.rfind("calendar ", 0) == 0 || event.rfind("screen ", 0) == 0;
}

std::vector<std::string> eventsStartingWith(const std::vector<std::string>& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : trace)
        if (eventOf(line).rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}
