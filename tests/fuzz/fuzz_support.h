// SPDX-License-Identifier: MIT
// What every fuzz target shares: a private working folder, writing the input there as a data
// file, and running a piece of the program on the virtual machine with its endings caught.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Makes a fresh folder under /tmp, makes it the current directory and removes it at exit. Call
// once, from LLVMFuzzerInitialize.
void enterFuzzFolder();

// Writes `size` bytes of `data` to `name` in the current directory (replacing it).
void writeFuzzFile(const char* name, const std::uint8_t* data, std::size_t size);
void writeFuzzFile(const char* name, const std::vector<std::uint8_t>& bytes);

// Runs `entry` on the virtual machine with a bounded virtual time, without scripted keys or with
// one (space) at virtual time `keyAtNs` when that is not 0, and returns its exit status (the
// status given to endProgram included; 2 when it waited for a key). A run that passes the time
// limit is a hang and aborts the process.
int runFuzzEntry(int (*entry)(), std::int64_t keyAtNs = 0);
