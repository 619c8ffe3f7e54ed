// A store that cannot be written (its folder and file read-only) is still read: the player keeps seeing
// the saved progress, the log says once that saves are off, and sets fail without touching the file. Both
// a store closed cleanly and one whose writer was killed (its write-ahead log still beside it). Run as
// root, the reading side drops to an unprivileged user first, since root may write anywhere.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/log.h"
#include "engine/settings_store.h"

namespace fs = std::filesystem;
using eng::SettingsStore;

namespace {

// The death test's child runs this test again from the top in a process of its own: it takes the
// parent's folders through the environment, so that the parent removes every folder the test made.
std::string runOwner() {
    if (const char* owner = std::getenv("TD_SETTINGS_RO_OWNER"))
        return owner;
    const std::string owner = std::to_string(getpid());
    setenv("TD_SETTINGS_RO_OWNER", owner.c_str(), 1);
    return owner;
}

void readWithoutWriteAccess(const std::string& path) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot drop to an unprivileged user\n");
        std::_Exit(3);
    }
    SettingsStore store;
    if (!store.open(path))
        std::_Exit(4);
    if (store.getIntegerForKey("money", 0) != 1234)
        std::_Exit(5);
    if (store.setIntegerForKey("money", 1) ||
        store.runTransaction([&] { store.setIntegerForKey("money", 2); }))
        std::_Exit(6);
    if (store.getIntegerForKey("money", 0) != 1234)
        std::_Exit(7);
    std::_Exit(0);
}

TEST(SettingsReadOnlyDeathTest, AStoreThatCannotBeWrittenIsStillRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "writer killed" : "closed cleanly");
        const fs::path dir =
            fs::temp_directory_path() / ("td-settings-ro-" + runOwner() + (killed ? "-killed" : "-clean"));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = (dir / "settings.db").string();
        const pid_t writer = fork();
        if (writer == 0) {
            SettingsStore store;
            const bool ok = store.open(path) && store.setIntegerForKey("money", 1234);
            if (killed)
                std::_Exit(ok ? 0 : 1); // the log and its shared memory stay as a killed game leaves them
            store.close();
            std::_Exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(fs::exists(path + "-wal"), killed);
        for (const auto& entry : fs::directory_iterator(dir))
            fs::permissions(entry.path(),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

        EXPECT_EXIT(readWithoutWriteAccess(path), ::testing::ExitedWithCode(0),
                    "settings: saves are off: .*settings.db cannot be written");

        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
}

} // namespace
