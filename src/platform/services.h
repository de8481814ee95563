// SPDX-License-Identifier: MIT
// The services the system takes from its platform: files, a byte stream, memory, the console,
// the keyboard, time, program end and block memory operations. Every backend provides all of
// them; the executable links exactly one backend. All calls come from the program's own thread
// (the demo thread in the window backend).
//
// Ending the program. A call that ends the program does not return: it throws ProgramEnd
// (common/program_end.h), which unwinds the program's thread to the backend's start-up code
// (platformStart, virtualRun), where the run ends with its status. Destructors of the program's
// locals run on the way; no code after the call does. A program must not swallow it (a
// `catch (...)` rethrows). These calls may end the program:
//   - endProgram(status), always, with `status`;
//   - keyWaiting, keyRead and delayMs in the window backend, when the window is closed (status 0)
//     or the process gets Ctrl-C or SIGTERM (status 128 + the signal: 130, 143);
//   - keyWaiting, keyRead and delayMs on the virtual machine, when its clock passes the run's time
//     limit (status 3), and keyRead there when no scripted key is left (status 2).
// No other call here ends the program.
//
// Failures. Files: fileOpen returns -1 (missing or unreadable, or all 64 handles in
// use); fileRead returns how many bytes it copied, fewer than `count` at the end of the file and 0
// for a handle that is not open; fileSeek and fileClose of a handle that is not open do nothing,
// and a seek past the end leaves the next read with nothing. streamOpen returns nullptr;
// streamGetByte gives -1 at the end and on a read error. allocate throws std::bad_alloc when the
// heap is exhausted, which the start-up code reports with status 1. Console output, key, time and
// memory calls have no failure of their own; output that the standard output refuses is lost.
#pragma once
#include <cstdint>

// Files, opened read-only in binary mode from the current directory. A handle is 16-bit and
// -1 means the file could not be opened. Reads copy the bytes present and return how many.
std::int16_t fileOpen(const char* name);
std::uint16_t fileRead(std::int16_t handle, void* destination, std::uint16_t count);
void fileSeek(std::int16_t handle, std::uint32_t offsetFromStart);
void fileClose(std::int16_t handle);

// A byte stream opened by name with a C mode string ("rb"); nullptr when it cannot be opened.
// streamGetByte gives the next byte 0..255, or -1 at the end of the file.
struct ByteStream;
ByteStream* streamOpen(const char* name, const char* mode);
int streamGetByte(ByteStream* stream);
void streamClose(ByteStream* stream);

// Heap memory of a 16-bit size, never released. The block is zeroed so that nothing of an
// earlier owner can leak into it; the program does not rely on its contents.
void* allocate(std::uint16_t count);

// Formatted console output of CP437 text. Only "%s" (a NUL-terminated CP437 string) and "%u"
// (an unsigned 16-bit decimal, passed as unsigned) are conversions, and "%%" prints one "%", as
// printf does; anything else, other conversions included, is printed as it stands. The text goes to the standard output
// as UTF-8, and to the text screen in text mode.
void consolePrint(const char* format, ...);

// A line for the user on the standard error, beside the DOS console: not on the text screen and
// not in the trace. `text` is ASCII and ends with a line break.
void userNote(const char* text);

// The keyboard buffer of BIOS key codes: character keys give their code, extended keys give 0
// and then their scan code. keyWaiting takes nothing out; keyRead waits when the buffer is empty.
bool keyWaiting();
std::uint8_t keyRead();

// Returns after `milliseconds` have passed.
void delayMs(std::uint16_t milliseconds);

// Seconds since 1970.
std::uint32_t calendarTime();

// Ends the program with `status` through the normal exit path of the backend (open streams
// flushed, exit handlers run). Never returns.
[[noreturn]] void endProgram(int status);

// Sets `count` bytes to `value`.
void byteFill(void* destination, std::uint8_t value, std::uint16_t count);
// Copies `count` bytes in ascending address order, so that a destination one byte below its
// source moves a run of bytes down correctly.
void blockCopy(void* destination, const void* source, std::uint16_t count);

// The platform's start-up code: sets the machine up, calls `entry` once on the program's own
// thread and ends the process with its result as exit status.
int platformStart(int argc, char** argv, int (*entry)());
