// SPDX-License-Identifier: MIT
// The song as the sound device plays it: libopenmpt renders the module at the device's rate, the
// sound is reduced to the device's sample size and channels, and every note start and order change
// is found as it is rendered, stamped with its output frame. Whoever renders owns the record: the
// audio thread between the start and the end of mixing (window), else the program thread.
#pragma once
#include <cstdint>
#include <vector>

#include "driver_file.h"
#include "gdm_song.h"

struct openmpt_module;

enum class EngineEventKind : std::uint8_t { note, position };

// Something the song does at output frame `frame` (frames counted from the start of mixing).
struct EngineEvent {
    std::int64_t frame;
    EngineEventKind kind;
    std::uint8_t channel;  // note: 0..31
    std::uint8_t value;    // note: its volume 0..64; position: the order 0..255
};

// Receives the events as they are found; called on the rendering thread, must not block.
struct EngineEventSink {
    void (*emit)(void* context, const EngineEvent& event);
    void* context;
};

struct SongPlayer {
    openmpt_module* module = nullptr;
    GdmSong gdm;
    DeviceFormat format;
    bool playing = false;
    std::int64_t frame = 0;       // output frames rendered since mixing began
    std::int32_t lastOrder = -1;  // order and row of the last chunk rendered
    std::int32_t lastRow = -1;
    std::uint8_t channelSample[kGdmChannels] = {};
};

// Makes the module from the whole file `data` (`size` bytes) and sets it to loop for ever. Returns
// 0, or 1 when the player library cannot read it. The caller checked the magic numbers.
int songLoad(SongPlayer& player, const std::uint8_t* data, std::size_t size);
// The player library's dither of its 16-bit output for the modules loaded from now on: -1 its
// default, 0 none (the same bytes on every machine and every run), 1..3 its other kinds.
void songSetDither(int dither);
// True when some order the player library plays is a pattern with a note on `channel` that may
// set its meter to `volume` or more; false for a song that never does (or with no module).
bool songCanReach(const SongPlayer& player, std::uint8_t channel, std::uint8_t volume);
// Releases the module; the player is empty afterwards (its format and frame count stay).
void songDrop(SongPlayer& player);
// Rewinds to order 0, row 0 and plays from there on the next render.
void songStart(SongPlayer& player);
// Renders `frames` frames of interleaved 16-bit stereo at format.rate into `out` (the device's
// sound, widened back to 16-bit stereo), emitting the events found on the way. Silence when no
// song plays. Chunks of kRenderChunkFrames keep the events within that many frames of their sound.
void songRender(SongPlayer& player, std::int16_t* out, int frames, const EngineEventSink& sink);

constexpr int kRenderChunkFrames = 32;

// A song stopped while it sounds (a key) is not cut off mid-wave, which clicks: the sound that
// was to follow fades out over this many frames at the device's rate (5 ms).
int songStopRampFrames(const DeviceFormat& format);
// Scales `frames` interleaved stereo frames of the device's sound from full down to silence along
// a smooth curve (no corner at either end), in whole numbers so that the result is the same on
// every machine, and in the device's sample size.
void songRampDown(const DeviceFormat& format, std::int16_t* samples, int frames);
