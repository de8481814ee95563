// The music and sound engine: it loads a sound-device driver file and a GDM module and plays the
// module in the background. Channels are numbered from 0 (channel 4 is the fifth channel of the
// module). Call order: engineOpenDriver, engineHasExpandedMemory, engineLoadSong,
// engineBeginMixing, enginePlay; then engineSongPosition and engineChannelLevel at will; last
// engineHalt, engineEndMixing, engineDropSong, engineCloseDriver. Program thread only; the
// engine's own playback runs on the backend's audio thread (or on the virtual clock).
#pragma once
#include <cstdint>

// Loads driver file `driverFile` from the current directory and sets the device up with the
// given base port, IRQ and DMA. Returns 0 on success, else an engine result code (10: driver
// file missing or not a driver, 6: the device does not respond).
std::uint8_t engineOpenDriver(const char* driverFile, std::uint32_t offset, std::uint8_t mixRate,
                              std::uint16_t bufferSize, std::uint16_t* basePort, std::uint8_t* irq,
                              std::uint8_t* dma);

// 1 when an expanded-memory manager is installed, else 0.
std::uint8_t engineHasExpandedMemory();

// Reads the whole module through `handle` from `offset` on. The low byte of *loadStatus comes in
// as the expanded-memory flag; on return *loadStatus holds the result code (0 success, 1 corrupt,
// 3 bad format ID, ...). `header` receives the first 158 bytes of the module (its GDM header).
void engineLoadSong(std::int16_t handle, std::uint32_t offset, std::uint16_t* loadStatus,
                    std::uint8_t* header);

// Starts sound output with `channels` mixed channels; output runs in the background from here.
void engineBeginMixing(std::uint8_t channels, std::uint8_t reserved);

// Plays the loaded song from its first order.
void enginePlay();

// With 255: the current order of what is heard now. After the last order the song restarts and
// this reads 0 again.
std::uint8_t engineSongPosition(std::uint8_t query);

// With 255: the level meter of `channel`, unchanged. Another value sets the meter to it and
// returns the meter (after the change). A note start on the channel sets the meter to the
// note's volume, 0..64.
std::uint8_t engineChannelLevel(std::uint8_t channel, std::uint8_t value);

void engineHalt();        // playing stops
void engineEndMixing();   // sound output stops
void engineDropSong();    // the song is released
void engineCloseDriver(); // the driver is released, if one is loaded
