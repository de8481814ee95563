// SPDX-License-Identifier: MIT
// How long the sound server holds this program's sound before its sink plays it, as the server
// says: the window's engine releases each note when it is heard, and the server's buffers, not
// SDL's, decide when that is. SDL has no such query, so the server is asked directly over its
// pulse protocol (PulseAudio, and PipeWire's pipewire-pulse, which lists SDL's own PipeWire
// streams too). Builds without libpulse (Windows) have a version that never answers.
#pragma once
#include <cstdint>

// Begins asking, on a thread of the client library's, when SDL plays through a sound server
// (`sdlDriver` is SDL_GetCurrentAudioDriver()'s name: "pulseaudio" or "pipewire"); for any other
// driver, or when no server answers, nothing is asked. Program thread.
void serverLatencyStart(const char* sdlDriver);
// Stops asking and disconnects. Program thread.
void serverLatencyStop();
// From an SDL callback filling a buffer to the sink playing its first frame, in nanoseconds, as
// the server last said; -1 while it has said nothing usable. Any thread.
std::int64_t serverLatencyNs();
