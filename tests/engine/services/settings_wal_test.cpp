// The settings store's write-ahead log: the saves reach the main file as the game goes (not only at a close
// the game may never make), and a damaged log is reported and kept aside at start, the saves before the
// damage kept, instead of SQLite silently dropping the player's progress with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/services/settings_folder.h"
#include "engine/settings_store.h"

namespace fs = std::filesystem;
using eng::SettingsStore;

namespace {

class SettingsLog : public SettingsFolderTest {
protected:
    // One save of the progress, as the game makes it: a group of sets.
    static void save(SettingsStore& store, int n) {
        store.runTransaction([&] {
            store.setIntegerForKey("Money", n);
            store.setIntegerForKey("cur_limit_guan_0", n % 24);
            for (int i = 0; i < 4; ++i)
                store.setBoolForKey("isOpenMagic" + std::to_string(i), (n >> i) & 1);
        });
    }
    // The files as a killed process leaves them: the store and its log, copied while the store is open.
    void leaveAsKilled(const std::string& from, const std::string& to) {
        fs::copy_file(from, to);
        if (fs::exists(from + "-wal"))
            fs::copy_file(from + "-wal", to + "-wal");
    }
};

TEST_F(SettingsLog, SavesReachTheMainFileWhileTheStoreStaysOpen) {
    const std::string path = file("settings.db");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    for (int n = 1; n <= 222; ++n)
        save(store, n);
    // The main file alone (its log lost) holds a recent save: the log is moved in as it grows.
    fs::copy_file(path, file("main_only.db"));
    {
        SettingsStore alone;
        ASSERT_TRUE(alone.open(file("main_only.db")));
        EXPECT_GT(alone.getIntegerForKey("Money", 0), 222 - 40);
    }
    // A checkpoint (a clean exit, going to the background) moves in everything and empties the log.
    store.checkpoint();
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    fs::copy_file(path, file("after_checkpoint.db"));
    SettingsStore after;
    ASSERT_TRUE(after.open(file("after_checkpoint.db")));
    EXPECT_EQ(after.getIntegerForKey("Money", 0), 222);
}

// The log's checkpoint sequence (its header's bytes 12..15, big-endian): one more each time a commit
// starts the log over.
uint32_t logSequence(const std::string& path) {
    std::ifstream in(path + "-wal", std::ios::binary);
    unsigned char header[16] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return uint32_t(header[12]) << 24 | uint32_t(header[13]) << 16 | uint32_t(header[14]) << 8 | header[15];
}

// Quick commits (the battle's snapshots, 30 pages each) between synced saves: the save that finds them in
// the log moves them into the main file first and starts the log over itself, so the quick commits after
// it only append; what was committed is there after a kill either way.
TEST_F(SettingsLog, ASyncedSaveMovesTheQuickCommitsInBeforeItself) {
    const std::string path = file("settings.db");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    const std::string snapshot(120000, 's');
    for (char c : {'1', '2', '3'})
        ASSERT_TRUE(store.runQuickTransaction([&] { store.setBytesForKey("snapshot", snapshot + c); }));
    const uint32_t beforeSave = logSequence(path);
    save(store, 7);
    const uint32_t afterSave = logSequence(path);
    EXPECT_NE(afterSave, beforeSave) << "the synced save did not start the log over";
    fs::copy_file(path, file("main_only.db"));
    ASSERT_TRUE(store.runQuickTransaction([&] { store.setBytesForKey("snapshot", snapshot + '4'); }));
    EXPECT_EQ(logSequence(path), afterSave) << "a quick commit after the save started the log over";
    {
        SettingsStore alone; // the main file without its log: the quick commits before the save are in
        ASSERT_TRUE(alone.open(file("main_only.db")));
        EXPECT_EQ(alone.getStringForKey("snapshot"), snapshot + '3');
    }
    leaveAsKilled(path, file("killed.db"));
    SettingsStore killed;
    ASSERT_TRUE(killed.open(file("killed.db")));
    EXPECT_EQ(killed.getIntegerForKey("Money", 0), 7);
    EXPECT_EQ(killed.getStringForKey("snapshot"), snapshot + '4');
    EXPECT_TRUE(killed.checkIntegrity());
}

struct Damage {
    const char* name;
    void (*apply)(std::string& log, size_t pageSize);
    bool reported;
    int money; // after reopening: 100 is the save in the main file, 105 the last one in the log
};

void flipInThirdFrame(std::string& log, size_t pageSize) {
    log[32 + 2 * (24 + pageSize) + 24 + 100] ^= 0x5a;
}
void garbageHeader(std::string& log, size_t) {
    for (size_t i = 0; i < 32; ++i)
        log[i] = static_cast<char>(0xA5 ^ i);
}
void shorterThanHeader(std::string& log, size_t) {
    log.resize(10);
}
void lastFrameCutShort(std::string& log, size_t) {
    log.resize(log.size() - 100); // as a write cut short by a kill leaves it
}

TEST_F(SettingsLog, ADamagedLogIsReportedAndKeptAsideAndTheSavesBeforeItStay) {
    const Damage damages[] = {
        {"a flipped byte in the third frame", flipInThirdFrame, true, 102}, // one frame a save: 103 on
        {"a garbage header", garbageHeader, true, 100},
        {"shorter than its header", shorterThanHeader, true, 100},
        {"the last frame cut short", lastFrameCutShort, false, 104},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const std::string path = file(std::string("live_") + d.name + ".db");
        const std::string left = file(std::string("left_") + d.name + ".db");
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(path));
            save(store, 100);
            store.checkpoint();
            for (int n = 101; n <= 105; ++n)
                save(store, n); // one commit each: at least five frames in the log
            leaveAsKilled(path, left);
        }
        std::ifstream in(left + "-wal", std::ios::binary);
        std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        ASSERT_GT(log.size(), 32u);
        const size_t pageSize = static_cast<size_t>(static_cast<uint8_t>(log[10])) << 8 |
                                static_cast<uint8_t>(log[11]); // page sizes up to 32768
        ASSERT_GE(log.size(), 32 + 5 * (24 + pageSize));
        d.apply(log, pageSize);
        std::ofstream(left + "-wal", std::ios::binary | std::ios::trunc) << log;

        eng::clearLogLines();
        SettingsStore reopened;
        ASSERT_TRUE(reopened.open(left));
        EXPECT_EQ(reopened.getIntegerForKey("Money", 0), d.money);
        EXPECT_EQ(eng::logContains("write-ahead log of " + left + " is damaged"), d.reported);
        EXPECT_EQ(fs::exists(left + ".corrupt-1-wal"), d.reported);
        EXPECT_EQ(fs::exists(left + ".corrupt-1"), d.reported);
        if (d.reported) {
            // The damaged log is gone from the live store, its good part moved into the main file.
            EXPECT_EQ(fs::file_size(left + "-wal"), 0u);
            EXPECT_TRUE(reopened.checkIntegrity());
        }
    }
}

} // namespace
