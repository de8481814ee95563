// SPDX-License-Identifier: MIT
// The engine of engine.h on a real sound device, the same for every backend that has one: a
// thread of the backend renders the song and keeps its events in a lock-free ring, and the
// program thread applies each event once the device has played its frame. The engine calls, the
// release of what is heard, the polls' rests and the noticing of a device that has gone live in
// engine_device.cpp; the backend defines the device calls below for its own device (the window's
// SDL audio device, the web page's audio worklet). An executable links one backend.
#pragma once
#include <cstdint>

#include "engine_core.h"

// Called by the backend's rendering thread (only while mixing, holding the song's lock): renders
// `frames` frames of the song into `out` (interleaved 16-bit stereo) and keeps the events found
// on the way until they are heard.
void deviceRenderSong(std::int16_t* out, int frames);

// What the device has played, as the program thread sees it at one moment.
struct DeviceTiming {
    std::int64_t heard;        // the last frame of the mixing that has been heard; -1 before any
    std::int64_t rendered;     // frames of the mixing rendered: no event is found before this one;
                               // -1 when not known yet
    std::int64_t anchorFrame;  // frame f is heard at anchorNs + (f - anchorFrame) / rate
    std::int64_t anchorNs;
    std::int64_t lastTakenNs;  // when the device last took sound (when mixing began, before it took any)
    bool stopped;              // the device has stopped by itself (removed, or its audio closed)
};

// Defined by the backend. All are called on the program thread.
std::int64_t deviceNowNs();  // the clock of every time above
// Opens the device at engineCore.player.format; false when there is none.
bool deviceOpen();
// Closes the device if one is open (may block on a stalled device).
void deviceClose();
// The song's lock: held by the rendering thread while it renders, and by the program thread
// around every change to engineCore.player.
void deviceLockSong();
void deviceUnlockSong();
// Output begins with frame 0 of the mixing (the player's frame count was just set to 0).
void deviceStartOutput();
// Output stops; what was rendered and not yet played is dropped.
void deviceStopOutput();
// Under the song's lock: what was rendered and not yet handed to the output is dropped, so that
// the next sound heard is the player's next render.
void deviceDropUnheard();
// Under the song's lock, the song still playing, as it is stopped: the same, except for the next
// few milliseconds of it (songStopRampFrames), which fade out (songRampDown) so that what sounds
// does not stop mid-wave. deviceStopOutput lets them play before it stops.
void deviceEndSound();
// Under the song's lock, after the song was rewound: the same, and the song starts from here.
void deviceSongStarts();
DeviceTiming deviceTiming(std::int64_t nowNs);
// The time from a frame taken by the device to its being heard, as the engine reckons it now.
std::int64_t deviceLatencyNs();
// Gives the processor away until `untilNs` (the backend may wake earlier); may end the program as
// the backend's own waits do.
void deviceRestUntil(std::int64_t untilNs);
