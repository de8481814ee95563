// Starting, feeding and finishing ffmpeg.
#include "video_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

struct Container {
    const char* extension;
    const char* format;       // ffmpeg's muxer
    const char* audioCodec;
    bool faststart;           // index at the front, so players can start before the whole file is read
};

// H.264 everywhere: fast at this picture size, and played by everything.
const Container kContainers[] = {
    {".mp4", "mp4", "aac", true},
    {".m4v", "mp4", "aac", true},
    {".mov", "mov", "aac", true},
    {".mkv", "matroska", "flac", false},
};

std::string lowerExtension(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot);
    for (char& c : e) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return e;
}

const Container* containerOf(const std::string& path) {
    std::string e = lowerExtension(path);
    for (const Container& c : kContainers)
        if (e == c.extension) return &c;
    return nullptr;
}

std::string rateText(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", rate);
    return text;
}

// The arguments that ffmpeg gets, without the program name.
std::vector<std::string> ffmpegArguments(const VideoSettings& settings, const std::string& partPath) {
    const Container* c = containerOf(settings.outPath);
    std::vector<std::string> a = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "matroska",
                                  "-i", "pipe:0", "-map", "0:v", "-map", "0:a?",
                                  // Cartoon pictures, mostly still: x264's fast preset is plenty.
                                  "-c:v", "libx264", "-preset", "veryfast", "-tune", "animation", "-crf", "18",
                                  "-pix_fmt", "yuv420p", "-aspect", "4:3"};
    if (settings.rate > 0) {
        a.insert(a.end(), {"-fps_mode", "cfr", "-r", rateText(settings.rate)});
    } else {
        // Each frame keeps its retrace time; a still picture is one long frame.
        a.insert(a.end(), {"-fps_mode", "passthrough"});
    }
    a.insert(a.end(), {"-c:a", c ? c->audioCodec : "aac"});
    // ffmpeg's default AAC search costs more than all the pictures; its fast coder is plenty here.
    if (c && std::strcmp(c->audioCodec, "aac") == 0) a.insert(a.end(), {"-aac_coder", "fast", "-b:a", "192k"});
    if (c && c->faststart) a.insert(a.end(), {"-movflags", "+faststart"});
    a.insert(a.end(), {"-f", c ? c->format : "mp4", partPath});
    return a;
}

}  // namespace

bool videoContainerKnown(const std::string& path, std::string* known) {
    if (known) {
        known->clear();
        for (const Container& c : kContainers) *known += (known->empty() ? "" : ", ") + std::string(c.extension);
    }
    return containerOf(path) != nullptr;
}

bool videoStart(VideoPipe& video, const VideoSettings& settings, std::string& error) {
    video = VideoPipe{};
    video.outPath = settings.outPath;
    video.partPath = settings.outPath + ".part";
    std::FILE* probe = std::fopen(video.partPath.c_str(), "wb");
    if (!probe) {
        error = "cannot write " + settings.outPath + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        std::remove(video.partPath.c_str());
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    std::vector<std::string> args = ffmpegArguments(settings, video.partPath);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("ffmpeg"));
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    int spawned = posix_spawnp(&video.pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        std::remove(video.partPath.c_str());
        video.pid = -1;
        error = std::string("cannot start ffmpeg (install the Debian package ffmpeg): ") + std::strerror(spawned);
        return false;
    }
    video.in = ::fdopen(fds[1], "wb");
    if (!video.in) {
        ::close(fds[1]);
        videoAbandon(video);
        error = "cannot write to ffmpeg";
        return false;
    }
    // Whole frames go through in few system calls.
    std::setvbuf(video.in, nullptr, _IOFBF, 1 << 20);
    return true;
}

bool videoFinish(VideoPipe& video, std::string& error) {
    bool fed = std::fflush(video.in) == 0;
    fed = std::fclose(video.in) == 0 && fed;
    video.in = nullptr;
    int status = 0;
    while (::waitpid(video.pid, &status, 0) < 0 && errno == EINTR) {
    }
    video.pid = -1;
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok || !fed) {
        std::remove(video.partPath.c_str());
        if (WIFSIGNALED(status)) error = "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
        else if (!ok) error = "ffmpeg failed with status " + std::to_string(WEXITSTATUS(status)) + " (its messages are above)";
        else error = "ffmpeg stopped reading the frames";
        return false;
    }
    if (std::rename(video.partPath.c_str(), video.outPath.c_str()) != 0) {
        error = "cannot rename " + video.partPath + " to " + video.outPath + ": " + std::strerror(errno);
        std::remove(video.partPath.c_str());
        return false;
    }
    return true;
}

void videoAbandon(VideoPipe& video) {
    if (video.in) std::fclose(video.in);
    video.in = nullptr;
    if (video.pid > 0) {
        ::kill(video.pid, SIGTERM);
        int status;
        while (::waitpid(video.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    video.pid = -1;
    if (!video.partPath.empty()) std::remove(video.partPath.c_str());
}
