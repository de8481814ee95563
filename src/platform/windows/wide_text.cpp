// SPDX-License-Identifier: MIT
// UTF-8 and the UTF-16 of Windows' wide calls.
#include "platform/windows/wide_text.h"

#include <windows.h>

// Each function asks Windows for the length, then fills a string of that size; a length of 0 gives
// an empty string.
std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty()) return {};
    // Passing the size instead of -1 keeps a terminating null out of the count.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string utf8FromWide(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

std::wstring wideEnvironment(const wchar_t* name) {
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(name, value.data(), n);
    // The first call counts the terminating null, the second does not: abc gives 4, then 3, and
    // the resize drops the null.
    value.resize(n);
    return value;
}
