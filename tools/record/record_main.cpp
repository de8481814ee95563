// SPDX-License-Identifier: MIT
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
#include "platform/common/command_line.h"
#include "platform/common/data_location.h"
#include "platform/common/output_file.h"
#include "platform/common/output_file_system.h"
#include "platform/common/program_end.h"
#include "platform/common/vga_state.h"
#include "platform/openmpt/engine_virtual.h"
#include "platform/openmpt/song_player.h"
#include "platform/virtual/virtual_machine.h"
#include "progress_line.h"
#include "record_options.h"
#include "recorded_picture.h"
#include "sound_track.h"
#include "staged_outputs.h"
#include "written_file.h"
#include "video_pipe.h"

namespace {

constexpr const char* kProgram = "snorkelvisan-record";
constexpr int kStatusUsage = 64;
constexpr int kStatusNoMemory = 71;
constexpr int kStatusCannotWrite = 73;
// A still picture is sent again at least this often, so that keyframes come as often in time.
constexpr std::int64_t kRepeatNs = 2000000000;

// Everything a recording writes, and where it stands.
struct Recording {
    const RecordOptions* options = nullptr;
    bool video = false;
    bool frames = false;
    bool sound = false;              // a sound track is kept (for the video or the WAV file)
    std::string wavTemp, traceTemp;  // their staged names
    VideoPipe pipe;
    FrameFiles files;
    SoundTrack track;
    RecordedPicture picture;
    ShownScreen shown;
    const std::uint8_t* sent = nullptr;  // the picture last sent to the encoder (in rec.pipe's ring)
    ProgressLine progress;
    std::int64_t soundSentFrame = 0;  // sound frames already in the stream
    std::int64_t lastFrameNs = -1;    // time of the last frame sent to the encoder or the PNGs
    std::int64_t nextRepeatNs = kRepeatNs;
    std::string error;    // the first failure; the run is ended on it
    int errorStatus = 0;  // the exit status for it
};

Recording rec;

void onSound(void*, const EngineAudioBlock& block) {
    soundPlace(rec.track, block.startNs, block.rate, block.samples, block.frames);
}

bool encoderFailed() {
    videoWhyFailed(rec.pipe, rec.error, rec.errorStatus);
    return false;
}

// Sends the sound before sound frame `upTo` (silence where none came) to its encoder.
bool sendSoundUpTo(std::int64_t upTo) {
    if (!rec.video || upTo <= rec.soundSentFrame) return true;
    soundExtendTo(rec.track, upTo);
    bool ok = videoSound(rec.pipe, soundFrameNs(rec.soundSentFrame), soundAt(rec.track, rec.soundSentFrame),
                         std::size_t(upTo - rec.soundSentFrame));
    rec.soundSentFrame = upTo;
    // Without a WAV file, what is sent is needed no more.
    if (rec.options->wavFile.empty()) soundForget(rec.track, upTo);
    return ok || encoderFailed();
}

bool sendPicture(const std::uint8_t* pixels, std::int64_t atNs) {
    if (!videoFrame(rec.pipe, atNs, pixels)) return encoderFailed();
    rec.lastFrameNs = atNs;
    while (rec.nextRepeatNs <= atNs) rec.nextRepeatNs += kRepeatNs;
    return true;
}

// A retrace at `atNs` for the video. A new picture: the one before it is sent again a retrace
// earlier when it has stood longer, so that a still taken at any moment (ffmpeg -ss T and mpv's
// --start T take the first frame at or after T, whatever the frames' durations) shows what was
// on the screen then; a still picture: in H.264 sent again every 2 s, so that a keyframe comes
// at least that often (every FFV1 frame is one).
bool videoRetrace(std::int64_t atNs, bool changed) {
    bool lossless = rec.pipe.pixels == MkvPixels::bgr0;
    if (changed) {
        std::uint8_t* next = videoFrameBuffer(rec.pipe, rec.sent);
        if (lossless) pictureToBgr0(rec.picture, next);
        else pictureToYuv420(rec.picture, next, rec.sent);
        if (rec.lastFrameNs >= 0 && atNs - kRefreshPeriodNs > rec.lastFrameNs &&
            !sendPicture(rec.sent, atNs - kRefreshPeriodNs))
            return false;
        rec.sent = next;
        return sendPicture(rec.sent, atNs);
    }
    if (!lossless && rec.lastFrameNs >= 0 && atNs >= rec.nextRepeatNs) return sendPicture(rec.sent, atNs);
    return true;
}

// Records the retrace `frame` shows at `atNs` (not before the last frame recorded).
bool recordRetrace(const VirtualFrame& frame, std::int64_t atNs) {
    bool changed = screenChanged(rec.shown, frame);
    if (changed) {
        drawFramePicture(rec.picture, frame);
        if (rec.frames && !framesWrite(rec.files, atNs, rec.picture, rec.error)) {
            rec.errorStatus = kStatusCannotWrite;
            return false;
        }
    }
    if (rec.video) {
        // The engine has handed over all the sound up to this frame (onFrame asked for it).
        if (!sendSoundUpTo(soundFrameAt(atNs)) || !videoRetrace(atNs, changed)) return false;
    } else if (changed) {
        rec.lastFrameNs = atNs;
    }
    return true;
}

std::string outOfMemory() {
    return "out of memory: a recording of " + std::to_string(rec.picture.width) + "x" +
           std::to_string(rec.picture.height) + " needs more than the system gives";
}

void onFrame(void*, const VirtualFrame& frame) {
    stopIfInterrupted();
    if (rec.sound) engineVirtualRenderUpTo(frame.atNs);
    // The first retrace's picture stands for the moment of power-on, too.
    bool recorded = false;
    try {
        recorded = recordRetrace(frame, rec.lastFrameNs < 0 ? 0 : frame.atNs);
    } catch (const std::bad_alloc&) {
        // Not the demo's own failure: the run ends, and the recording with it.
        rec.error = outOfMemory();
        rec.errorStatus = kStatusNoMemory;
    }
    if (!recorded) throw ProgramEnd{rec.errorStatus};
    progressUpdate(rec.progress, frame.atNs);
}

// The screen as the demo left it, for the frames after its end.
VirtualFrame finalFrame(std::int64_t atNs) { return VirtualFrame{atNs, 0, vga.mode, vga.memory, vga.dac, &vga.text}; }

// After the run: the last screen until the end of the hold (the cursor still blinks), then a
// last copy so that the video lasts until then, and the sound to the same end.
bool recordEnd(std::int64_t runEndNs, std::int64_t& endNs) {
    if (rec.sound) engineVirtualRenderUpTo(runEndNs);
    std::int64_t holdEnd = runEndNs + rec.options->holdMs * 1000000;
    if (!recordRetrace(finalFrame(runEndNs), std::max<std::int64_t>(runEndNs, rec.lastFrameNs))) return false;
    // Each frame lasts at least a retrace, so none starts in the hold's last retrace.
    for (std::int64_t k = runEndNs / kRefreshPeriodNs + 1; (k + 1) * kRefreshPeriodNs <= holdEnd; ++k)
        if (!recordRetrace(finalFrame(k * kRefreshPeriodNs), k * kRefreshPeriodNs)) return false;
    // The last frame lasts one retrace, so a copy at the end of the hold less one retrace ends
    // the video at the end of the hold.
    std::int64_t closing = holdEnd - kRefreshPeriodNs;
    if (rec.video && closing > rec.lastFrameNs) {
        if (!sendSoundUpTo(soundFrameAt(closing)) || !sendPicture(rec.sent, closing)) return false;
    }
    endNs = std::max(holdEnd, rec.lastFrameNs + kRefreshPeriodNs);
    return sendSoundUpTo(soundFrameAt(endNs));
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

bool writeTrace(const std::string& path, const std::string& shown, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");  // "b": the same bytes on every system
    bool ok = f != nullptr;
    for (const std::string& line : virtualTrace())
        if (ok) ok = std::fprintf(f, "%s\n", line.c_str()) >= 0;
    int e;
    ok = closeWrittenFile(f, ok, &e);
    if (!ok) error = "cannot write the trace to " + shown + ": " + std::strerror(e);
    return ok;
}

int fail(const std::string& message, int status) {
    progressClear(rec.progress);
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    if (rec.frames) framesDiscard(rec.files);
    discardStaged();
    return status;
}

// Stages every output before the run, so a bad place costs no waiting.
bool stageOutputs(const RecordOptions& options, std::string& error, int& status) {
    status = kStatusCannotWrite;
    if (rec.frames && !folderFreeForOutput(options.framesDir, error)) return false;
    if (!options.traceFile.empty() && (rec.traceTemp = stageOutput(options.traceFile, StagedKind::file, error)).empty())
        return false;
    if (!options.wavFile.empty() && (rec.wavTemp = stageOutput(options.wavFile, StagedKind::file, error)).empty())
        return false;
    if (rec.frames) {
        std::string dir = stageOutput(options.framesDir, StagedKind::folder, error);
        if (dir.empty() || !framesBegin(rec.files, dir, options.framesDir, error)) return false;
    }
    if (rec.video) {
        VideoSettings settings{options.videoFile, options.rate, rec.picture.width, rec.picture.height,
                               rec.picture.truecolour};
        if (!videoStart(rec.pipe, settings, error, status)) return false;
    }
    return true;
}

// `path` as named from the folder the program was started in, `here`, so that it holds after a
// change of folder; "" stays "".
std::string inStartFolder(const std::string& path, const std::string& here) {
    if (path.empty() || path[0] == '/') return path;
    return here + "/" + path;
}

struct NamedOutput {
    const char* option;
    const std::string* name;
    OutputKind kind;
    OutputPlace place;
};

// Every output's place before the run: each must be able to take what goes there, and no two may
// end in one file (one would be lost). A device such as /dev/null takes any number of them.
bool checkOutputs(const RecordOptions& o, std::string& error, int& status) {
    NamedOutput outputs[] = {{"the video", &o.videoFile, OutputKind::file, {}},
                             {"--frames", &o.framesDir, OutputKind::folder, {}},
                             {"--wav", &o.wavFile, OutputKind::file, {}},
                             {"--trace", &o.traceFile, OutputKind::file, {}}};
    for (NamedOutput& out : outputs) {
        if (out.name->empty()) continue;
        if (!outputPlace(*out.name, out.kind, out.place, error)) {
            status = kStatusCannotWrite;
            return false;
        }
        for (const NamedOutput& before : outputs) {
            if (&before == &out) break;
            if (before.name->empty() || out.place.direct || !samePlace(before.place, out.place)) continue;
            error = "\"" + *out.name + "\" is named for two outputs (" + before.option + " and " + out.option +
                    "); give each its own";
            status = kStatusUsage;
            return false;
        }
    }
    return true;
}

int run(RecordOptions& options);

}  // namespace

int main(int argc, char** argv) {
    cli::startProgram("snorkelvisan-record");
    RecordOptions options;
    std::string error;
    if (!parseRecordOptions(argc, argv, options, error)) return cli::usageError(kProgram, error, kStatusUsage);
    if (options.help) return cli::printHelp(kProgram, recordUsage());
    if (options.version) return cli::printVersion(kProgram);
    if (!options.anyOutput())
        return cli::usageError(kProgram,
                               "nothing to record: give a video file (such as demo.mp4 or demo.mkv), --frames DIR, "
                               "--wav FILE or --trace FILE",
                               kStatusUsage);
    try {
        return run(options);
    } catch (const std::bad_alloc&) {
        return fail(outOfMemory(), kStatusNoMemory);
    }
}

namespace {

int run(RecordOptions& options) {
    std::string error;
    // With --data, or installed and started in a folder without the data set, the recorder runs
    // elsewhere; what it writes still goes where it was named, from the folder it was started in.
    if (!options.dataDir.empty() || !folderHoldsDataSet(".")) {
        int e = 0;
        std::string here = outfs::currentFolder(e);
        for (std::string* path : {&options.videoFile, &options.framesDir, &options.wavFile, &options.traceFile}) {
            if (here.empty() && !path->empty() && (*path)[0] != '/') {
                std::fprintf(stderr,
                             "%s: cannot write %s: the folder the recorder was started in cannot be named (%s); "
                             "give the outputs as absolute paths\n",
                             kProgram, path->c_str(), outfs::describe(e).c_str());
                return kStatusCannotWrite;
            }
            *path = inStartFolder(*path, here);
        }
        if (!options.dataDir.empty() && ::chdir(options.dataDir.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot change into the data folder '%s': %s\n", kProgram, options.dataDir.c_str(),
                         std::strerror(errno));
            return 1;
        }
        if (!useDataSet(kProgram, !options.dataDir.empty())) return 1;
    }
    rec.options = &options;
    rec.video = !options.videoFile.empty();
    rec.frames = !options.framesDir.empty();
    rec.sound = rec.video || !options.wavFile.empty();

    // From here a signal removes everything staged and ends the program at once.
    discardStagedOnSignals(kProgram);
    if (options.width > 0) pictureInitSized(rec.picture, options.width, options.height);
    else pictureInit(rec.picture, options.scale);
    bool h264 = rec.video && !videoLossless(options.videoFile);
    pictureWants(rec.picture, rec.frames || (rec.video && !h264), h264);
    int status = 0;
    if (!checkOutputs(options, error, status))
        return status == kStatusUsage ? cli::usageError(kProgram, error, status) : fail(error, status);
    if (!stageOutputs(options, error, status)) return fail(error, status);

    progressStart(rec.progress);
    // The progress line and the demo's console text would share the terminal's last line; while
    // the line is live, the console text is taken from the trace and printed after the run.
    bool consoleAfterRun = rec.progress.live && ::isatty(1) == 1;
    VirtualConfig config;
    config.echoConsole = !consoleAfterRun;
    config.recordTrace = !options.traceFile.empty() || consoleAfterRun;
    config.keys = options.keys;
    config.calendarStart = options.calendarStart;
    if (rec.video || rec.frames || rec.sound) config.onFrame = onFrame;
    engineVirtualSetAudioSink(rec.sound ? onSound : nullptr, nullptr);
    // The player's dither is random noise: without it a recording is the same bytes on every run
    // and every machine, so that an archive can check a copy against its master by its hash.
    songSetDither(0);
    status = virtualRun(demoMain, config);
    if (consoleAfterRun) {
        progressClear(rec.progress);
        printConsoleFromTrace();
    }
    std::fflush(stdout);
    if (!rec.error.empty()) return fail(rec.error, rec.errorStatus);

    std::int64_t endNs = 0;
    if (!recordEnd(virtualNowNs(), endNs)) return fail(rec.error, rec.errorStatus);
    if (rec.frames && !framesEnd(rec.files, endNs, error)) return fail(error, kStatusCannotWrite);
    if (!options.wavFile.empty() && !writeWavFile(rec.wavTemp, options.wavFile, rec.track, soundFrameAt(endNs), error))
        return fail(error, kStatusCannotWrite);
    if (!options.traceFile.empty() && !writeTrace(rec.traceTemp, options.traceFile, error))
        return fail(error, kStatusCannotWrite);
    int encoderStatus = 0;
    if (rec.video && !videoFinish(rec.pipe, error, encoderStatus)) return fail(error, encoderStatus);
    if (!commitStaged(error)) return fail(error, kStatusCannotWrite);
    progressEnd(rec.progress, endNs);
    return status;
}

}  // namespace
