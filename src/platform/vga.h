// SPDX-License-Identifier: MIT
// The VGA adapter as the display code sees it: the video BIOS mode set and block DAC load, the
// DAC and input status ports, and the graphics memory segment. The display device operations are
// written on top of this, as they are on the real card. Program thread only.
//
// Ending and failures. Only a read of port 3DAh may end the program, since it may wait (see
// vgaIn); it then throws ProgramEnd as the services of services.h do: in the window backend when
// the window is closed (status 0) or at Ctrl-C or SIGTERM (128 + the signal), on the virtual
// machine when its clock passes the run's time limit (status 3). Nothing here fails or reports
// an error: like the card, an unknown port reads 0xFF and takes writes without effect.
#pragma once
#include <cstdint>

// Video BIOS function 00h. Mode 13h (320x200, 256 colours): memory cleared unless bit 7 of the
// mode is set, DAC loaded with the BIOS default colours. Mode 03h: the 80x25 colour text screen,
// cleared, cursor at the top left; console output shows there from then on.
void vgaSetMode(std::uint8_t mode);

// Video BIOS function 10h subfunction 12h: `count` DAC entries from `first` take the RGB triples
// at `rgb` (3*count bytes); the DAC keeps the low 6 bits of each component. Entries past 255
// wrap to 0.
void vgaSetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb);

// Port access. 3C8h: DAC write index; 3C7h: DAC read index; 3C9h: DAC data, three components
// per entry, the index advancing after the third; 3DAh (read): input status 1, bit 3 set during
// vertical retrace, 70.086 times a second. Other ports read 0xFF and ignore writes. A read of
// 3DAh that follows one in the same phase of the bit waits until its next edge (a poll loop could
// only spin until then), and may end the program there.
void vgaOut(std::uint16_t port, std::uint8_t value);
std::uint8_t vgaIn(std::uint16_t port);

// The graphics memory segment at A000h: 65536 bytes, of which the first 64000 are the mode 13h
// screen. Valid for the whole run; what is stored there is shown from the next refresh on.
std::uint8_t* vgaMemory();
