// SPDX-License-Identifier: MIT
// The POSIX calls behind writing outputs.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "output_file_system.h"

namespace outfs {

bool look(const std::string& path, Found& found, int& errorNumber) {
    struct stat st;
    found = Found{};
    if (::stat(path.c_str(), &st) != 0) {
        // The number is set for a missing name too, although the call then returns true with
        // `kind` left at missing, so only the return value tells failure.
        errorNumber = errno;
        // A dangling link or a missing name: nothing is there yet.
        return errno == ENOENT;
    }
    found.kind = S_ISREG(st.st_mode) ? Kind::regular : S_ISDIR(st.st_mode) ? Kind::folder : Kind::other;
    // The mask drops the file type and keeps set-user-ID, set-group-ID and sticky beside the rwx
    // bits: 0100644 becomes 0644.
    found.mode = unsigned(st.st_mode & 07777);
    found.device = std::uint64_t(st.st_dev);
    found.inode = std::uint64_t(st.st_ino);
    return true;
}

bool linkTarget(const std::string& path, std::string& target) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    // A link may report size 0, as those under /proc do, so 255 stands in for it.
    std::vector<char> text(std::size_t(st.st_size > 0 ? st.st_size : 255) + 2);
    for (;;) {
        ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return false;
        // readlink neither ends the text with a null nor reports a cut, so a result that fills the
        // buffer may be incomplete and is read again. A 12-byte target gets 14 bytes of room and
        // passes the first time.
        if (std::size_t(n) < text.size()) {
            target.assign(text.data(), std::size_t(n));
            return true;
        }
        text.resize(text.size() * 2);  // the link grew since lstat
    }
}

int openExisting(const std::string& path, int& errorNumber) {
    // O_NOCTTY keeps a terminal opened here from becoming the process's controlling terminal.
    // Opening a FIFO waits until it has a reader.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) errorNumber = errno;
    return fd;
}

int createExclusive(const std::string& path, unsigned mode, bool exactMode, int& errorNumber) {
    // O_EXCL refuses any name that is there, a link included, so nothing planted is followed.
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // With `exactMode` the file starts as 0600, so that nobody else can open it before its final
    // bits are set.
    int fd = ::open(path.c_str(), flags, mode_t(exactMode ? 0600 : mode));
    if (fd < 0) {
        errorNumber = errno;
        return -1;
    }
    // fchmod ignores the umask, which open applies: under umask 022, 0664 passed to open would end
    // as 0644.
    if (exactMode && ::fchmod(fd, mode_t(mode)) != 0) {
        // Saved first, since the clean-up calls below may overwrite errno.
        errorNumber = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    return fd;
}

bool createFolder(const std::string& path, int& errorNumber) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    errorNumber = errno;
    return false;
}

bool writeAll(int fd, const void* data, std::size_t size, int& errorNumber) {
    const char* at = static_cast<const char*>(data);
    // A write may take only part of the data, so the rest is offered again; with `size` 0 nothing
    // is called and the result is true.
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno; ENOSPC gives the caller a reason, and stopping
            // here avoids an endless loop.
            errorNumber = n < 0 ? errno : ENOSPC;
            return false;
        }
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

bool sync(int fd) { return ::fsync(fd) == 0; }

bool finish(int fd, bool regular, int& errorNumber) {
    // Pipes and terminals refuse fsync, so it is asked of regular files only.
    bool ok = !regular || ::fsync(fd) == 0;
    if (!ok) errorNumber = errno;
    // The descriptor is closed even after a failed fsync, whose error is the one kept. A failed
    // close counts as well, as some file systems report a lost write only there.
    if (::close(fd) != 0 && ok) {
        errorNumber = errno;
        ok = false;
    }
    return ok;
}

void abandon(int fd) {
    if (fd >= 0) ::close(fd);
}

bool replace(const std::string& from, const std::string& to, int& errorNumber) {
    // rename swaps the name in one step, but only within one file system; across two it fails with
    // EXDEV.
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    errorNumber = errno;
    return false;
}

bool takeFreeName(const std::string& from, const std::string& to, int& errorNumber) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    errorNumber = errno;
    // Just these two errors mean that the flag is unsupported; others, EEXIST among them, are the
    // real answer.
    if (errorNumber != EINVAL && errorNumber != ENOSYS) return false;
    // A file system without the no-replace rename: a new link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        errorNumber = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

int createUnnamed(const std::string& folder, int& errorNumber) {
    // O_EXCL must stay out of these flags: with O_TMPFILE it would forbid naming the file later,
    // which nameUnnamed does.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) errorNumber = errno;
    return fd;
}

bool nameUnnamed(int fd, const std::string& path, int& errorNumber) {
    // Through /proc, since naming the descriptor itself (AT_EMPTY_PATH) needs a privilege.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    // The /proc entry is itself a symbolic link; without AT_SYMLINK_FOLLOW the call would try to
    // link that entry instead of the open file.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    errorNumber = errno;
    return false;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

// Goes one level deep: unlinkat without flags removes files and links but no subfolder, and rmdir
// then leaves a folder that still holds one.
void removeFolder(const std::string& path) {
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                ::unlinkat(::dirfd(d), e->d_name, 0);
        }
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}

std::string randomName(std::size_t count) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<unsigned char> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = ::getrandom(bytes.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    std::string name;
    // The subtraction leaves out the string's closing null, giving 62 characters: byte 65 becomes
    // index 3, 'D'.
    for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
    return name;
}

std::string currentFolder(int& errorNumber) {
    std::vector<char> name(4096);
    if (::getcwd(name.data(), name.size()) == nullptr) {
        errorNumber = errno;
        return "";
    }
    // A folder outside the process's root comes back as "(unreachable)...", which leads nowhere.
    if (::access(name.data(), F_OK) != 0) {
        errorNumber = errno;
        return "";
    }
    return name.data();
}

std::string inFolder(const std::string& folder, const std::string& name) {
    // The root already ends in the separator, so "/" and "a" give "/a", not "//a".
    return folder + (folder == "/" ? "" : "/") + name;
}

std::string describe(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace outfs
