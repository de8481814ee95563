// SPDX-License-Identifier: MIT
// The song's instruments: every sample synthesised, from layered tones, plucked strings and
// shaped noise.
#pragma once
#include <vector>

#include "song_gdm_writer.h"

namespace assets {

// Sample numbers as the patterns name them (1-based, in the order makeSongSamples returns).
enum SongSample : int {
    kSampleLead = 1,   // two detuned saws over a pulse, sustained
    kSampleFlute,      // nearly pure tone with a breathy start, sustained
    kSampleBass,       // square over a sine whose highs die away, sustained after a pluck
    kSamplePluck,      // plucked steel string for the chord strums, rings out
    kSampleArp,        // thin pulse and its detuned twin, sustained, for arpeggiated chords
    kSampleWoodblock,  // the counted beat: a bright, dry knock
    kSampleKick,
    kSampleSnare,
    kSampleHatClosed,
    kSampleHatOpen,
    kSampleTom,  // pitched: plays at its own pitch on C-4, lower on lower notes
    kSampleCrash,
    kSampleStrings,  // three detuned saws with a slow bow, sustained: the quiet parts' pad
    kSampleHarp,     // a soft plucked string that rings long
    kSongSampleCount = kSampleHarp
};

// All samples, index 0 = sample 1. Pitched samples sound their note's pitch (C-4 = 261.6 Hz);
// drums sound as made on C-4. Deterministic: every call gives the same frames.
std::vector<GdmSample> makeSongSamples();

}  // namespace assets
