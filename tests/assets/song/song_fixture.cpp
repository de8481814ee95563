// SPDX-License-Identifier: MIT
// Makes the song once with the asset maker's song maker and parses it.
#include "song_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "makers.h"
#include "sci_format.h"

namespace songtest {

// The first call makes the song, parses it and keeps the result in a static, so later callers
// share one parse; notesOn then lists a channel's notes by following walkSong, so a pattern played
// twice gives its notes twice.
const GdmFile& madeSong() {
    static const GdmFile song = [] {
        GdmFile f;
        std::string dir = (std::filesystem::temp_directory_path() / "snv-song-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X's in dir, so the paths below use the
        // real name.
        if (!::mkdtemp(dir.data())) {
            ADD_FAILURE() << "cannot make a scratch folder";
            return f;
        }
        std::string error;
        std::vector<std::uint8_t> bytes;
        if (!assets::makeSong(dir, error)) ADD_FAILURE() << "makeSong: " << error;
        else if (!formats::readFile(dir + "/vup-indi.gdm", bytes, &error)) ADD_FAILURE() << error;
        else if (!readGdm(bytes, f, error)) ADD_FAILURE() << "the written song does not parse: " << error;
        // Reached after a failed step too, so the folder does not outlive the call.
        std::filesystem::remove_all(dir);
        return f;
    }();
    return song;
}

std::vector<PlayedNote> notesOn(const GdmFile& f, int channel) {
    std::vector<PlayedNote> out;
    for (const PlayedRow& r : walkSong(f)) {
        const Pattern& p = f.patterns[std::size_t(f.orders[std::size_t(r.order)])];
        for (const Event& e : p.rows[std::size_t(r.row)])
            if (e.channel == channel && e.noteByte > 0) out.push_back(PlayedNote{r.order, r.row, r.start, e});
    }
    return out;
}

}  // namespace songtest
