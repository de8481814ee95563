// Help, version and usage-error output shared by every program.
#include "platform/common/command_line.h"

#include "snv_version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

const char* version() { return SNV_VERSION; }

namespace {

int finishStdout(const char* program) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to the standard output: %s\n", program,
                     std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}

}  // namespace

const char* programName(const char* argv0, const char* fallback) {
    if (!argv0 || !*argv0) return fallback;
    const char* slash = std::strrchr(argv0, '/');
    const char* name = slash ? slash + 1 : argv0;
    return *name ? name : fallback;
}

int printVersion(const char* program) {
    errno = 0;
    std::printf("%s %s\n", program, SNV_VERSION);
    std::printf("Art, music and code made for this port by the Snorkelvisan developers.\n");
    return finishStdout(program);
}

int printHelp(const char* program, const std::string& text) {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return finishStdout(program);
}

int usageError(const char* program, const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program,
                 message.c_str(), program);
    return status;
}

}  // namespace cli
