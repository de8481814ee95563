// SPDX-License-Identifier: MIT
// The silent song the engine keeps when no real song plays (a start-up that failed) or when the
// song that plays can never end a beat wait of the counting sequence: a steady
// beat on the channel the counting sequence polls, and a song position that advances and wraps
// like the demo's song (orders 0..5 for 30 s, 6..11 for 30 s, then 0 again), so that every scene
// that waits on the music still ends.
#pragma once
#include <cstdint>

#include "song_player.h"

constexpr std::uint8_t kStandInBeatChannel = 4;
constexpr std::uint8_t kStandInBeatVolume = 64;
// The counting sequence lowers the beat channel's meter by one before it compares it with 3, so a
// note quieter than this never ends its wait.
constexpr std::uint8_t kCueVolume = 4;
constexpr std::int64_t kStandInBeatNs = 500000000;  // one beat every 500 ms
constexpr std::int64_t kStandInBeatsPerOrder = 10;  // an order lasts 5 s
constexpr std::int64_t kStandInOrders = 12;         // then the song wraps

// Time of beat `tick` (0, 1, 2 ...) from the start of the stand-in song, in nanoseconds.
inline std::int64_t standInTickNs(std::int64_t tick) { return tick * kStandInBeatNs; }

// The events of beat `tick`: the order change on every tenth beat, then the note. Their `frame`
// field holds the tick.
void standInTickEvents(std::int64_t tick, const EngineEventSink& sink);
