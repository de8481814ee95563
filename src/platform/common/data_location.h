// SPDX-License-Identifier: MIT
// Where a program finds its data set: the folder it runs in, else the data set installed beside
// the program, else nowhere (the user is told how to give one). No SDL, no backend: the window
// backend's start-up and the set-up program share it.
#pragma once

#include <string>

// True when `folder` holds at least one file of the data set (a picture, sprite, the font, the
// module or a driver file). A folder with only some of them is still the data set: the missing
// file is reported by the program the DOS way when it is opened.
bool folderHoldsDataSet(const std::string& folder);

// The data folder installed with the running program (the executable's folder joined with the
// relative path from the installed programs to the installed data), when it holds the data set;
// "" otherwise, as for a program run from its build tree.
std::string installedDataFolder();

// The user's own sound configuration of an installed program:
// $XDG_CONFIG_HOME/snorkelvisan/MSE.CFG, with $HOME/.config in place of an unset or relative
// XDG_CONFIG_HOME; "" when neither gives an absolute folder.
std::string userSoundConfigPath();

// To be called by a program's start-up after its options (a --data DIR has already changed into
// DIR, and `folderGiven` says so), before any window opens. Returns true when the program can run:
// - the current folder holds the data set: it is used as it stands, "MSE.CFG" included;
// - else, unless a folder was given, the installed data set: the program changes into it, and
//   "MSE.CFG" is read from the user's file when there is one, else the installed default.
// Otherwise writes one line to the standard error, "PROGRAM: ..." naming the folder looked in and
// how to give one, and returns false: the program should end with status 1.
bool useDataSet(const char* program, bool folderGiven);

// The file to open for a data file name the program asks for: the user's "MSE.CFG" when
// useDataSet chose it and it exists, else the name itself (a file of the current folder).
std::string dataFileToOpen(const char* name);
