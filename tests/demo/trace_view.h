// SPDX-License-Identifier: MIT
// Reading a run's trace in the tests: the events of interest, with their times.
#pragma once
#include <string>
#include <vector>

struct Event {
    double ms;
    std::string what;
};

// The program's events of the trace, in order: without what the machine reports of its own state
// (reportsMachineState), which the scene tests do not look at.
std::vector<Event> eventsOf(const std::vector<std::string>& trace);
// Index of the first event at or after `from` whose text starts with `prefix`; -1 if none.
int findEvent(const std::vector<Event>& events, const std::string& prefix, int from = 0);
// How many events between [from, to) start with `prefix`.
int countEvents(const std::vector<Event>& events, const std::string& prefix, int from = 0, int to = -1);
// The names of the files opened from `from` to `to`, in order, that end in `suffix`.
std::vector<std::string> openedFiles(const std::vector<Event>& events, const std::string& suffix, int from = 0,
                                     int to = -1);
