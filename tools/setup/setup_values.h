// SPDX-License-Identifier: MIT
// Reading the set-up program's answers: device names and numbers, base ports, IRQs and DMA
// channels, each checked against what a card of the time could use.
#pragma once
#include <cstdint>
#include <string>

// A device by its --device name ("none", "gus", "sb16" ...) or menu number (0..6), any case.
// Returns 0..6, or -1 when `text` names none of them.
int parseDevice(const std::string& text);

// A base port in hex, "220", "220h" or "0x220"; 200h to 3F0h. Sets `error` and returns false
// when the text is not such a port.
bool parsePort(const std::string& text, std::uint16_t& port, std::string& error);
// An IRQ line that an ISA card can use: 2, 3, 5, 7, 9, 10, 11, 12 or 15.
bool parseIrq(const std::string& text, std::uint16_t& irq, std::string& error);
// An 8- or 16-bit DMA channel a card can use: 0, 1, 3, 5, 6 or 7.
bool parseDma(const std::string& text, std::uint16_t& dma, std::string& error);

// "220h" for 0x220.
std::string portText(std::uint16_t port);
