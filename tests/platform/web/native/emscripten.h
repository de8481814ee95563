// SPDX-License-Identifier: MIT
// In place of emscripten's header for the desktop build of the web backend's threads
// (web_threads_test.cpp): the page's calls are plain functions there.
#pragma once
#define EMSCRIPTEN_KEEPALIVE
