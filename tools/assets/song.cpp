// SPDX-License-Identifier: MIT
// The song maker: composes "vup-indi.gdm" and writes it into the data set.
#include <string>
#include <vector>

#include "makers.h"
#include "sci_format.h"
#include "song_arrangement.h"
#include "song_gdm_writer.h"

namespace assets {

bool makeSong(const std::string& outDir, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!serializeGdm(composeSong(), bytes, error)) {
        error = "vup-indi.gdm: " + error;
        return false;
    }
    return formats::writeFileAtomically(outDir + "/vup-indi.gdm", bytes, &error);
}

}  // namespace assets
