// SPDX-License-Identifier: MIT
// The song as the asset maker writes it, made once per test run into a scratch folder.
#pragma once
#include <string>
#include <vector>

#include "gdm_reader.h"

namespace songtest {

// The file's bytes and their parse; a failure to make or read the song is reported as a test
// failure, and the result is then empty.
const GdmFile& madeSong();

// Every note on `channel` in playing order: its order, row, start time and event.
struct PlayedNote {
    int order;
    int row;
    double time;
    Event event;
};
std::vector<PlayedNote> notesOn(const GdmFile& f, int channel);

}  // namespace songtest
