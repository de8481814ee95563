// SPDX-License-Identifier: MIT
// The music and sound engine: it loads a sound-device driver file and a GDM module and plays the
// module in the background. Channels are numbered from 0 (channel 4 is the fifth channel of the
// module), 0..31. Call order: engineOpenDriver, engineHasExpandedMemory, engineLoadSong,
// engineBeginMixing, enginePlay; then engineSongPosition and engineChannelLevel at will; last
// engineHalt, engineEndMixing, engineDropSong, engineCloseDriver. All calls come from the
// program's thread; the engine's own playback runs on the backend's audio thread (window) or on
// the virtual clock (virtual machine).
//
// What is heard is what is reported: the meters and the position change when the sound of the
// note or order reaches the speakers, not when it is rendered.
//
// With no song playing (a start-up that failed, or after engineHalt) the polls follow a silent
// stand-in song instead, so that the scenes waiting on the music still end: a note of volume 64
// on channel 4 every 500 ms, and a position that starts at 0 at the first poll, goes up by one
// every 5 s and wraps from 11 to 0 after 60 s.
//
// Ending the program. Only the two polls may end it, since a plain read may wait:
// engineSongPosition and engineChannelLevel with `value` 255. They then throw ProgramEnd as the
// services of services.h do: in the window backend when the window is closed (status 0) or at
// Ctrl-C or SIGTERM (128 + the signal), on the virtual machine when its clock passes the run's
// time limit (status 3). In the window backend engineCloseDriver waits until the audio device
// has taken the sound it holds; should a stalled device never take it, a close or Ctrl-C ends the
// process 80 ms after the request without waiting for the call.
//
// Failures. engineOpenDriver and engineLoadSong report theirs as result codes (below). The other
// calls do not fail: called out of order (no driver open, no song loaded) they do nothing, and
// the polls then follow the stand-in song. A sound device that stops taking sound while mixing
// (unplugged, or its output no longer drains for a second) is dropped, and the polls follow the
// stand-in song from then on.
#pragma once
#include <cstdint>

// Loads driver file `driverFile` (one of ours, made by the asset maker) from the current
// directory; the device gives the output format that the file names. `offset` (0), `mixRate`
// (45) and `bufferSize` (4096) are accepted as given, and so are the base port, IRQ and DMA
// (there is no card to probe; the pointed-to values are not changed). Returns 0 on success, 10
// when the file is missing or is not a driver file, 11 when it cannot be read, 6 when no audio
// device can be opened (window backend).
std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq, std::uint8_t* dma);

// 1 when an expanded-memory manager is installed, else 0. A modern PC has none: always 0.
std::uint8_t engineHasExpandedMemory();

// Reads the whole module through `handle` (open, read-only) from `offset` on, during the call;
// the caller keeps and closes the handle. The low byte of *loadStatus comes in as the
// expanded-memory flag (not used); on return *loadStatus holds the result code: 0 success,
// 1 the player cannot read the module, 3 no GDM magic numbers, 4 larger than 64 MB. `header`
// (158 bytes, the caller's) receives the first 158 bytes of the file, as many as there are.
void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus, std::uint8_t* header);

// Starts sound output; from here it runs in the background. `channels` (0..32) and `reserved`
// (0) are taken as given: the player mixes every channel the module has. Without an open driver
// nothing starts.
void engineBeginMixing(std::uint8_t channels, std::uint8_t reserved);

// Plays the loaded song from order 0, row 0, looping for ever; the meters and the position start
// at 0. Without a loaded song nothing plays.
void enginePlay();

// The current order (0..255) of what is heard now; `query` is 255 and changes nothing. After the
// last order the song restarts and this reads 0 again.
std::uint8_t engineSongPosition(std::uint8_t query);

// With `value` 255: the level meter of `channel`, unchanged. Another value sets the meter to it
// and returns the meter after the change. A note heard on the channel sets the meter to the
// note's volume, 0..64 (the row's set-volume effect, else its sample's default volume); nothing
// else moves a meter. A channel past 31 reads 0 and keeps nothing. A plain read may rest the
// processor (window) or move the virtual clock to the next note (virtual machine) when the meter
// is 0, since a poller can then only read again; a set never waits.
std::uint8_t engineChannelLevel(std::uint8_t channel, std::uint8_t value);

void engineHalt();         // playing stops; what was rendered but not yet heard is dropped
void engineEndMixing();    // sound output stops
void engineDropSong();     // the song is released
void engineCloseDriver();  // the driver (and the audio device) is released, if one is loaded
