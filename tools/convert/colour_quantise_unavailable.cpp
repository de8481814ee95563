// SPDX-License-Identifier: MIT
// The converter built without libimagequant: an image of too many colours is refused, as it was
// before the quantiser, with what to do instead.
#include "colour_quantise.h"

namespace convert {

bool quantiserLinked() { return false; }

bool quantiseImage(const std::vector<std::uint8_t>&, std::uint32_t, std::uint32_t, const std::vector<bool>&,
                   int colours, Dither, QuantisedImage&, std::string* error) {
    if (error)
        *error = "the image has more than " + std::to_string(colours) +
                 " colours, and this build of the converter "
                 "cannot reduce them (it was built without libimagequant); reduce it first (an indexed PNG)";
    return false;
}

}  // namespace convert
