// SPDX-License-Identifier: MIT
// Memory in whole pages on Linux.
#include "page_memory.h"

#include <unistd.h>

#include <cstdlib>

std::size_t memoryPageSize() { return std::size_t(::sysconf(_SC_PAGESIZE)); }

void* allocatePages(std::size_t bytes) { return std::aligned_alloc(memoryPageSize(), bytes); }

void freePages(void* pages) { std::free(pages); }
