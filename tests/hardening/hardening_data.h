// SPDX-License-Identifier: MIT
// The data folders and runs of the bad-input tests: the real data set where it has a file, a
// made stand-in where it lacks one, damaged copies of any file, and whole runs of the demo on the
// virtual machine with the real music engine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/isolated_run.h"

// Every file the demo reads, and the font atlas of the drawing library.
const std::vector<std::string>& dataFileNames();

// A fresh folder with every data file except those in `without`: links into SNV_TEST_DATA_DIR
// where the data set has the file, else a stand-in from sample_files.h (the song then has ten
// orders, so the scenes that wait for order 6 and for the wrap end).
std::string hardeningDataDir(const std::vector<std::string>& without = {});

// The bytes of data file `name` as hardeningDataDir would give them.
std::vector<std::uint8_t> dataFileBytes(const std::string& name);

// Ways to damage a file, for the tables of cases; `fifo` puts a named pipe with no writer in the
// file's place.
enum class Damage { missing, empty, shortened, oversized, random, fifo };
const char* damageName(Damage damage);
// `good` damaged: empty; its first `shortLength` bytes; followed by 1 MiB of 0xA5; or as many
// bytes from a fixed pseudo-random sequence as `good` has. Not for `missing` or `fifo`.
std::vector<std::uint8_t> damaged(const std::vector<std::uint8_t>& good, Damage damage, std::size_t shortLength);

// A key (space) at virtual millisecond `ms`.
VirtualKey keyAt(double ms);
// A whole run of the demo in `dir` with `keys`; the safety time limit is the virtual machine's.
RunResult runDemoIn(const std::string& dir, std::vector<VirtualKey> keys = {});

// The console texts of a run, in order, as the trace shows them (CP437 as UTF-8, "\n" for a break).
std::vector<std::string> consoleTexts(const RunResult& run);
// True when some console text of the run contains `part`.
bool printed(const RunResult& run, const std::string& part);
// Index of the first trace line at or after `from` whose event starts with `prefix`; -1 if none.
int findLine(const RunResult& run, const std::string& prefix, int from = 0);
