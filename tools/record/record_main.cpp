// snorkelvisan-record: runs the demo headless on the virtual machine and records it as a video
// (through ffmpeg), PNG frames, a WAV file and/or a trace; exits with the demo's status.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "frame_files.h"
#include "mkv_stream.h"
#include "platform/common/program_end.h"
#include "platform/common/vga_state.h"
#include "platform/openmpt/engine_virtual.h"
#include "platform/virtual/virtual_machine.h"
#include "progress_line.h"
#include "record_options.h"
#include "recorded_picture.h"
#include "sound_track.h"
#include "video_pipe.h"
#include "platform/common/command_line.h"

namespace {

constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kSpaceScanCode = 0x39;
constexpr int kStatusUsage = 64;
constexpr int kStatusNoFfmpeg = 69;
constexpr int kStatusCannotWrite = 73;
constexpr int kStatusInterrupted = 130;

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

// Everything a recording writes, and where it stands.
struct Recording {
    const RecordOptions* options = nullptr;
    bool video = false;
    bool frames = false;
    bool sound = false;          // a sound track is kept (for the video or the WAV file)
    VideoPipe pipe;
    MkvStream stream;
    FrameFiles files;
    SoundTrack track;
    RecordedPicture picture;
    ShownScreen shown;
    std::vector<std::uint8_t> rgb;
    ProgressLine progress;
    std::int64_t soundSentFrame = 0;   // sound frames already in the stream
    std::int64_t lastFrameNs = -1;     // time of the last frame recorded
    std::string error;                 // the first failure; the run is ended on it
    int errorStatus = 0;               // the exit status for it
};

Recording rec;

void onSound(void*, const EngineAudioBlock& block) {
    soundPlace(rec.track, block.startNs, block.rate, block.samples, block.frames);
}

// Sends the sound before sound frame `upTo` (silence where none came) into the stream.
void sendSoundUpTo(std::int64_t upTo) {
    if (!rec.video || upTo <= rec.soundSentFrame) return;
    soundExtendTo(rec.track, upTo);
    mkvAudio(rec.stream, soundFrameNs(rec.soundSentFrame), rec.track.samples.data() + rec.soundSentFrame * kSoundChannels,
             std::size_t(upTo - rec.soundSentFrame));
    rec.soundSentFrame = upTo;
}

// Records the picture of `frame` at `atNs` (not before the last frame recorded).
bool recordPicture(const VirtualFrame& frame, std::int64_t atNs) {
    drawFramePicture(rec.picture, frame);
    if (rec.frames && !framesWrite(rec.files, atNs, rec.picture, rec.error)) {
        rec.errorStatus = kStatusCannotWrite;
        return false;
    }
    if (rec.video) {
        // The engine has handed over all the sound up to this frame (onFrame asked for it), so
        // the stream carries sound and picture in time order.
        sendSoundUpTo(soundFrameAt(atNs));
        pictureToRgb(rec.picture, rec.rgb);
        if (!mkvVideoFrame(rec.stream, atNs, rec.rgb.data())) {
            rec.error = "ffmpeg stopped reading the frames (its messages are above)";
            rec.errorStatus = kStatusNoFfmpeg;
            return false;
        }
    }
    rec.lastFrameNs = atNs;
    return true;
}

void onFrame(void*, const VirtualFrame& frame) {
    if (interrupted) {
        rec.error = "interrupted";
        throw ProgramEnd{kStatusInterrupted};
    }
    if (rec.sound) engineVirtualRenderUpTo(frame.atNs);
    if (screenChanged(rec.shown, frame)) {
        // The first retrace's picture stands for the moment of power-on, too.
        if (!recordPicture(frame, rec.lastFrameNs < 0 ? 0 : frame.atNs)) throw ProgramEnd{rec.errorStatus};
    }
    progressUpdate(rec.progress, frame.atNs);
}

// The screen as the demo left it, for the frames after its end.
VirtualFrame finalFrame(std::int64_t atNs) {
    return VirtualFrame{atNs, 0, vga.mode, vga.memory, vga.dac, &vga.text};
}

// After the run: the last screen until the end of the hold (the cursor still blinks), then a
// last copy so that the video lasts until then, and the sound to the same end.
bool recordEnd(std::int64_t runEndNs, std::int64_t& endNs) {
    if (rec.sound) engineVirtualRenderUpTo(runEndNs);
    std::int64_t holdEnd = runEndNs + rec.options->holdMs * 1000000;
    VirtualFrame last = finalFrame(runEndNs);
    if (screenChanged(rec.shown, last) && !recordPicture(last, std::max<std::int64_t>(runEndNs, rec.lastFrameNs))) return false;
    // Each frame lasts at least a retrace, so none starts in the hold's last retrace.
    for (std::int64_t k = runEndNs / kRefreshPeriodNs + 1; (k + 1) * kRefreshPeriodNs <= holdEnd; ++k) {
        VirtualFrame held = finalFrame(k * kRefreshPeriodNs);
        if (screenChanged(rec.shown, held) && !recordPicture(held, held.atNs)) return false;
    }
    // The last frame lasts one retrace, so a copy at the end of the hold less one retrace ends
    // the video at the end of the hold.
    std::int64_t closing = holdEnd - kRefreshPeriodNs;
    if (rec.video && closing > rec.lastFrameNs) {
        sendSoundUpTo(soundFrameAt(closing));
        if (!mkvVideoFrame(rec.stream, closing, rec.rgb.data())) {
            rec.error = "ffmpeg stopped reading the frames (its messages are above)";
            rec.errorStatus = kStatusNoFfmpeg;
            return false;
        }
        rec.lastFrameNs = closing;
    }
    endNs = std::max(holdEnd, rec.lastFrameNs + kRefreshPeriodNs);
    sendSoundUpTo(soundFrameAt(endNs));
    return true;
}

bool checkWritable(const std::string& path, std::string& error) {
    std::string probe = path + ".part";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

// The console text of the run, from the trace's console lines (UTF-8; a line break written as
// backslash n, a carriage return as backslash r, a backslash or quote after a backslash).
void printConsoleFromTrace() {
    const std::string marker = " console \"";
    bool endsLine = true;
    for (const std::string& line : virtualTrace()) {
        std::size_t at = line.find(marker);
        if (at == std::string::npos || line.size() < at + marker.size() + 1) continue;
        std::string text;
        for (std::size_t i = at + marker.size(); i + 1 < line.size(); ++i) {
            char c = line[i];
            if (c == '\\' && i + 2 < line.size()) {
                char e = line[++i];
                text += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
            } else {
                text += c;
            }
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        endsLine = text.empty() ? endsLine : text.back() == '\n';
    }
    if (!endsLine) std::fputc('\n', stdout);
}

bool writeTrace(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (const std::string& line : virtualTrace()) std::fprintf(f, "%s\n", line.c_str());
    return std::fclose(f) == 0;
}

void discardOutputs() {
    if (rec.video) videoAbandon(rec.pipe);
    if (rec.frames) framesDiscard(rec.files);
}

int fail(const std::string& message, int status) {
    progressClear(rec.progress);
    std::fprintf(stderr, "snorkelvisan-record: %s\n", message.c_str());
    discardOutputs();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    cli::startProgram("snorkelvisan-record");
    RecordOptions options;
    std::string error;
    if (!parseRecordOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "snorkelvisan-record: %s\n%s", error.c_str(), recordUsage());
        return kStatusUsage;
    }
    if (options.help) {
        std::fputs(recordUsage(), stdout);
        return 0;
    }
    rec.options = &options;
    rec.video = !options.videoFile.empty();
    rec.frames = !options.framesDir.empty();
    rec.sound = rec.video || !options.wavFile.empty();
    bool recording = rec.video || rec.frames || rec.sound;

    // While recording, an interruption ends the run at its next retrace and the outputs go.
    if (recording) {
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
    }
    // Every output is tried before the run, so a bad place costs no waiting.
    if (!options.wavFile.empty() && !checkWritable(options.wavFile, error)) return fail(error, kStatusCannotWrite);
    if (!options.traceFile.empty() && !checkWritable(options.traceFile, error)) return fail(error, kStatusCannotWrite);
    if (rec.frames && !framesBegin(rec.files, options.framesDir, error)) return fail(error, kStatusCannotWrite);
    pictureInit(rec.picture, options.scale);
    std::signal(SIGPIPE, SIG_IGN);
    if (rec.video) {
        VideoSettings settings{options.videoFile, options.rate};
        if (!videoStart(rec.pipe, settings, error)) {
            rec.video = false;
            bool cannotWrite = error.rfind("cannot write", 0) == 0;
            return fail(error, cannotWrite ? kStatusCannotWrite : kStatusNoFfmpeg);
        }
        mkvBegin(rec.stream, rec.pipe.in, rec.picture.width, rec.picture.height, kRefreshPeriodNs, kSoundRate,
                 kSoundChannels);
    }

    progressStart(rec.progress);
    // The progress line and the demo's console text would share the terminal's last line; while
    // the line is live, the console text is taken from the trace and printed after the run.
    bool consoleAfterRun = recording && rec.progress.live && ::isatty(1) == 1;
    VirtualConfig config;
    config.echoConsole = !consoleAfterRun;
    config.recordTrace = !options.traceFile.empty() || consoleAfterRun;
    for (std::int64_t ms : options.keyTimesMs) config.keys.push_back({ms * 1000000, kSpace, kSpaceScanCode});
    if (recording) {
        config.onFrame = onFrame;
        engineVirtualSetAudioSink(rec.sound ? onSound : nullptr, nullptr);
    }
    int status = virtualRun(demoMain, config);
    if (consoleAfterRun) {
        progressClear(rec.progress);
        printConsoleFromTrace();
    }
    std::fflush(stdout);

    if (status == kStatusInterrupted && interrupted) return fail("interrupted; nothing was kept", kStatusInterrupted);
    if (!rec.error.empty()) return fail(rec.error, rec.errorStatus);
    if (!options.traceFile.empty() && !writeTrace(options.traceFile)) {
        std::fprintf(stderr, "snorkelvisan-record: cannot write the trace to %s\n", options.traceFile.c_str());
        discardOutputs();
        return status == 0 ? kStatusCannotWrite : status;
    }
    if (!recording) return status;

    std::int64_t endNs = 0;
    if (!recordEnd(virtualNowNs(), endNs)) return fail(rec.error, rec.errorStatus);
    if (rec.frames && !framesEnd(rec.files, endNs, error)) return fail(error, kStatusCannotWrite);
    if (!options.wavFile.empty() && !writeWavFile(options.wavFile, rec.track, soundFrameAt(endNs), error))
        return fail(error, kStatusCannotWrite);
    if (rec.video) {
        if (!videoFinish(rec.pipe, error)) {
            rec.video = false;
            if (!options.wavFile.empty()) std::remove(options.wavFile.c_str());
            return fail(error, kStatusNoFfmpeg);
        }
    }
    progressEnd(rec.progress, endNs);
    return status;
}
