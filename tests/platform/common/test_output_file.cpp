// SPDX-License-Identifier: MIT
// Writing an output: what each kind of thing at the output's name becomes (a file replaced whole
// with its mode kept, a link that stays a link, a FIFO written into, a folder refused), that no
// temporary file is left, and which names count as one place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/common/output_file.h"
#include "support/case_names.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder for one test, with the file mask fixed while it lives. The mask belongs to the
// whole process, so the destructor puts the old one back before it deletes the folder. Pass it by
// reference: the destructor of a copy would delete the folder under the original.
struct Scratch {
    std::string path;
    mode_t oldMask;
    Scratch() {
        // mkdtemp replaces the six X's in this buffer, so after the call the pattern is the real
        // folder's name.
        std::string pattern = (fs::temp_directory_path() / "snv-output-file-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : "";
        // Under mask 022 a file created with 0666 comes out as 0644, the mode the rows for new
        // files expect, whatever mask the tests were started with.
        oldMask = ::umask(022);
    }
    ~Scratch() {
        ::umask(oldMask);
        // Links are removed as links and not followed, so a link loop is no obstacle here.
        fs::remove_all(path);
    }
    std::string at(const std::string& name) const { return path + "/" + name; }
    // The temporary stream closes at the end of its statement, so the text is in the file before
    // chmod. The mode needs its own step because the stream creates the file under the mask, which
    // gives 0644 and not 0640 or 0600.
    void file(const std::string& name, const std::string& text, mode_t mode) const {
        std::ofstream(at(name)) << text;
        ::chmod(at(name).c_str(), mode);
    }
    // The target is stored as written and need not exist yet; a relative one is resolved from the
    // folder the link lies in.
    void link(const std::string& name, const std::string& to) const { fs::create_symlink(to, at(name)); }
};

// A file that cannot be opened reads as empty text, so a missing output fails the comparison with
// "new" instead of throwing.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names are made relative by text alone, so a link is listed under its own name and not its
// target's. Folders reached through a link are not entered.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(e.path().lexically_relative(dir).string());
    // The iterator gives no fixed order; sorting lets the result be compared with a list written
    // in alphabetical order.
    std::sort(names.begin(), names.end());
    return names;
}

// One row: what to build, what to write to, and the state expected afterwards. A non-empty message
// makes it a refusal, and then endsIn and mode are not looked at; linkStays and after are checked
// either way.
struct PlaceCase {
    const char* name;
    std::function<void(const Scratch&)> make;  // what is there before
    const char* output;                        // the name written to
    const char* message;                       // part of the refusal; empty: written
    const char* endsIn;                        // the file that then holds the new bytes
    const char* linkStays;                     // a link that must still be one ("" for none)
    int mode;                                  // of endsIn afterwards
    std::vector<std::string> after;            // every entry of the folder afterwards
};

class OutputPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(OutputPlaces, EndAsTheyShould) {
    const PlaceCase& c = GetParam();
    Scratch s;
    c.make(s);
    std::string error;
    // The 3 is the byte count of "new" without its terminating zero.
    bool written = writeOutputFile(s.at(c.output), "new", 3, error);
    if (*c.message) {
        EXPECT_FALSE(written);
        // The message must name the output as the caller gave it, not what a link leads to: for
        // the link to a folder that is "o", not "d". Searching for the text allows more before or
        // after it.
        EXPECT_NE(error.find(std::string("cannot write ") + s.at(c.output) + ": " + c.message), std::string::npos)
            << error;
    } else {
        // Stops here on failure, since the checks below need the written file.
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(readText(s.at(c.endsIn)), "new");
        struct stat st;
        // lstat does not follow links, so the next check proves that endsIn is itself a regular
        // file and not a link to one.
        ASSERT_EQ(::lstat(s.at(c.endsIn).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // The mask drops the file type bits and keeps the permissions with setuid, setgid and
        // sticky: 0100640 becomes 0640.
        EXPECT_EQ(st.st_mode & 07777, mode_t(c.mode));
    }
    if (*c.linkStays) {
        EXPECT_TRUE(fs::is_symlink(s.at(c.linkStays)));
    }
    // The exact list is what catches a leftover temporary file, after a refusal as well as after a
    // write. In the missing folder's row it also shows that the folder was not created.
    EXPECT_EQ(entries(s.path), c.after);
}

// The files that exist beforehand have mode 0640 or 0600, never the 0644 a new file gets under the
// mask, so a mode that was lost cannot pass by chance.
INSTANTIATE_TEST_SUITE_P(Places, OutputPlaces,
                         ::testing::Values(PlaceCase{"NewFile", [](const Scratch&) {}, "o", "", "o", "", 0644, {"o"}},
                                           PlaceCase{"FileReplacedWithItsMode",
                                                     [](const Scratch& s) { s.file("o", "old", 0640); },
                                                     "o",
                                                     "",
                                                     "o",
                                                     "",
                                                     0640,
                                                     {"o"}},
                                           PlaceCase{"LinkFollowedToItsFile",
                                                     [](const Scratch& s) {
                                                         s.file("real", "old", 0600);
                                                         s.link("o", "real");
                                                     },
                                                     "o",
                                                     "",
                                                     "real",
                                                     "o",
                                                     0600,
                                                     {"o", "real"}},
                                           PlaceCase{"RelativeLinkChainFromAnotherFolder",
                                                     [](const Scratch& s) {
                                                         fs::create_directory(s.at("sub"));
                                                         s.file("real", "old", 0640);
                                                         // "../real" counts from sub, so the chain o,
                                                         // sub/middle, ../real ends at real in the scratch
                                                         // folder. Resolved from the folder of o it would
                                                         // point outside the scratch folder.
                                                         s.link("sub/middle", "../real");
                                                         s.link("o", "sub/middle");
                                                     },
                                                     "o",
                                                     "",
                                                     "real",
                                                     "sub/middle",
                                                     0640,
                                                     {"o", "real", "sub", "sub/middle"}},
                                           PlaceCase{"DanglingLinkMakesItsTarget",
                                                     [](const Scratch& s) { s.link("o", "made"); },
                                                     "o",
                                                     "",
                                                     "made",
                                                     "o",
                                                     0644,
                                                     {"made", "o"}},
                                           PlaceCase{"FolderRefused",
                                                     [](const Scratch& s) { fs::create_directory(s.at("o")); },
                                                     "o",
                                                     "Is a directory",
                                                     "",
                                                     "",
                                                     0,
                                                     {"o"}},
                                           PlaceCase{"LinkToAFolderRefused",
                                                     [](const Scratch& s) {
                                                         fs::create_directory(s.at("d"));
                                                         s.link("o", "d");
                                                     },
                                                     "o",
                                                     "Is a directory",
                                                     "",
                                                     "o",
                                                     0,
                                                     {"d", "o"}},
                                           PlaceCase{"MissingFolderRefused",
                                                     [](const Scratch&) {},
                                                     "missing/o",
                                                     "No such file or directory",
                                                     "",
                                                     "",
                                                     0,
                                                     {}},
                                           PlaceCase{"LinkLoopRefused",
                                                     [](const Scratch& s) {
                                                         // Each link names the other, so following either one
                                                         // never reaches a file.
                                                         s.link("o", "p");
                                                         s.link("p", "o");
                                                     },
                                                     "o",
                                                     "Too many levels of symbolic links",
                                                     "",
                                                     "o",
                                                     0,
                                                     {"o", "p"}}),
                         NamedCase());

// A FIFO is written into, to whoever reads it, and stays a FIFO.
TEST(OutputPlaces, FifoIsWrittenStraightInto) {
    Scratch s;
    ASSERT_EQ(::mkfifo(s.at("o").c_str(), 0600), 0);
    // The reader is there first (so the write's open does not wait) and never waits itself: what
    // went into the FIFO is in its buffer when the write returns.
    int reader = ::open(s.at("o").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string error;
    EXPECT_TRUE(writeOutputFile(s.at("o"), "new", 3, error)) << error;
    char got[8] = {};
    // The buffer has room for more than the three bytes expected, so surplus output would show up
    // in the comparison.
    ssize_t n = ::read(reader, got, sizeof got);
    ::close(reader);
    // A failed read gives -1, which as a size would be huge; it is turned into an empty string and
    // fails the comparison.
    EXPECT_EQ(std::string(got, n > 0 ? std::size_t(n) : 0), "new");
    struct stat st;
    ASSERT_EQ(::lstat(s.at("o").c_str(), &st), 0);
    // Had the output been replaced by a new file, as a regular file is, this would be a regular
    // file now.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(s.path), std::vector<std::string>{"o"});
}

struct SameCase {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

class SamePlaces : public ::testing::TestWithParam<SameCase> {};

// In the scratch folder: the file "f", a link "l" to it, the folder "d".
TEST_P(SamePlaces, AreToldApart) {
    const SameCase& c = GetParam();
    Scratch s;
    s.file("f", "x", 0644);
    s.link("l", "f");
    fs::create_directory(s.at("d"));
    OutputPlace a, b;
    std::string error;
    // Both lookups must succeed even for names such as "n" where nothing exists yet; without two
    // filled places the comparison would mean nothing.
    ASSERT_TRUE(outputPlace(s.at(c.a), OutputKind::file, a, error)) << error;
    ASSERT_TRUE(outputPlace(s.at(c.b), OutputKind::file, b, error)) << error;
    EXPECT_EQ(samePlace(a, b), c.same);
}

// The pairs with "n" have no file to compare, so only the folder and the last name can decide:
// "d/../n" and "n" agree in both, "n" and "m" differ in name, "d/n" and "n" in folder. In the last
// row the names match, but only one file exists.
INSTANTIATE_TEST_SUITE_P(Names, SamePlaces,
                         ::testing::Values(SameCase{"OneFile", "f", "f", true},
                                           SameCase{"FileAndItsLink", "l", "f", true},
                                           SameCase{"FileByAnotherWay", "d/../f", "./f", true},
                                           SameCase{"NewNameByAnotherWay", "d/../n", "n", true},
                                           SameCase{"TwoNewNames", "n", "m", false},
                                           SameCase{"NewNameInAnotherFolder", "d/n", "n", false},
                                           SameCase{"FileAndANewName", "f", "d/f", false}),
                         NamedCase());

}  // namespace
