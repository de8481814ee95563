// SPDX-License-Identifier: MIT
// consolePrint: formatting shared by the backends; the backend decides where the text goes.
#include "console_format.h"

#include "../services.h"

// Expands a format in one left-to-right scan, taking an argument at each %s or %u, so the
// arguments must match in order and type; consolePrint wraps this and passes the finished text to
// consoleEmit.
std::string formatConsole(const char* format, std::va_list args) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* s = va_arg(args, const char*);
            out += s ? s : "(null)";
            ++p;
        } else if (p[0] == '%' && p[1] == 'u') {
            // The mask keeps the low 16 bits, so 65537 prints as 1.
            out += std::to_string(va_arg(args, unsigned) & 0xFFFFu);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void consolePrint(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatConsole(format, args);
    va_end(args);
    consoleEmit(text);
}
