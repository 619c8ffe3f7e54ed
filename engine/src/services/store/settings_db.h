// The SQLite side of the settings store: opening a file as a store (moving a damaged one aside) and the
// prepared statements every read and write goes through. Values are always bound, never put into SQL text.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsDb {
public:
    SettingsDb() = default;
    ~SettingsDb() { close(); }
    SettingsDb(const SettingsDb&) = delete;
    SettingsDb& operator=(const SettingsDb&) = delete;

    // Opens `path` as a store; a file SQLite cannot use as one is renamed "<path>.corrupt-<n>" (with its
    // write-ahead log) and a fresh store is created in its place. A store that cannot be written is opened
    // for reading ("saves are off: ..." in the log). False, with one log line, on failure.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // Opened for reading only (the file or its folder cannot be written): writes and groups fail.
    bool isReadOnly() const { return readOnly_; }

    enum class Read { Found, Absent, Failed };
    Read get(const std::string& key, std::string& value);
    // `asBytes` stores the value as a blob (any bytes, NULs included) rather than as text.
    bool put(const std::string& key, const std::string& value, bool asBytes = false);
    bool remove(const std::string& key);

    bool begin();
    bool commit();
    void rollback();
    // Commits that wait for the disk (FULL, the default) or only hand the write-ahead log to the system
    // (NORMAL: a killed process loses nothing, a power cut may lose the last commits whole), and leave
    // the log's move into the main file to the next synced commit. Outside a transaction only.
    bool setSyncedCommits(bool synced);
    bool commitsSynced();

    bool integrityOk();
    // Moves the write-ahead log's pages into the main file and empties the log; false (one log line) when
    // SQLite could not.
    bool checkpoint();

private:
    enum class Outcome { Ok, Unusable, Failed };
    Outcome tryOpen(const std::string& path, std::string& why);
    bool tryOpenReadOnly(const std::string& path, std::string& why);
    bool moveAside(const std::string& path, std::string& aside);
    bool copyAside(const std::string& path, std::string& aside);
    bool stepDone(sqlite3_stmt* stmt, const std::string& what);
    // Before a synced commit: a log grown past a few saves is moved into the main file first, so that
    // commit, which waits for the disk anyway, starts the log over (and syncs its header) rather than a
    // quick commit later.
    void tidyBeforeSyncedCommit();
    static int onLogGrown(void* self, sqlite3* db, const char* name, int pages);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string path_;
    bool readOnly_ = false;
    bool quick_ = false;
    int logPages_ = 0; // pages in the write-ahead log after the last commit
};

} // namespace eng
