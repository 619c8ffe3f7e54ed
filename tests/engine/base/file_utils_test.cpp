// Search-path resolution over a temporary tree, missing-file reporting, the caps on whole-file reads and
// the writable folder defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Restores an environment variable on scope exit.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name))
            old_ = v;
    }
    ~EnvGuard() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    void set(const std::string& v) { setenv(name_, v.c_str(), 1); }
    void unset() { unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("file_utils_test_" + std::to_string(getpid()));
        fs::remove_all(root_);
        FileUtils& fu = FileUtils::instance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        // root/hd/a.txt, root/sd/a.txt + root/sd/b.txt, root/c.txt and root/a.txt
        writeFile(root_ / "hd" / "a.txt", "hd-a");
        writeFile(root_ / "sd" / "a.txt", "sd-a");
        writeFile(root_ / "sd" / "b.txt", "sd-b");
        writeFile(root_ / "sd" / "sub" / "d.txt", "sd-sub-d");
        writeFile(root_ / "a.txt", "root-a");
        writeFile(root_ / "c.txt", "root-c");
        fu.setResourceRoot(root_.string());
        fu.setSearchPaths({"hd", "sd"});
        clearLogLines();
    }
    void TearDown() override {
        FileUtils& fu = FileUtils::instance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        fu.setWritablePath("");
        fs::remove_all(root_);
    }

    fs::path root_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(FileUtilsTest, SearchPathsInOrderThenTheRoot) {
    FileUtils& fu = FileUtils::instance();
    EXPECT_EQ(fu.readText("a.txt"), "hd-a");
    EXPECT_EQ(fu.readText("b.txt"), "sd-b");
    EXPECT_EQ(fu.readText("c.txt"), "root-c");
    EXPECT_EQ(fu.readText("sub/d.txt"), "sd-sub-d");
    EXPECT_EQ(fu.readText("../c.txt"), "root-c"); // ".." out of a search folder still resolves
    EXPECT_EQ(fu.fullPathForFilename("b.txt"), (root_ / "sd" / "b.txt").string());

    fu.setSearchPaths({"sd", "hd"});
    EXPECT_EQ(fu.readText("a.txt"), "sd-a");
    fu.setSearchPaths({});
    EXPECT_EQ(fu.readText("a.txt"), "root-a");
    // An absolute search folder is used as it is, not under the root.
    fu.setSearchPaths({(root_ / "sd").string()});
    EXPECT_EQ(fu.readText("a.txt"), "sd-a");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FileUtilsTest, ARelativeRootHandsOutPathsThatReadBack) {
    // A full path found under a root given relative to the working folder (--res-dir build/res) is read
    // again by name later; it must not be joined to the root a second time.
    FileUtils& fu = FileUtils::instance();
    const fs::path cwd = fs::current_path();
    fs::current_path(root_.parent_path());
    fu.setResourceRoot(root_.filename().string());
    const std::string full = fu.fullPathForFilename("b.txt");
    EXPECT_EQ(full, (root_ / "sd" / "b.txt").string());
    EXPECT_EQ(fu.readText(full), "sd-b");
    fs::current_path(cwd);
}

TEST_F(FileUtilsTest, AbsoluteAndDotNamesAreTakenAsGiven) {
    FileUtils& fu = FileUtils::instance();
    const std::string abs = (root_ / "sd" / "b.txt").string();
    EXPECT_EQ(fu.fullPathForFilename(abs), abs);
    EXPECT_EQ(fu.fullPathForFilename((root_ / "nope.txt").string()), "");
    // "./a.txt" means the working folder, not the search folders.
    const fs::path cwd = fs::current_path();
    fs::current_path(root_ / "sd");
    EXPECT_EQ(fu.readText("./a.txt"), "sd-a");
    fs::current_path(root_ / "hd");
    EXPECT_FALSE(fu.isFileExist("./b.txt"));
    fs::current_path(cwd);
}

TEST_F(FileUtilsTest, MissingOrUnreadableNamesLogOnceAndGiveNothing) {
    FileUtils& fu = FileUtils::instance();
    for (const std::string name : {"missing.txt", "sd", "", "hd/"}) {
        clearLogLines();
        EXPECT_FALSE(fu.isFileExist(name)) << name;
        EXPECT_EQ(fu.readData(name), std::nullopt) << name;
        ASSERT_EQ(logLines().size(), 1u) << name;
        EXPECT_TRUE(logContains("'" + name + "'")) << logLines()[0];
    }
    // An empty file is a file.
    writeFile(root_ / "empty.bin", "");
    auto empty = fu.readData("empty.bin");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// Whole-file reads are bounded by the kind of file: one byte past the cap is refused with one line naming
// the file and its kind, the cap itself is read; a device or a pipe is never read (it may never end, or
// never open).
TEST_F(FileUtilsTest, ReadsStopAtTheCapOfTheirKindAndOnlyReadRegularFiles) {
    FileUtils& fu = FileUtils::instance();
    const FileCap small{"small thing", 1000};
    writeFile(root_ / "sd" / "at_cap.bin", std::string(1000, 'x'));
    writeFile(root_ / "sd" / "past_cap.bin", std::string(1001, 'x'));
    auto atCap = fu.readData("at_cap.bin", small);
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->size(), 1000u);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(fu.readData("past_cap.bin", small), std::nullopt);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(logContains("past_cap.bin' is 1001 bytes, more than a small thing may be (1000)"))
        << logLines()[0];

    // A huge file (sparse: it takes no disk) is refused from its size, before any byte is read.
    const fs::path huge = root_ / "sd" / "huge.png";
    writeFile(huge, "x");
    fs::resize_file(huge, kPictureFileCap.maxBytes + 1);
    clearLogLines();
    EXPECT_EQ(fu.readData("huge.png", kPictureFileCap), std::nullopt);
    EXPECT_TRUE(logContains("more than a picture may be")) << (logLines().empty() ? "" : logLines()[0]);

    ASSERT_EQ(mkfifo((root_ / "sd" / "pipe.plist").c_str(), 0600), 0);
    for (const std::string name : {"/dev/zero", "pipe.plist"}) {
        clearLogLines();
        EXPECT_EQ(fu.readData(name, kPropertyListCap), std::nullopt) << name;
        EXPECT_EQ(logLines().size(), 1u) << name;
    }
}

TEST_F(FileUtilsTest, ResourceRootDefaultsToEnvironmentThenBesideTheProgram) {
    FileUtils& fu = FileUtils::instance();
    EnvGuard res("TD_RES_DIR");
    res.set("/some/res/dir");
    fu.setResourceRoot("");
    EXPECT_EQ(fu.getResourceRoot(), "/some/res/dir");
    res.unset();
    fu.setResourceRoot("");
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(fu.getResourceRoot(), (exe.parent_path().parent_path() / "res").string());
}

TEST_F(FileUtilsTest, WritablePathDefaultsAndIsCreatedWithItsParents) {
    FileUtils& fu = FileUtils::instance();
    EnvGuard data("TD_DATA_DIR"), xdg("XDG_DATA_HOME"), home("HOME");
    fu.setWritablePath("");

    data.set((root_ / "data" / "deep").string());
    EXPECT_EQ(fu.getWritablePath(), (root_ / "data" / "deep").string() + "/");
    EXPECT_TRUE(fs::is_directory(root_ / "data" / "deep"));

    data.unset();
    xdg.set((root_ / "xdg").string());
    EXPECT_EQ(fu.getWritablePath(), (root_ / "xdg" / "tower-defense").string() + "/");
    EXPECT_TRUE(fs::is_directory(root_ / "xdg" / "tower-defense"));

    xdg.unset();
    home.set((root_ / "home").string());
    EXPECT_EQ(fu.getWritablePath(), (root_ / "home" / ".local" / "share" / "tower-defense").string() + "/");
    EXPECT_TRUE(fs::is_directory(root_ / "home" / ".local" / "share" / "tower-defense"));

    // An explicit folder wins and gets its trailing slash.
    fu.setWritablePath((root_ / "explicit" / "saves").string());
    EXPECT_EQ(fu.getWritablePath(), (root_ / "explicit" / "saves").string() + "/");
    EXPECT_TRUE(fs::is_directory(root_ / "explicit" / "saves"));

    // A relative folder is taken from the current folder once, so a path under it never gets the prefix
    // twice (a storage folder given relative to the writable folder).
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    fu.setWritablePath("relative/saves");
    fs::current_path(before);
    EXPECT_EQ(fu.getWritablePath(), (root_ / "relative" / "saves").string() + "/");
    EXPECT_TRUE(fs::is_directory(root_ / "relative" / "saves"));
}

} // namespace
} // namespace eng
