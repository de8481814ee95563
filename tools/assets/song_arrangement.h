// SPDX-License-Identifier: MIT
// The composition of "vup-indi.gdm": the counting tune "En liten, två små, tre små indianer"
// arranged for eight channels, with the order list laid out for the demo's scenes.
#pragma once
#include "song_gdm_writer.h"

namespace assets {

// Channels, counted from 0 as the engine counts them.
enum SongChannel : int {
    kChannelLead = 0,
    kChannelCounter,  // echoes, harmonies, the camp melody
    kChannelBass,
    kChannelChords,
    kChannelCue,  // one woodblock knock on each counted beat, nothing else
    kChannelKick,
    kChannelSnare,  // snare and toms
    kChannelHats,   // hats and crash
    kSongChannelCount
};

// Orders at which the two counting passes start: each has exactly twenty cue notes, the first on
// the order's row 0. The camp music runs from the end of pass 1 to order 6; the music after
// pass 2 runs until the song wraps to order 0.
constexpr int kCountingPass1Order = 0;
constexpr int kCountingPass2Order = 6;
constexpr int kCuesPerPass = 20;

// Speed and tempo at the start (and again at order 0 row 0, since the ending slows down).
constexpr int kSongSpeed = 6;
constexpr int kSongTempo = 135;

// The whole song, samples included. Deterministic.
GdmModule composeSong();

}  // namespace assets
