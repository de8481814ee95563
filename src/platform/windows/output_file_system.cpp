// SPDX-License-Identifier: MIT
// The Windows calls behind writing outputs. Paths are UTF-8 and go to the wide calls; a rename
// over a file is MoveFileEx's, which replaces only when asked. Windows has no permission bits
// beyond read-only, and links are not followed as on Linux: a path is taken as it stands.
#define _CRT_RAND_S
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/common/output_file_system.h"
#include "platform/windows/wide_text.h"

namespace outfs {

namespace {

int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return EEXIST;
        case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        default: return EIO;
    }
}

}  // namespace

bool look(const std::string& path, Found& found, int& errorNumber) {
    found = Found{};
    std::wstring wide = wideFromUtf8(path);
    // FILE_FLAG_BACKUP_SEMANTICS: a folder opens too; no access asked, so a file in use still does.
    HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errorNumber = errnoOf(GetLastError());
        return errorNumber == ENOENT;
    }
    BY_HANDLE_FILE_INFORMATION info;
    DWORD type = GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        found.kind = Kind::other;  // NUL, CON, a pipe: written straight into
    } else if (GetFileInformationByHandle(h, &info)) {
        found.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::regular;
        found.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
        found.device = info.dwVolumeSerialNumber;
        found.inode = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    } else {
        errorNumber = errnoOf(GetLastError());
        CloseHandle(h);
        return false;
    }
    CloseHandle(h);
    return true;
}

bool linkTarget(const std::string&, std::string&) { return false; }

int openExisting(const std::string& path, int& errorNumber) {
    int fd = _wopen(wideFromUtf8(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) errorNumber = errno;
    return fd;
}

int createExclusive(const std::string& path, unsigned mode, bool exactMode, int& errorNumber) {
    // Shared for deleting: a temporary file may take its name while still open, as on Linux.
    DWORD attributes = exactMode && !(mode & 0200) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    HANDLE h = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errorNumber = errnoOf(GetLastError());
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        errorNumber = errno;
        CloseHandle(h);
    }
    return fd;
}

bool createFolder(const std::string& path, int& errorNumber) {
    if (CreateDirectoryW(wideFromUtf8(path).c_str(), nullptr)) return true;
    errorNumber = errnoOf(GetLastError());
    return false;
}

bool writeAll(int fd, const void* data, std::size_t size, int& errorNumber) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        unsigned chunk = size > (1u << 30) ? 1u << 30 : unsigned(size);
        int n = _write(fd, at, chunk);
        if (n <= 0) {
            errorNumber = n < 0 ? errno : ENOSPC;
            return false;
        }
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

bool sync(int fd) { return _commit(fd) == 0; }

bool finish(int fd, bool regular, int& errorNumber) {
    bool ok = !regular || _commit(fd) == 0;
    if (!ok) errorNumber = errno;
    if (_close(fd) != 0 && ok) {
        errorNumber = errno;
        ok = false;
    }
    return ok;
}

void abandon(int fd) {
    if (fd >= 0) _close(fd);
}

bool replace(const std::string& from, const std::string& to, int& errorNumber) {
    std::wstring source = wideFromUtf8(from), target = wideFromUtf8(to);
    DWORD attributes = GetFileAttributesW(source.c_str());
    bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    // A folder replaces only an empty one, as rename does on Linux.
    if (folder) RemoveDirectoryW(target.c_str());
    if (MoveFileExW(source.c_str(), target.c_str(), folder ? 0 : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errorNumber = errnoOf(GetLastError());
    return false;
}

bool takeFreeName(const std::string& from, const std::string& to, int& errorNumber) {
    if (MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    errorNumber = errnoOf(GetLastError());
    return false;
}

// Windows has no files without a name: the callers write under a temporary name instead.
int createUnnamed(const std::string&, int& errorNumber) {
    errorNumber = ENOSYS;
    return -1;
}

bool nameUnnamed(int, const std::string&, int& errorNumber) {
    errorNumber = ENOSYS;
    return false;
}

void removeFile(const std::string& path) { DeleteFileW(wideFromUtf8(path).c_str()); }

void removeFolder(const std::string& path) {
    std::wstring folder = wideFromUtf8(path);
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

std::string randomName(std::size_t count) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned value = 0;
        rand_s(&value);  // the system's random source (RtlGenRandom)
        name += kLetters[value % (sizeof kLetters - 1)];
    }
    return name;
}

std::string currentFolder(int& errorNumber) {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(n, L'\0');
    n = GetCurrentDirectoryW(n, folder.data());
    if (n == 0 || n >= folder.size()) {
        errorNumber = errnoOf(GetLastError());
        return "";
    }
    folder.resize(n);
    return utf8FromWide(folder);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    // A drive's root (C:\) ends in its separator already.
    return folder + (!folder.empty() && (folder.back() == '\\' || folder.back() == '/') ? "" : "\\") + name;
}

std::string describe(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace outfs
