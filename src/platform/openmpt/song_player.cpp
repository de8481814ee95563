// SPDX-License-Identifier: MIT
// Rendering the module over libopenmpt, with the device's reduction and the events of the rows.
#include "song_player.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>

namespace {

// Drives libopenmpt in small chunks and turns the result into the device's sound plus timed
// events. songLoad fills a SongPlayer with the library's module and the parsed GDM data, and
// songStart rewinds it. songRender then compares the library's order and row after each chunk with
// the last ones seen, and a change emits the row's notes. State lives in the SongPlayer passed in,
// except this dither choice, which is shared by all players and read only when a module is loaded.
int ditherSetting = -1;

// Reduces a chunk as the device's converter would: stereo to mono by averaging, 16 bits to 8 by
// dropping the low byte. The result is kept as 16-bit stereo so that every output takes it.
void reduceToDevice(const DeviceFormat& format, std::int16_t* samples, int frames) {
    if (format.channels == 2 && format.bits == 16) return;  // the rendered format itself
    for (int i = 0; i < frames; ++i) {
        int left = samples[2 * i], right = samples[2 * i + 1];
        // The average comes before the cut to 8 bits, and is taken in int so that the sum cannot
        // overflow.
        if (format.channels == 1) left = right = (left + right) / 2;
        if (format.bits == 8) {
            // Rounds down to a multiple of 256: 1000 becomes 768, and -1 becomes -256.
            left = (left >> 8) * 256;
            right = (right >> 8) * 256;
        }
        samples[2 * i] = std::int16_t(left);
        samples[2 * i + 1] = std::int16_t(right);
    }
}

// The notes of the row that has just begun in the chunk starting at `chunkFrame`.
void emitRowNotes(SongPlayer& p, std::int32_t pattern, std::int32_t row, std::int64_t chunkFrame,
                  const EngineEventSink& sink) {
    // The library supplies the pattern number, but the GDM reader may have kept fewer patterns;
    // such a row emits no notes.
    if (pattern < 0 || std::size_t(pattern) >= p.gdm.patterns.size() || row < 0 || row >= kGdmRowsPerPattern) return;
    std::int32_t speed = std::max(1, openmpt_module_get_current_speed(p.module));
    std::int32_t tempo = std::max(1, openmpt_module_get_current_tempo(p.module));
    for (const GdmNoteStart& n : p.gdm.patterns[std::size_t(pattern)][std::size_t(row)]) {
        // Skipped before the channel's sample is stored, so a dropped note does not affect later
        // notes that name no sample.
        if (n.delayTicks >= speed) continue;  // a note delayed past its row never plays
        if (n.sample != 0) p.channelSample[n.channel] = n.sample;
        std::uint8_t sample = p.channelSample[n.channel];
        int volume = n.volume;
        if (volume < 0)
            volume = sample != 0 && sample <= p.gdm.sampleVolumes.size() ? p.gdm.sampleVolumes[sample - 1u] : 64;
        // A tick lasts 2.5 / tempo seconds.
        std::int64_t delay = std::int64_t(n.delayTicks) * p.format.rate * 5 / (2 * tempo);
        // Three ticks at tempo 125 and 44100 Hz give 3 * 44100 * 5 / 250 = 2646 frames, so an
        // event can lie well past its chunk and a row's events can leave out of frame order.
        sink.emit(sink.context,
                  EngineEvent{chunkFrame + delay, EngineEventKind::note, n.channel, std::uint8_t(volume)});
    }
}

}  // namespace

int songLoad(SongPlayer& player, const std::uint8_t* data, std::size_t size) {
    // The old song goes first, so a failed load leaves the player empty.
    songDrop(player);
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
    if (!module) return 1;
    openmpt_module_set_repeat_count(module, -1);
    if (ditherSetting >= 0) openmpt_module_ctl_set_integer(module, "dither", ditherSetting);
    player.module = module;
    player.gdm = parseGdmSong(data, size);
    player.playing = false;
    return 0;
}

void songSetDither(int dither) { ditherSetting = dither; }

bool songCanReach(const SongPlayer& player, std::uint8_t channel, std::uint8_t volume) {
    if (!player.module) return false;
    std::int32_t orders = openmpt_module_get_num_orders(player.module);
    // Walks the order list without following jumps, so a listed order counts even if playback
    // never gets to it.
    for (std::int32_t o = 0; o < orders; ++o) {
        std::int32_t pattern = openmpt_module_get_order_pattern(player.module, o);
        if (pattern >= 0 && patternCanReach(player.gdm, std::size_t(pattern), channel, volume)) return true;
    }
    return false;
}

void songDrop(SongPlayer& player) {
    if (player.module) openmpt_module_destroy(player.module);
    player.module = nullptr;
    player.gdm = GdmSong{};
    player.playing = false;
}

void songStart(SongPlayer& player) {
    if (!player.module) return;
    openmpt_module_set_position_order_row(player.module, 0, 0);
    // No real position equals -1, so the first chunk reports its order and notes even at order 0,
    // row 0. The frame count is left alone because it runs from the start of mixing.
    player.lastOrder = -1;
    player.lastRow = -1;
    std::memset(player.channelSample, 0, sizeof player.channelSample);
    player.playing = true;
}

void songRender(SongPlayer& p, std::int16_t* out, int frames, const EngineEventSink& sink) {
    while (frames > 0) {
        int n = std::min(frames, kRenderChunkFrames);
        int got = 0;
        if (p.playing && p.module) {
            got =
                int(openmpt_module_read_interleaved_stereo(p.module, std::int32_t(p.format.rate), std::size_t(n), out));
            // The position is read after the chunk is rendered, but its events are stamped with
            // the chunk's first frame.
            std::int32_t order = openmpt_module_get_current_order(p.module);
            std::int32_t row = openmpt_module_get_current_row(p.module);
            if (order != p.lastOrder || row != p.lastRow) {
                if (order != p.lastOrder)
                    sink.emit(sink.context, EngineEvent{p.frame, EngineEventKind::position, 0, std::uint8_t(order)});
                emitRowNotes(p, openmpt_module_get_current_pattern(p.module), row, p.frame, sink);
                p.lastOrder = order;
                p.lastRow = row;
            }
            reduceToDevice(p.format, out, got);
        }
        // Fills whatever the library did not deliver; with no song playing `got` is 0 and the
        // whole chunk is silent. The frame count still advances, which keeps it in step with the
        // output.
        std::fill(out + 2 * got, out + 2 * n, std::int16_t(0));
        out += 2 * n;
        frames -= n;
        p.frame += n;
    }
}

int songStopRampFrames(const DeviceFormat& format) { return int(format.rate / 200); }

void songRampDown(const DeviceFormat& format, std::int16_t* samples, int frames) {
    // Gain 1 - 3t^2 + 2t^3 at t = (i + 1) / (frames + 1), times (frames + 1)^3.
    const std::int64_t n = frames + 1, whole = n * n * n;
    // With 3 frames, n is 4 and whole is 64, and the gains are 54, 32 and 10 out of 64: full level
    // and zero both fall just outside the ramp.
    for (int i = 0; i < frames; ++i) {
        std::int64_t k = i + 1;
        std::int64_t gain = whole - k * k * (3 * n - 2 * k);
        for (int c = 0; c < 2; ++c) samples[2 * i + c] = std::int16_t(samples[2 * i + c] * gain / whole);
    }
    // Scaling leaves values between the 8-bit steps, so the samples are reduced once more.
    reduceToDevice(format, samples, frames);
}
