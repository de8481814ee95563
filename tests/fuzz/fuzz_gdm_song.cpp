// SPDX-License-Identifier: MIT
// Fuzz target: the engine's own GDM reader (magic numbers, orders, sample volumes, note starts)
// over bytes of any content, with every note it finds checked against the format's ranges.
#include <cstdint>

#include "platform/openmpt/gdm_song.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!hasGdmMagic(data, size)) return 0;
    GdmSong song = parseGdmSong(data, size);
    for (std::uint8_t volume : song.sampleVolumes)
        if (volume > 64) __builtin_trap();
    for (const auto& pattern : song.patterns)
        for (const auto& row : pattern)
            for (const GdmNoteStart& note : row)
                if (note.channel >= kGdmChannels || note.volume > 64 || note.volume < -1 || note.delayTicks > 15)
                    __builtin_trap();
    return 0;
}
