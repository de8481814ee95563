// SPDX-License-Identifier: MIT
// Well-formed sample files of every kind the program reads, made in code: stand-ins for data
// files the data set lacks, the fuzz targets' seed corpus and the fixed files beside a fuzz
// target's input. Deterministic.
#pragma once
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A 64778-byte picture: a 10-byte header, a palette of 6-bit ramps and a pattern shaped by `seed`.
Bytes samplePicture(unsigned seed);
// A font picture whose top 80 rows hold a distinct glyph pattern in every 16-column cell.
Bytes sampleFontPicture();
// A sprite file: width, height, `colours` entries and pixel values 0..colours cycling.
Bytes sampleSprite(std::uint8_t width, std::uint8_t height, std::uint8_t colours);
// The 10 bytes of "MSE.CFG": device, base port, IRQ, DMA, reserved.
Bytes sampleSoundConfig(std::uint16_t device, std::uint16_t port = 0x220, std::uint16_t irq = 5, std::uint16_t dma = 1);
// A small GDM module: `channels` channels in use (1..32), `orders` orders (1..255) playing two
// patterns by turns, a note on every fourth row of channel 4 when it is in use, one 8-bit looped
// sample. At speed 3 and 125 BPM an order lasts 3.84 s.
Bytes sampleModule(int channels, int orders = 2);
