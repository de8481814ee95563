// SPDX-License-Identifier: MIT
// Memory in whole pages, as a pipe takes it by reference. Each system has its file of these calls.
#pragma once

#include <cstddef>

// The size of a memory page.
std::size_t memoryPageSize();

// `bytes` (a whole number of pages) starting on a page; nullptr when there is no memory.
void* allocatePages(std::size_t bytes);

// Gives back what allocatePages gave (nullptr: nothing).
void freePages(void* pages);
