// SPDX-License-Identifier: MIT
// UTF-8 and the UTF-16 of Windows' wide calls.
#pragma once

#include <string>

std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

// The environment variable `name`, "" when it is not set.
std::wstring wideEnvironment(const wchar_t* name);
