// SPDX-License-Identifier: MIT
// Where a program finds its data set: what counts as a data folder, the user's MSE.CFG under the
// XDG rules, and the refusal in a folder without data. The installed case runs in the install test.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/common/data_location.h"

namespace fs = std::filesystem;

namespace {

struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "snv-data-location-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~ScratchFolder() { fs::remove_all(path); }
    void add(const std::string& name) { std::ofstream(path + "/" + name) << "x"; }
};

// Sets or unsets an environment variable for one scope.
struct EnvSetting {
    std::string name;
    std::optional<std::string> before;
    EnvSetting(const char* n, const char* value) : name(n) {
        if (const char* old = std::getenv(n)) before = old;
        if (value) ::setenv(n, value, 1);
        else ::unsetenv(n);
    }
    ~EnvSetting() {
        if (before) ::setenv(name.c_str(), before->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

}  // namespace

TEST(DataLocation, AnyOneDataFileMakesADataFolderButTheConfigurationAloneDoesNot) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.path.empty());
    EXPECT_FALSE(folderHoldsDataSet(dir.path));
    dir.add("MSE.CFG");  // what the set-up program leaves in any folder it was run in
    EXPECT_FALSE(folderHoldsDataSet(dir.path));
    fs::create_directory(dir.path + "/font.sci");  // a folder of that name is not the file
    EXPECT_FALSE(folderHoldsDataSet(dir.path));
    dir.add("nalle.sci");
    EXPECT_TRUE(folderHoldsDataSet(dir.path))
        << "one file is enough: the others are missing files, reported the DOS way";
}

TEST(DataLocation, TheUsersSoundConfigurationFollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config/snorkelvisan/MSE.CFG"},
        {nullptr, "/home/u", "/home/u/.config/snorkelvisan/MSE.CFG"},
        {"", "/home/u", "/home/u/.config/snorkelvisan/MSE.CFG"},
        {"relative/config", "/home/u", "/home/u/.config/snorkelvisan/MSE.CFG"},  // ignored, as XDG says
        {nullptr, nullptr, ""},
        {nullptr, "not-absolute", ""},
    };
    for (const Case& c : cases) {
        EnvSetting xdg("XDG_CONFIG_HOME", c.xdg);
        EnvSetting home("HOME", c.home);
        EXPECT_EQ(userSoundConfigPath(), c.expected)
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST(DataLocation, AFolderWithoutDataIsRefusedWithOneLineAndTheCurrentFolderIsKept) {
    ScratchFolder dir;
    std::string before = fs::current_path().string();
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);
    std::string here = fs::current_path().string();
    // The test program is not installed, so no data set lies beside it either.
    EXPECT_EQ(installedDataFolder(), "");
    ::testing::internal::CaptureStderr();
    bool usable = useDataSet("prog", false);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(usable);
    EXPECT_EQ(fs::current_path().string(), here);
    EXPECT_EQ(said, "prog: no data set in " + here +
                        " (its pictures, sprites and music); give its folder with --data DIR or change into it\n");
    EXPECT_EQ(dataFileToOpen("MSE.CFG"), "MSE.CFG");

    dir.add("inrbild.sci");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(useDataSet("prog", true));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(dataFileToOpen("MSE.CFG"), "MSE.CFG") << "a data folder's own MSE.CFG is read";
    ASSERT_EQ(::chdir(before.c_str()), 0);
}
