// SPDX-License-Identifier: MIT
// The screenshot key's file: the picture as the window shows it, at square pixels and 4:3, saved
// as a numbered PNG in the folder the program was started in. Main thread (it writes the file
// there and then, in a few milliseconds).
#pragma once
#include <cstdint>
#include <string>

// 1600x1200: every mode 13h pixel 5 wide and 6 tall, every text cell 20 by 48.
constexpr int kScreenshotWidth = 1600;
constexpr int kScreenshotHeight = 1200;

// Remembers the current folder as the one screenshots go to (before the program changes folder).
// False with *error when it cannot be named (removed, or a name longer than the system takes):
// screenshots are then refused with that reason, never saved in another folder.
bool screenshotFolderRemember(std::string* error);

// Saves `image` (`width` x `height` pixels of 0xFFRRGGBB, 320x200 or 720x400) scaled to 1600x1200
// as PROGRAM-NNNN.png, NNNN the first number from 0001 not taken, never over an existing file.
// Returns true with the file's path in *path, or false with the reason in *error.
bool screenshotSave(const char* program, const std::uint32_t* image, int width, int height, std::string* path,
                    std::string* error);
