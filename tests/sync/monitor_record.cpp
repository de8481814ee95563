// SPDX-License-Identifier: MIT
// Records a sound server's source (a null sink's monitor) through libpulse, with the moment each
// block was played by the sink on the monotonic clock, so that what a program played can be
// matched with what it showed at the same moment.
//   usage: snv_sync_monitor_record SOURCE OUT.raw OUT.stamps SECONDS
// OUT.stamps.steady is made once the server's timing of the recording has settled.
// OUT.raw: 44.1 kHz 16-bit stereo. OUT.stamps: "FRAMES NS" lines, the frames recorded so far and
// when the last of them was played (CLOCK_MONOTONIC), then "overflows N": blocks the server had to
// drop because this recorder fell behind (the recording is then no reference).
#include <pulse/pulseaudio.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

volatile std::sig_atomic_t stopAsked = 0;
void onSignal(int) { stopAsked = 1; }

struct Recorder {
    FILE* raw = nullptr;
    FILE* stamps = nullptr;
    const char* steadyFile = nullptr;
    int steadyBlocks = 0;
    long long frames = 0;
    long long overflows = 0;
    bool failed = false;
    bool ready = false;
};

long long monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void onRead(pa_stream* s, size_t, void* userdata) {
    auto* r = static_cast<Recorder*>(userdata);
    const void* data;
    size_t bytes;
    while (pa_stream_readable_size(s) > 0) {
        if (pa_stream_peek(s, &data, &bytes) < 0) {
            r->failed = true;
            return;
        }
        if (bytes == 0) break;
        // A hole (data == nullptr) is sound the server did not have: kept as silence, so the frame
        // count stays the sink's.
        if (data) std::fwrite(data, 1, bytes, r->raw);
        else
            for (size_t i = 0; i < bytes; ++i) std::fputc(0, r->raw);
        pa_stream_drop(s);
        r->frames += (long long)(bytes / 4);
        // The latency of a record stream is how long ago the frame at the read position was
        // captured; for a sink's monitor that is when the sink played it (negative: not yet).
        pa_usec_t latency;
        int negative = 0;
        long long now = monotonicNs();
        if (pa_stream_get_latency(s, &latency, &negative) == 0) {
            long long ns = (long long)latency * 1000;
            std::fprintf(r->stamps, "%lld %lld\n", r->frames, negative ? now + ns : now - ns);
            // A server reports its monitor's latency wrongly for a while after a record stream
            // starts (PulseAudio: half a second off, then a ramp): steady is a latency of a block
            // or two, for half a second. Then the file says so to whoever waits to start playing.
            if (ns < 30000000) ++r->steadyBlocks;
            else r->steadyBlocks = 0;
            if (r->steadyBlocks == 100 && r->steadyFile) {
                std::fflush(r->stamps);
                if (FILE* f = std::fopen(r->steadyFile, "w")) std::fclose(f);
            }
        }
    }
}

void onOverflow(pa_stream*, void* userdata) { ++static_cast<Recorder*>(userdata)->overflows; }

void onState(pa_stream* s, void* userdata) {
    auto* r = static_cast<Recorder*>(userdata);
    if (pa_stream_get_state(s) == PA_STREAM_READY) r->ready = true;
    if (pa_stream_get_state(s) == PA_STREAM_FAILED) r->failed = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: snv_sync_monitor_record SOURCE OUT.raw OUT.stamps SECONDS\n");
        return 64;
    }
    double seconds = std::atof(argv[4]);
    Recorder r;
    std::string steady = std::string(argv[3]) + ".steady";
    r.steadyFile = steady.c_str();
    r.raw = std::fopen(argv[2], "wb");
    r.stamps = std::fopen(argv[3], "w");
    if (!r.raw || !r.stamps) {
        std::fprintf(stderr, "snv_sync_monitor_record: cannot write %s or %s\n", argv[2], argv[3]);
        return 73;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "snv-sync-monitor");
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "snv_sync_monitor_record: no sound server: %s\n", pa_strerror(pa_context_errno(context)));
        return 69;
    }
    while (pa_context_get_state(context) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || pa_mainloop_iterate(loop, 1, nullptr) < 0) {
            std::fprintf(stderr, "snv_sync_monitor_record: the server refused: %s\n",
                         pa_strerror(pa_context_errno(context)));
            return 69;
        }
    }
    pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
    pa_stream* stream = pa_stream_new(context, "monitor", &spec, nullptr);
    pa_stream_set_read_callback(stream, onRead, &r);
    pa_stream_set_overflow_callback(stream, onOverflow, &r);
    pa_stream_set_state_callback(stream, onState, &r);
    // Blocks of 256 frames (5.8 ms), each stamped as it arrives.
    pa_buffer_attr attr{};
    attr.maxlength = attr.tlength = attr.prebuf = attr.minreq = std::uint32_t(-1);
    attr.fragsize = 256 * 4;
    auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                   PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream, argv[1], &attr, flags) < 0) {
        std::fprintf(stderr, "snv_sync_monitor_record: cannot record %s: %s\n", argv[1],
                     pa_strerror(pa_context_errno(context)));
        return 69;
    }
    long long end = monotonicNs() + (long long)(seconds * 1e9);
    while (!stopAsked && !r.failed && monotonicNs() < end) {
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0 && !stopAsked) break;
    }
    if (r.failed || !r.ready) {
        std::fprintf(stderr, "snv_sync_monitor_record: the recording of %s failed\n", argv[1]);
        return 69;
    }
    std::fprintf(r.stamps, "overflows %lld\n", r.overflows);
    std::fclose(r.raw);
    std::fclose(r.stamps);
    pa_stream_disconnect(stream);
    pa_context_disconnect(context);
    pa_mainloop_free(loop);
    return 0;
}
