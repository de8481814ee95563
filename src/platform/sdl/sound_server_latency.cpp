// SPDX-License-Identifier: MIT
// The sound server's latency over libpulse (sound_server_latency.h). The server lists its streams every
// quarter of a second (more often at first); ours is the one whose application.process.id (its own or its client's) is
// this process.
// - PulseAudio says how much of ours it holds (buffer_usec: what SDL has written and the server
//   has not yet mixed) and how far ahead of playing the sink runs (sink_usec), at a moment of no
//   relation to SDL's callbacks: the buffer falls by the sink's blocks between SDL's writes and
//   the sink's lead is a saw-tooth over its block, so the mean of the recent answers is taken.
// - pipewire-pulse lists both with 0, but keeps the stream's target fill (pulse.attr.tlength, for
//   SDL's pulseaudio driver; SDL's pipewire driver fills each cycle straight from its callback and
//   has none), every stream's node.latency (the graph runs at the smallest, and a buffer made in
//   one cycle is played from the next) and the sink's own latency.
#include "sound_server_latency.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Often at first, when nothing is known yet and the song is about to start, then calmly.
constexpr pa_usec_t kAskFirstEveryUs = 20000;
constexpr int kFirstAsks = 50;
constexpr pa_usec_t kAskEveryUs = 250000;
constexpr int kSamples = 32;                             // PulseAudio's answers of the last second or more
constexpr std::int64_t kLongestBelievedNs = 1000000000;  // more is a server still starting up

struct ServerLatency {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_time_event* timer = nullptr;
    std::atomic<std::int64_t> latencyNs{-1};
    std::string pid;
    std::vector<std::uint32_t> ourClients;  // the server's clients that are this process

    // The mainloop thread's, for the round of lists under way.
    bool pipeWire = false;
    int listsPending = 0;
    int asks = 0;
    bool found = false;
    pa_usec_t buffer = 0, sink = 0, sinkLatency = 0;
    std::int64_t targetFillNs = 0;     // pulse.attr.tlength of ours, on PipeWire
    std::int64_t quantumNs = -1;       // the smallest node.latency of the graph's streams, on PipeWire
    pa_usec_t samples[kSamples] = {};  // PulseAudio's recent answers, buffer_usec + sink_usec
    int sampleCount = 0;
};

ServerLatency sl;

// node.latency "N/RATE" as nanoseconds; -1 when absent or malformed.
std::int64_t nodeLatencyNs(pa_proplist* props) {
    const char* text = pa_proplist_gets(props, "node.latency");
    unsigned long frames = 0, rate = 0;
    if (!text || std::sscanf(text, "%lu/%lu", &frames, &rate) != 2 || rate == 0 || frames == 0) return -1;
    return std::int64_t(frames) * 1000000000 / std::int64_t(rate);
}

void noteQuantum(pa_proplist* props) {
    std::int64_t ns = nodeLatencyNs(props);
    if (ns > 0 && (sl.quantumNs < 0 || ns < sl.quantumNs)) sl.quantumNs = ns;
}

void roundEnds() {
    if (--sl.listsPending > 0) return;
    if (!sl.found) return;  // not playing (yet): the last answer stands
    std::int64_t ns = -1;
    if (!sl.pipeWire) {
        sl.samples[sl.sampleCount++ % kSamples] = sl.buffer + sl.sink;
        int n = std::min(sl.sampleCount, kSamples);
        pa_usec_t sum = 0;
        for (int i = 0; i < n; ++i) sum += sl.samples[i];
        ns = std::int64_t(sum / pa_usec_t(n)) * 1000;
    } else if (sl.quantumNs > 0) {
        ns = sl.targetFillNs + sl.quantumNs + std::int64_t(sl.sinkLatency) * 1000;
    }
    if (ns >= 0 && ns < kLongestBelievedNs) sl.latencyNs.store(ns);
}

void onSink(pa_context*, const pa_sink_info* info, int eol, void*) {
    if (eol) roundEnds();
    else sl.sinkLatency = info->latency;
}

void onSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void*) {
    if (eol) {
        roundEnds();
        return;
    }
    noteQuantum(info->proplist);
    const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    bool ours = pid ? sl.pid == pid
                    : std::find(sl.ourClients.begin(), sl.ourClients.end(), info->client) != sl.ourClients.end();
    if (!ours || info->corked) return;
    sl.found = true;
    // On PipeWire the sink says its own latency (a card's buffer; none for a null sink) apart.
    sl.sinkLatency = 0;
    if (sl.pipeWire) {
        if (pa_operation* o = pa_context_get_sink_info_by_index(sl.context, info->sink, onSink, nullptr)) {
            pa_operation_unref(o);
            ++sl.listsPending;
        }
    }
    sl.buffer = info->buffer_usec;
    sl.sink = info->sink_usec;
    sl.targetFillNs = 0;
    const char* tlength = pa_proplist_gets(info->proplist, "pulse.attr.tlength");
    std::size_t frameBytes = pa_frame_size(&info->sample_spec);
    if (tlength && frameBytes > 0 && info->sample_spec.rate > 0)
        sl.targetFillNs = std::int64_t(std::strtoull(tlength, nullptr, 10) / frameBytes) * 1000000000 /
                          std::int64_t(info->sample_spec.rate);
}

// Lists come back in the order asked, so this one is complete before the streams'.
void onClient(pa_context*, const pa_client_info* info, int eol, void*) {
    if (eol) return;
    const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (pid && sl.pid == pid) sl.ourClients.push_back(info->index);
}

void onSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void*) {
    if (eol) roundEnds();
    else noteQuantum(info->proplist);
}

void ask(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void*) {
    if (sl.listsPending == 0) {
        sl.found = false;
        sl.quantumNs = -1;
        sl.listsPending = 2;
        sl.ourClients.clear();
        if (pa_operation* c = pa_context_get_client_info_list(sl.context, onClient, nullptr)) pa_operation_unref(c);
        pa_operation* a = pa_context_get_sink_input_info_list(sl.context, onSinkInput, nullptr);
        pa_operation* b = pa_context_get_source_output_info_list(sl.context, onSourceOutput, nullptr);
        if (a) pa_operation_unref(a);
        else --sl.listsPending;
        if (b) pa_operation_unref(b);
        else --sl.listsPending;
    }
    pa_context_rttime_restart(sl.context, event,
                              pa_rtclock_now() + (++sl.asks < kFirstAsks ? kAskFirstEveryUs : kAskEveryUs));
}

void onServerInfo(pa_context*, const pa_server_info* info, void*) {
    sl.pipeWire = info && info->server_name && std::strstr(info->server_name, "PipeWire");
    sl.timer = pa_context_rttime_new(sl.context, pa_rtclock_now(), ask, nullptr);
}

void onState(pa_context* context, void*) {
    if (pa_context_get_state(context) == PA_CONTEXT_READY) {
        pa_operation* o = pa_context_get_server_info(context, onServerInfo, nullptr);
        if (o) pa_operation_unref(o);
    }
}

}  // namespace

void serverLatencyStart(const char* sdlDriver) {
    serverLatencyStop();
    if (!sdlDriver || (std::strcmp(sdlDriver, "pulseaudio") != 0 && std::strcmp(sdlDriver, "pipewire") != 0)) return;
    sl.pid = std::to_string(getpid());
    sl.sampleCount = 0;
    sl.listsPending = 0;
    sl.asks = 0;
    sl.loop = pa_threaded_mainloop_new();
    if (!sl.loop) return;
    pa_threaded_mainloop_lock(sl.loop);
    sl.context = pa_context_new(pa_threaded_mainloop_get_api(sl.loop), "snorkelvisan latency");
    if (sl.context) {
        pa_context_set_state_callback(sl.context, onState, nullptr);
        // No server started for us: with none there, the engine keeps its own estimate.
        pa_context_connect(sl.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    }
    pa_threaded_mainloop_unlock(sl.loop);
    if (pa_threaded_mainloop_start(sl.loop) < 0) serverLatencyStop();
}

void serverLatencyStop() {
    if (!sl.loop) return;
    pa_threaded_mainloop_lock(sl.loop);
    if (sl.timer) {
        pa_threaded_mainloop_get_api(sl.loop)->time_free(sl.timer);
        sl.timer = nullptr;
    }
    if (sl.context) {
        pa_context_disconnect(sl.context);
        pa_context_unref(sl.context);
        sl.context = nullptr;
    }
    pa_threaded_mainloop_unlock(sl.loop);
    pa_threaded_mainloop_stop(sl.loop);
    pa_threaded_mainloop_free(sl.loop);
    sl.loop = nullptr;
    sl.latencyNs.store(-1);
}

std::int64_t serverLatencyNs() { return sl.latencyNs.load(); }
