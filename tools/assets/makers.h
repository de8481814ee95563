// SPDX-License-Identifier: MIT
// The asset maker's parts: each writes its files into the output folder, or says why not.
#pragma once
#include <string>

namespace assets {

// The sixteen full-screen pictures (.sci) of the demo.
bool makePictures(const std::string& outDir, std::string& error);
// The nine sprites (.spr).
bool makeSprites(const std::string& outDir, std::string& error);
// The font atlas "font.sci".
bool makeFont(const std::string& outDir, std::string& error);
// The six sound driver files (*.MSE) and the default "MSE.CFG".
bool makeSoundFiles(const std::string& outDir, std::string& error);
// The music module "vup-indi.gdm".
bool makeSong(const std::string& outDir, std::string& error);

}  // namespace assets
