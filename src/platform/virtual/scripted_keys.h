// SPDX-License-Identifier: MIT
// Scripted key presses as the recorder and the test runners take them on their command lines:
// "MS[:KEY][,MS[:KEY]...]", each a virtual time in milliseconds (up to three decimals, as the
// trace writes times) and the key pressed then, space when none is named.
#pragma once
#include <string>
#include <vector>

#include "virtual_machine.h"

// Reads `list` and appends its keys to *keys in the order given; false with a one-line *error
// (naming the item at fault; for an unknown key, every name that can be given) when an item is
// not a time from 0 to the run's time limit, a time goes back, or a key is not known. A KEY is a
// printable character (its CP437 byte, as the window gives typed text) or one of the names of
// scriptedKeyNames(), which give what the window gives for that key: the BIOS's character and
// scan code, an extended key 0 and then its scan code.
bool parseScriptedKeys(const std::string& list, std::vector<VirtualKey>* keys, std::string* error);

// The key names, separated by commas and spaces, for messages and help texts.
std::string scriptedKeyNames();
