// SPDX-License-Identifier: MIT
// Console text and the text screen as trace events.
#include "trace_text.h"

#include <cstdio>

#include "../trace.h"
#include "cp437.h"
#include "vga_state.h"

// Builds the text of trace events in two passes, one to measure and one to write. For the screen,
// traceTextScreen joins the rows with real line breaks, which traceShownText then escapes so that
// the event stays on one line.
std::string formatTraceText(const char* format, std::va_list args) {
    std::va_list again;
    // The measuring call uses up `args`, so the writing call needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string traceShownText(const std::string& cp437) {
    std::string shown;
    for (unsigned char b : cp437) {
        if (b == '\n') shown += "\\n";
        else if (b == '\r') shown += "\\r";
        else if (b == '\\' || b == '"') {
            shown += '\\';
            shown += char(b);
        } else appendUtf8(shown, cp437ToUnicode(b));
    }
    return shown;
}

void traceTextScreen() {
    if (!traceEnabled() || vga.mode != kModeText) return;
    std::string rows;
    // Ends at -1 when every row is blank; the loop below then adds nothing and the quoted text is
    // empty.
    int last = kTextRows - 1;
    while (last >= 0 && textRow(vga.text, last).empty()) --last;
    for (int row = 0; row <= last; ++row) {
        if (row > 0) rows += '\n';
        rows += textRow(vga.text, row);
    }
    traceEvent("screen %d %d \"%s\"", vga.text.cursorRow, vga.text.cursorColumn, traceShownText(rows).c_str());
}
