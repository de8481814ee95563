// SPDX-License-Identifier: MIT
// A small data set written by the tests: pictures, sprites, the sound configuration and a song
// file, each picture told apart by its bytes.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Every picture file the demo reads.
extern const std::vector<std::string> kPictureFiles;

// A fresh folder with the whole fixture data set, less the files named in `without`.
std::string makeFixtureDir(const std::vector<std::string>& without = {});

// The pixels that fixture picture `name` holds (64000 bytes).
std::vector<unsigned char> fixturePixels(const std::string& name);

// The width and height of fixture sprite `index` (0..8): each of its own within the figure's two
// frames and within the other seven, so that a drawing in the trace tells which sprite it is,
// even for the two that share a palette base.
std::pair<int, int> fixtureSpriteSize(int index);
