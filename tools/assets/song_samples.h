// The song's instruments: every sample synthesised from waveforms and envelopes.
#pragma once
#include <vector>

#include "song_gdm_writer.h"

namespace assets {

// Sample numbers as the patterns name them (1-based, in the order makeSongSamples returns).
enum SongSample : int {
    kSampleLead = 1,  // bright pulse with a slow pulse-width sweep, sustained
    kSampleFlute,     // soft triangle-like tone, sustained
    kSampleBass,      // square with a round low end, sustained after a pluck
    kSamplePluck,     // short decaying pulse for the chord strums
    kSampleArp,       // thin pulse, sustained, for arpeggiated chords
    kSampleWoodblock, // the counted beat: a bright, dry knock
    kSampleKick,
    kSampleSnare,
    kSampleHatClosed,
    kSampleHatOpen,
    kSampleTom,       // pitched: plays at its own pitch on C-4, lower on lower notes
    kSampleCrash,
    kSongSampleCount = kSampleCrash
};

// All samples, index 0 = sample 1. Pitched samples sound their note's pitch (C-4 = 261.6 Hz);
// drums sound as made on C-4. Deterministic: every call gives the same frames.
std::vector<GdmSample> makeSongSamples();

}  // namespace assets
