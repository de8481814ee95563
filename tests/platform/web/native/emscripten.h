// SPDX-License-Identifier: MIT
// In place of emscripten's header for the desktop build of the web backend's threads
// (web_threads_test.cpp): the page's calls are plain functions there.
#pragma once
#include <chrono>

#define EMSCRIPTEN_KEEPALIVE

// The page's clock in milliseconds, as performance.now() gives it.
inline double emscripten_get_now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
