// SPDX-License-Identifier: MIT
// The folders the system names for a program: its own and the user's settings folder, and making
// a folder of the user's own. Each operating system has its file of these calls.
#pragma once

#include <string>

// The program's name as its messages give it, from the path it was started by (argv[0]): the
// file's name without its folder (and, on Windows, without ".exe"); "" for a path ending in a
// separator.
const char* programFileName(const char* path);

// The folder of the running executable, without a trailing separator; "" when it cannot be told.
std::string executableFolder();

// The folder where the user's own settings of this program go, without a trailing separator
// ($XDG_CONFIG_HOME/snorkelvisan, else $HOME/.config/snorkelvisan; %APPDATA%\snorkelvisan on
// Windows); "" when the environment names no absolute folder for it.
std::string userSettingsFolder();

// Makes the one folder `path` (its parent must exist), private to the user where the system
// has such modes. True when it was made or already is there; else false with errno set.
bool makeUserFolder(const std::string& path);
