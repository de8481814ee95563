// SPDX-License-Identifier: MIT
// The stand-in song's timeline.
#include "stand_in_song.h"

// Emits one beat's events from the tick alone, with no stored state: tick 130 starts order 130 /
// 10 % 12 = 1, reported before its note.
void standInTickEvents(std::int64_t tick, const EngineEventSink& sink) {
    if (tick % kStandInBeatsPerOrder == 0)
        sink.emit(sink.context, EngineEvent{tick, EngineEventKind::position, 0,
                                            std::uint8_t(tick / kStandInBeatsPerOrder % kStandInOrders)});
    sink.emit(sink.context, EngineEvent{tick, EngineEventKind::note, kStandInBeatChannel, kStandInBeatVolume});
}
