// SPDX-License-Identifier: MIT
// Trace reading helpers for the scene tests.
#include "trace_view.h"

#include "support/isolated_run.h"

// Turns raw trace lines into timed events and searches them by text prefix. eventsOf comes first,
// and the indices taken and returned by the other functions count its filtered list, not the trace
// lines.
std::vector<Event> eventsOf(const std::vector<std::string>& trace) {
    std::vector<Event> out;
    for (const std::string& line : trace) {
        std::string what = eventOf(line);
        if (reportsMachineState(what)) continue;
        out.push_back({timeOf(line), what});
    }
    return out;
}

int findEvent(const std::vector<Event>& events, const std::string& prefix, int from) {
    for (int i = from < 0 ? 0 : from; i < int(events.size()); ++i)
        if (events[i].what.rfind(prefix, 0) == 0) return i;
    return -1;
}

int countEvents(const std::vector<Event>& events, const std::string& prefix, int from, int to) {
    if (to < 0) to = int(events.size());
    int n = 0;
    for (int i = from; i < to; ++i)
        if (events[i].what.rfind(prefix, 0) == 0) ++n;
    return n;
}

std::vector<std::string> openedFiles(const std::vector<Event>& events, const std::string& suffix, int from, int to) {
    if (to < 0) to = int(events.size());
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) {
        const std::string& w = events[i].what;
        if (w.rfind("open ", 0) != 0) continue;
        // The name starts after the five characters of "open " and ends at the next space. Without
        // one, npos - 5 is still a huge count and substr stops at the end of the text.
        std::string name = w.substr(5, w.find(' ', 5) - 5);
        // The size test comes first because the unsigned subtraction would wrap for a name shorter
        // than the suffix.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(name);
    }
    return out;
}
