// Well-formed sample files of every kind the program reads, made in code: the fuzz targets' seed
// corpus and the fixed files beside a target's input. Deterministic.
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
Bytes sampleSoundConfig(std::uint16_t device, std::uint16_t port = 0x220, std::uint16_t irq = 5,
                        std::uint16_t dma = 1);
// A small GDM module: `channels` channels in use, two orders, two patterns with a note on every
// fourth row of channel 4, one 8-bit looped sample.
Bytes sampleModule(int channels);
