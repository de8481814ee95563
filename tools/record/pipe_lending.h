// SPDX-License-Identifier: MIT
// Lending memory pages to a pipe instead of copying them into it (Linux's vmsplice), and asking
// the pipe how much of what it holds is not read yet. Each system has its file of these calls;
// where there is no such thing, nothing is lent and every write copies.
#pragma once

#include <cstddef>

// True when `fd` is a pipe that can be lent pages and says how much it holds unread.
bool pipeTakesLentPages(int fd);

// Bytes in the pipe not yet read, or -1 when the pipe does not say.
long unreadInPipe(int fd);

// Lends up to `size` bytes at `data` to the pipe. Returns how many it took, or -1 with errno
// set (EINVAL, ENOSYS or EPERM: the pipe takes no lent pages).
long lendToPipe(int fd, const void* data, std::size_t size);
