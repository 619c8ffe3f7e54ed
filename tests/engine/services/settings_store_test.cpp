// The settings store on real SQLite files: values kept across reopening, groups that land whole even when
// the writing process is killed, and damaged files moved aside instead of stopping the game.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/services/settings_folder.h"
#include "engine/settings_store.h"
#include "services/store/settings_db.h"

namespace fs = std::filesystem;
using eng::SettingsStore;

namespace {

class SettingsStoreTest : public SettingsFolderTest {
protected:
    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static int logLinesWith(const std::string& needle) {
        int n = 0;
        for (const std::string& line : eng::logLines())
            n += line.find(needle) != std::string::npos;
        return n;
    }
};

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    const std::string path = file("settings.db");
    const std::string awkward =
        std::string("it's \"quoted\"; DROP TABLE settings; --\n\xe4\xb8\xad", 40) + '\0' + "x";
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(store.setStringForKey("name", "Tower"));
        EXPECT_TRUE(store.setStringForKey("awkward", awkward));
        EXPECT_TRUE(store.setStringForKey("it's a key; --", "v"));
        EXPECT_TRUE(store.setStringForKey("empty", ""));
        EXPECT_TRUE(store.setIntegerForKey("gold", -123456));
        EXPECT_TRUE(store.setIntegerForKey("max", 2147483647));
        EXPECT_TRUE(store.setBoolForKey("sound", true));
        EXPECT_TRUE(store.setBoolForKey("music", false));
        EXPECT_TRUE(store.setFloatForKey("volume", 0.1f));
        EXPECT_TRUE(store.setIntegerForKey("overwritten", 1));
        EXPECT_TRUE(store.setIntegerForKey("overwritten", 2));
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getStringForKey("name"), "Tower");
    EXPECT_EQ(store.getStringForKey("awkward"), awkward);
    EXPECT_EQ(store.getStringForKey("it's a key; --"), "v");
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getStringForKey("empty", "def"), "");
    EXPECT_EQ(store.getIntegerForKey("gold"), -123456);
    EXPECT_EQ(store.getIntegerForKey("max"), 2147483647);
    EXPECT_TRUE(store.getBoolForKey("sound"));
    EXPECT_FALSE(store.getBoolForKey("music", true));
    EXPECT_EQ(store.getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store.getIntegerForKey("overwritten"), 2);
    // Cross-type reads of what was written.
    EXPECT_EQ(store.getIntegerForKey("sound"), 1);
    EXPECT_TRUE(store.getBoolForKey("gold"));
    EXPECT_TRUE(store.checkIntegrity());
    EXPECT_TRUE(eng::logLines().empty());
}

TEST_F(SettingsStoreTest, DefaultsForAbsentRemovedAndUnreadableKeys) {
    SettingsStore store;
    ASSERT_TRUE(store.open(file("settings.db")));
    EXPECT_EQ(store.getStringForKey("none", "d"), "d");
    EXPECT_EQ(store.getIntegerForKey("none", 7), 7);
    EXPECT_TRUE(store.getBoolForKey("none", true));
    EXPECT_EQ(store.getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_FALSE(store.hasKey("none"));

    ASSERT_TRUE(store.setIntegerForKey("gone", 5));
    ASSERT_TRUE(store.removeKey("gone"));
    EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);

    ASSERT_TRUE(store.setStringForKey("junk", "not a number"));
    EXPECT_EQ(store.getIntegerForKey("junk", 9), 9);
    EXPECT_FALSE(store.getBoolForKey("junk", false));
    EXPECT_TRUE(store.getBoolForKey("junk", true));
    EXPECT_EQ(store.getFloatForKey("junk", -1.0f), -1.0f);
}

// A binary record: every byte value, NULs and invalid UTF-8 included, comes back as written after
// reopening; one past the cap is refused with one line, and inside a group it fails the whole group.
TEST_F(SettingsStoreTest, BytesValuesKeepEveryByteAndHaveACap) {
    const std::string path = file("settings.db");
    std::string bytes;
    for (int i = 0; i < 3 * 256; ++i)
        bytes.push_back(static_cast<char>(i % 256));
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.setBytesForKey("record", bytes));
        ASSERT_TRUE(store.setIntegerForKey("gold", 5));
        EXPECT_FALSE(store.setBytesForKey("huge", std::string(SettingsStore::kMaxBytesValue + 1, 'x')));
        EXPECT_EQ(logLinesWith("'huge' of"), 1);
        EXPECT_FALSE(store.runTransaction([&] {
            store.setIntegerForKey("gold", 6);
            store.setBytesForKey("huge", std::string(SettingsStore::kMaxBytesValue + 1, 'x'));
        }));
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getStringForKey("record"), bytes);
    EXPECT_EQ(store.getIntegerForKey("gold"), 5);
    EXPECT_FALSE(store.hasKey("huge"));
    EXPECT_TRUE(store.checkIntegrity());
}

// A quick group lands whole like any group and is read back after reopening; a failing set inside it
// keeps none of it; inside a synced group it joins that group.
TEST_F(SettingsStoreTest, QuickGroupsLandWholeAndSyncingComesBack) {
    const std::string path = file("settings.db");
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(store.runQuickTransaction([&] {
            store.setBytesForKey("record", std::string("a\0b", 3));
            store.setIntegerForKey("gold", 9);
        }));
        EXPECT_FALSE(store.runQuickTransaction([&] {
            store.setIntegerForKey("gold", 10);
            store.setBytesForKey("huge", std::string(SettingsStore::kMaxBytesValue + 1, 'x'));
        }));
        EXPECT_EQ(store.getIntegerForKey("gold"), 9);
        EXPECT_FALSE(store.runTransaction([&] {
            store.setIntegerForKey("silver", 1);
            EXPECT_TRUE(store.runQuickTransaction([&] { store.setIntegerForKey("copper", 2); }));
            throw 1;
        }));
        EXPECT_FALSE(store.hasKey("copper"));
        EXPECT_FALSE(store.hasKey("silver"));
        EXPECT_TRUE(store.setIntegerForKey("after", 3));
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getStringForKey("record"), std::string("a\0b", 3));
    EXPECT_EQ(store.getIntegerForKey("gold"), 9);
    EXPECT_EQ(store.getIntegerForKey("after"), 3);
    EXPECT_TRUE(store.checkIntegrity());
}

// The store's commits wait for the disk, and do again after a stretch that did not.
TEST_F(SettingsStoreTest, CommitsAreSyncedAgainAfterAQuickStretch) {
    eng::SettingsDb db;
    ASSERT_TRUE(db.open(file("settings.db")));
    EXPECT_TRUE(db.commitsSynced());
    ASSERT_TRUE(db.setSyncedCommits(false));
    EXPECT_FALSE(db.commitsSynced());
    ASSERT_TRUE(db.setSyncedCommits(true));
    EXPECT_TRUE(db.commitsSynced());
}

TEST_F(SettingsStoreTest, UnopenedStoreRefusesWithOneLine) {
    SettingsStore store;
    EXPECT_FALSE(store.setIntegerForKey("a", 1));
    EXPECT_EQ(store.getIntegerForKey("a", 3), 3);
    EXPECT_FALSE(store.runTransaction([&] { store.setIntegerForKey("a", 1); }));
    EXPECT_GE(logLinesWith("used before open"), 1);

    eng::clearLogLines();
    EXPECT_FALSE(store.open(file("no/such/folder/settings.db")));
    EXPECT_EQ(logLinesWith("cannot open"), 1);
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(fs::exists(file("no")));
}

TEST_F(SettingsStoreTest, SharedStoreOpensInTheWritableFolder) {
    eng::FileUtils::instance().setWritablePath(dir_.string() + "/");
    SettingsStore& shared = SettingsStore::instance();
    shared.close();
    ASSERT_TRUE(shared.setIntegerForKey("level", 4));
    EXPECT_EQ(shared.getPath(), file("settings.db"));
    shared.close();
    SettingsStore other;
    ASSERT_TRUE(other.open(file("settings.db")));
    EXPECT_EQ(other.getIntegerForKey("level"), 4);
    other.close();
    shared.close();
}

// The game's store that cannot be opened at all (here a folder in the file's place) says so once; the
// game's many later reads and saves fail without a line each.
TEST_F(SettingsStoreTest, ASharedStoreThatCannotOpenSaysSoOnce) {
    eng::FileUtils::instance().setWritablePath(dir_.string() + "/");
    fs::create_directories(dir_ / "settings.db" / "inside");
    SettingsStore& shared = SettingsStore::instance();
    shared.close();
    eng::clearLogLines();
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(shared.setIntegerForKey("level", i));
        EXPECT_EQ(shared.getIntegerForKey("level", -1), -1);
    }
    EXPECT_EQ(logLinesWith("settings:"), 1) << eng::logLines().front();
    // Closed, it tries again on the next use.
    shared.close();
    fs::remove_all(dir_ / "settings.db");
    EXPECT_TRUE(shared.setIntegerForKey("level", 4));
    shared.close();
}

TEST_F(SettingsStoreTest, GroupIsAllOrNothing) {
    SettingsStore store;
    ASSERT_TRUE(store.open(file("settings.db")));
    ASSERT_TRUE(store.runTransaction([&] {
        store.setIntegerForKey("a", 1);
        store.setIntegerForKey("b", 1);
        EXPECT_EQ(store.getIntegerForKey("a"), 1); // a group reads its own sets
    }));
    EXPECT_EQ(store.getIntegerForKey("b"), 1);

    // A group that stops part-way keeps nothing, including what an inner group set.
    EXPECT_FALSE(store.runTransaction([&] {
        store.setIntegerForKey("a", 2);
        EXPECT_TRUE(store.runTransaction([&] { store.setIntegerForKey("c", 2); }));
        throw std::runtime_error("stop");
    }));
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
    EXPECT_FALSE(store.hasKey("c"));
    EXPECT_EQ(logLinesWith("none of it was kept"), 1);

    // An inner group that throws fails the outer one too.
    EXPECT_FALSE(store.runTransaction([&] {
        store.setIntegerForKey("b", 3);
        EXPECT_FALSE(store.runTransaction([] { throw 1; }));
    }));
    EXPECT_EQ(store.getIntegerForKey("b"), 1);

    // The store is usable afterwards, and a group survives reopening.
    ASSERT_TRUE(store.runTransaction([&] { store.setIntegerForKey("a", 4); }));
    store.close();
    ASSERT_TRUE(store.open(file("settings.db")));
    EXPECT_EQ(store.getIntegerForKey("a"), 4);
    EXPECT_TRUE(store.checkIntegrity());
}

// A child process runs groups of 7 sets in a loop, reporting each generation once runTransaction returned;
// it is killed at a random moment. Afterwards the 7 keys must hold one generation, no older than the last
// reported one (committed before returning) and at most one newer (killed between commit and report).
TEST_F(SettingsStoreTest, KilledGroupsLeaveAllOldOrAllNew) {
    const std::string path = file("crash.db");
    constexpr int kKeys = 7;
    const auto key = [](int i) { return "key" + std::to_string(i); };
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.runTransaction([&] {
            for (int i = 0; i < kKeys; ++i)
                store.setIntegerForKey(key(i), 0);
        }));
    }
    std::mt19937 rng(20240611);
    int onDisk = 0;
    int roundsPastLastReport = 0;
    int roundsWithProgress = 0;
    for (int round = 0; round < 300; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore store;
            if (!store.open(path))
                _exit(2);
            for (int gen = store.getIntegerForKey(key(0)) + 1;; ++gen) {
                const bool ok = store.runTransaction([&] {
                    for (int i = 0; i < kKeys; ++i)
                        store.setIntegerForKey(key(i), gen);
                });
                if (!ok || write(fds[1], &gen, sizeof gen) != sizeof gen)
                    _exit(3);
            }
        }
        close(fds[1]);
        // A third of the kills come a moment after the start, so they land in the child's open; the others
        // a moment after its first group was reported, so they land among its groups however slowly a
        // loaded machine lets the child start.
        int reported = onDisk, gen = 0;
        const bool amongGroups = round % 3 != 0;
        if (amongGroups) {
            pollfd first{fds[0], POLLIN, 0};
            const bool heard = poll(&first, 1, 60000) == 1 && read(fds[0], &gen, sizeof gen) == sizeof gen;
            if (!heard) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            // The children do get groups through.
            ASSERT_TRUE(heard) << "round " << round << ": the child reported no group";
            reported = gen;
        }
        const int delayUs = amongGroups ? int(rng() % 12000) : int(rng() % 500);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own with " << WEXITSTATUS(status);
        while (read(fds[0], &gen, sizeof gen) == sizeof gen)
            reported = gen;
        close(fds[0]);

        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.checkIntegrity()) << "round " << round;
        const int first = store.getIntegerForKey(key(0), -1);
        for (int i = 1; i < kKeys; ++i)
            ASSERT_EQ(store.getIntegerForKey(key(i), -1), first) << "round " << round << " key " << i;
        ASSERT_GE(first, reported) << "round " << round;
        ASSERT_LE(first, reported + 1) << "round " << round;
        roundsPastLastReport += first == reported + 1;
        roundsWithProgress += first > onDisk;
        onDisk = first;
    }
    EXPECT_EQ(logLinesWith("settings:"), 0);
    RecordProperty("rounds_killed_after_commit_before_report", roundsPastLastReport);
    RecordProperty("rounds_with_progress", roundsWithProgress);
}

// Writes a store with enough rows to span many pages, then damages it in the given way.
class DamagedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string makeStore(const std::string& path) {
        SettingsStore store;
        EXPECT_TRUE(store.open(path));
        store.runTransaction([&] {
            for (int i = 0; i < 400; ++i)
                store.setStringForKey("key" + std::to_string(i), std::string(200, 'v'));
        });
        store.close();
        return readBytes(path);
    }
};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreUsed) {
    const std::string path = file("settings.db");
    const std::string damage = GetParam();
    std::string bytes;
    if (damage == "garbage") {
        std::mt19937 rng(7);
        for (int i = 0; i < 20000; ++i)
            bytes.push_back(char(rng()));
    } else if (damage == "text file") {
        bytes = "volume=0.5\nsound=on\n";
    } else {
        bytes = makeStore(path);
        ASSERT_GT(bytes.size(), 40000u);
        if (damage == "truncated header")
            bytes.resize(60);
        if (damage == "truncated to half")
            bytes.resize(bytes.size() / 2);
        if (damage == "zeroed page")
            std::fill(bytes.begin() + 8192, bytes.begin() + 12288, '\0');
        if (damage == "scribbled header")
            bytes.replace(16, 8, "\xff\xff\xff\xff\xff\xff\xff\xff");
        if (damage == "unknown schema format") // SQLite opens it, then calls it an unsupported file format
            bytes.replace(44, 4, "\xff\xff\xff\xff");
        if (damage == "unknown write version") // SQLite reads it, and only reads it
            bytes[18] = '\x2f';
    }
    writeBytes(path, bytes);
    eng::clearLogLines();

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(logLinesWith("moved it to " + path + ".corrupt-1"), 1);
    EXPECT_EQ(eng::logLines().size(), 1u);
    EXPECT_EQ(readBytes(path + ".corrupt-1"), bytes); // nothing lost: the damaged file is kept whole
    EXPECT_FALSE(store.hasKey("key1"));
    EXPECT_TRUE(store.setIntegerForKey("fresh", 1));
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("fresh"), 1);
    EXPECT_TRUE(store.checkIntegrity());
    store.close();

    // A second damaged file does not overwrite the first kept copy.
    writeBytes(path, bytes);
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(fs::exists(path + ".corrupt-2"));
    EXPECT_EQ(readBytes(path + ".corrupt-1"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest,
                         ::testing::Values("garbage", "text file", "truncated header", "truncated to half",
                                           "zeroed page", "scribbled header", "unknown schema format",
                                           "unknown write version"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(SettingsStoreTest, ForeignDatabaseIsMovedAside) {
    // A sound SQLite file whose "settings" table has another shape.
    const std::string path = file("settings.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings(id INTEGER, data BLOB)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(fs::exists(path + ".corrupt-1"));
    EXPECT_EQ(logLinesWith("not a usable store"), 1);
    EXPECT_TRUE(store.setIntegerForKey("a", 1));
    EXPECT_EQ(store.getIntegerForKey("a"), 1);
}

} // namespace
