// SPDX-License-Identifier: MIT
// The sound server's latency where the build has no libpulse (Windows): no server is asked, and
// the engine keeps its own estimate.
#include "sound_server_latency.h"

void serverLatencyStart(const char*) {}
void serverLatencyStop() {}
std::int64_t serverLatencyNs() { return -1; }
