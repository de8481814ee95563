// SPDX-License-Identifier: MIT
// Outputs through a temporary name, or straight into a device; the system's calls are in
// output_file_system_*.cpp.
#include "output_file.h"

#include <cerrno>

#include "output_file_system.h"

namespace {

// Links in a chain beyond this are taken for a loop, as the kernel does.
constexpr int kMostLinks = 40;
constexpr std::size_t kRandomLetters = 12;

// "out/a.txt" gives "out", "/a.txt" gives "/" and a bare "a.txt" gives ".", so the result can
// always be joined with "/" and a name.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string refusal(const OutputPlace& place, OutputKind kind, const std::string& why) {
    return (kind == OutputKind::folder ? "cannot make the folder " : "cannot write ") + place.name + ": " + why;
}

}  // namespace

// Resolves `name` into one of three outcomes: a direct device, a missing file or folder to be made
// (`leaf` set), or an existing one to be replaced (`exists` and `mode` set). Trailing slashes are
// dropped from the working path, while `place.name` keeps the user's spelling for messages. On
// false, `place` may be partly filled and only `error` counts.
bool outputPlace(const std::string& name, OutputKind kind, OutputPlace& place, std::string& error) {
    place = OutputPlace{};
    place.name = name;
    std::string path = name;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    outfs::Found found;
    int e = 0;
    if (!outfs::look(path, found, e)) {
        error = refusal(place, kind, outfs::describe(e));
        return false;
    }
    // Must come before the link walk below, which would lose the name that can be opened.
    if (found.kind == outfs::Kind::other) {
        if (kind == OutputKind::folder) {
            error = refusal(place, kind, outfs::describe(ENOTDIR));
            return false;
        }
        // Opened by the name given: /dev/stdout's link leads to "pipe:[N]", no name at all.
        place.target = path;
        place.direct = true;
        place.device = found.device;
        place.inode = found.inode;
        return true;
    }
    // The chain of links to its end, so the temporary name is made beside the file itself.
    std::string next;
    // Forty links are followed; finding a forty-first ends in ELOOP.
    for (int links = 0; outfs::linkTarget(path, next); ++links) {
        if (links == kMostLinks) {
            error = refusal(place, kind, outfs::describe(ELOOP));
            return false;
        }
        // A relative link counts from the folder holding the link, not the current one: "out/a"
        // pointing to "b" becomes "out/b".
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    place.target = path;
    if (found.kind == outfs::Kind::missing) {
        // Made in its folder; a missing folder shows when the temporary file cannot be made.
        outfs::Found folder;
        // A failed look is no error here: device and inode keep their initial values, and
        // samePlace has a fallback for that.
        if (outfs::look(folderOf(path), folder, e) && folder.kind == outfs::Kind::folder) {
            place.device = folder.device;
            place.inode = folder.inode;
        }
        place.leaf = leafOf(path);
        return true;
    }
    place.device = found.device;
    place.inode = found.inode;
    if (kind == OutputKind::file && found.kind == outfs::Kind::folder) {
        error = refusal(place, kind, outfs::describe(EISDIR));
        return false;
    }
    if (kind == OutputKind::folder && found.kind != outfs::Kind::folder) {
        error = refusal(place, kind, "a file of that name is in the way");
        return false;
    }
    place.exists = true;
    place.mode = found.mode;
    return true;
}

// A missing file carries its folder's device and inode, so `leaf` tells two new files in one
// folder apart. For existing files `leaf` is empty, and two hard links to one file count as the
// same place. With both inodes zero only the resolved paths can be compared.
bool samePlace(const OutputPlace& a, const OutputPlace& b) {
    if (a.inode == 0 && b.inode == 0) return a.target == b.target;
    return a.device == b.device && a.inode == b.inode && a.leaf == b.leaf;
}

// Returns an open descriptor for a file, 0 for a folder and -1 on failure, so callers must test
// for a negative value. On failure `temp` is empty, leaving nothing to remove.
int outputCreateTemporary(const OutputPlace& place, OutputKind kind, std::string& temp, std::string& error) {
    int e = 0;
    // A name taken already (by another program's temporary) is tried again with other letters.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = place.target + ".part-" + outfs::randomName(kRandomLetters);
        if (kind == OutputKind::folder) {
            if (outfs::createFolder(temp, e)) return 0;
        } else {
            // The temporary takes the target's place at commit, so an existing file's mode has to
            // be put on it now.
            bool keepMode = place.exists;
            int fd = outfs::createExclusive(temp, keepMode ? place.mode : 0666, keepMode, e);
            if (fd >= 0) return fd;
        }
        if (e != EEXIST) break;
    }
    temp.clear();
    error = refusal(place, kind, outfs::describe(e));
    return -1;
}

// Resolves the name afresh and compares the resolved paths, so a link that now leads elsewhere is
// noticed.
bool outputStillFree(const OutputPlace& place, OutputKind kind, std::string& error) {
    OutputPlace now;
    if (!outputPlace(place.name, kind, now, error)) return false;
    if (now.direct || now.target != place.target) {
        error = refusal(place, kind, "it was replaced during the run");
        return false;
    }
    return true;
}

bool outputCommit(const OutputPlace& place, const std::string& temp, std::string& error) {
    int e = 0;
    if (outfs::replace(temp, place.target, e)) return true;
    error = "cannot give " + place.name + " its name: " + outfs::describe(e);
    return false;
}

// `taken` separates a name already in use from other failures, letting the caller react
// differently. After a failure `temp` is still the caller's to remove.
bool outputCommitAsNew(const OutputPlace& place, const std::string& temp, bool& taken, std::string& error) {
    int e = 0;
    taken = false;
    if (outfs::takeFreeName(temp, place.target, e)) return true;
    taken = e == EEXIST;
    error = "cannot give " + place.name + " its name: " + outfs::describe(e);
    return false;
}

bool outputOpen(const std::string& name, OutputFile& out, std::string& error) {
    out = OutputFile{};
    if (!outputPlace(name, OutputKind::file, out.place, error)) return false;
    if (out.place.direct) {
        int e = 0;
        out.fd = outfs::openExisting(out.place.target, e);
        if (out.fd < 0) error = "cannot write " + name + ": " + outfs::describe(e);
        return out.fd >= 0;
    }
    out.fd = outputCreateTemporary(out.place, OutputKind::file, out.temp, error);
    return out.fd >= 0;
}

// A failure leaves `out` open with its temporary in place; the caller ends it with outputDiscard.
bool outputWrite(OutputFile& out, const void* data, std::size_t size, std::string& error) {
    int e = 0;
    if (outfs::writeAll(out.fd, data, size, e)) return true;
    error = "cannot write " + out.place.name + ": " + outfs::describe(e);
    return false;
}

// The descriptor is finished before the commit, so the final name is given only once writing has
// succeeded. Either failure discards the temporary, and an earlier file of that name is not
// replaced.
bool outputClose(OutputFile& out, std::string& error) {
    int e = 0;
    bool closed = outfs::finish(out.fd, !out.place.direct, e);
    // Cleared before any outputDiscard, which would otherwise hand on a descriptor already
    // finished.
    out.fd = -1;
    if (!closed) {
        error = "cannot write " + out.place.name + ": " + outfs::describe(e);
        outputDiscard(out);
        return false;
    }
    if (out.place.direct) return true;
    if (!outputCommit(out.place, out.temp, error)) {
        outputDiscard(out);
        return false;
    }
    out.temp.clear();
    return true;
}

// Also reached from outputClose with `fd` already -1, so outfs::abandon has to accept that value.
// A direct device has an empty `temp`, and nothing is removed.
void outputDiscard(OutputFile& out) {
    outfs::abandon(out.fd);
    out.fd = -1;
    if (!out.temp.empty()) outfs::removeFile(out.temp);
    out.temp.clear();
}

bool writeOutputFile(const std::string& name, const void* data, std::size_t size, std::string& error) {
    OutputFile out;
    if (!outputOpen(name, out, error)) return false;
    if (!outputWrite(out, data, size, error)) {
        outputDiscard(out);
        return false;
    }
    // No discard is needed after this, as outputClose does its own on failure.
    return outputClose(out, error);
}
