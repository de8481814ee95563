// SPDX-License-Identifier: MIT
// Memory in whole pages on Windows, whose C runtime has no aligned_alloc.
#include "page_memory.h"

#include <malloc.h>
#include <windows.h>

std::size_t memoryPageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void* allocatePages(std::size_t bytes) { return _aligned_malloc(bytes, memoryPageSize()); }

void freePages(void* pages) { _aligned_free(pages); }
