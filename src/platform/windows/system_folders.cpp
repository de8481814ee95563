// SPDX-License-Identifier: MIT
// The program's and the user's folders on Windows: GetModuleFileName and %APPDATA%. Paths are
// UTF-8 (the programs' manifest sets it as their code page), so the wide calls are converted.
#include "platform/common/system_folders.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/windows/wide_text.h"

const char* programFileName(const char* path) {
    // Kept for the program's life: its messages name it until the end.
    static std::string name;
    name = path;
    name.erase(0, name.find_last_of("\\/") + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
    return name.c_str();
}

std::string executableFolder() {
    std::wstring buffer(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0 || n >= buffer.size()) return "";
    buffer.resize(n);
    std::size_t slash = buffer.find_last_of(L"\\/");
    return slash == std::wstring::npos ? "" : utf8FromWide(buffer.substr(0, slash));
}

std::string userSettingsFolder() {
    std::wstring appData = wideEnvironment(L"APPDATA");
    // Only a whole path (C:\... or \\server\...): a relative one would land wherever the program runs.
    bool absolute = (appData.size() > 2 && appData[1] == L':' && (appData[2] == L'\\' || appData[2] == L'/')) ||
                    appData.rfind(L"\\\\", 0) == 0;
    return absolute ? utf8FromWide(appData) + "\\snorkelvisan" : "";
}

bool makeUserFolder(const std::string& path) {
    if (CreateDirectoryW(wideFromUtf8(path).c_str(), nullptr)) return true;
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return true;
    errno = error == ERROR_ACCESS_DENIED ? EACCES : error == ERROR_PATH_NOT_FOUND ? ENOENT : EIO;
    return false;
}
