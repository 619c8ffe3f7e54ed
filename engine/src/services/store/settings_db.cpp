// Opening, checking and talking to the settings file through SQLite's C API.
#include "services/store/settings_db.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "services/store/wal_check.h"

namespace eng {
namespace {

// Pages of write-ahead log past which a synced commit first moves it into the main file, and past which
// any commit moves it after itself (a long stretch of quick commits).
constexpr int kCheckpointPages = 32;
constexpr int kQuickCheckpointPages = 1000;

bool damaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that returns nothing of interest; `rc` is the first failing code.
int run(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// First column of the first row of a one-row pragma, "" when there is none.
int firstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The file and its folder may be written by this process (so a read-only open is the file's own doing).
bool mayWrite(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return access(path.c_str(), W_OK) == 0 && access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

} // namespace

bool SettingsDb::open(const std::string& path) {
    close();
    if (path.empty()) {
        log("settings: no file name given for the store");
        return false;
    }
    // A damaged log is kept aside with a copy of the file it belongs to before SQLite drops its bad
    // frames (and everything after them); the store goes on with what the log holds up to the damage.
    const WalCheck wal = checkWriteAheadLog(path + "-wal");
    if (wal.damaged) {
        std::string aside;
        if (copyAside(path, aside))
            log("settings: the write-ahead log of %s is damaged (%s); kept it and the store as %s and "
                "%s-wal, "
                "and went on with the saves before the damage",
                printable(path, 4096).c_str(), printable(wal.why).c_str(), printable(aside, 4096).c_str(),
                printable(aside, 4096).c_str());
        else
            log("settings: the write-ahead log of %s is damaged (%s) and could not be kept aside; went on "
                "with "
                "the saves before the damage",
                printable(path, 4096).c_str(), printable(wal.why).c_str());
    }
    std::string why;
    Outcome outcome = tryOpen(path, why);
    if (outcome == Outcome::Unusable) {
        close();
        std::string aside;
        if (!moveAside(path, aside))
            return false;
        log("settings: %s is not a usable store (%s); moved it to %s and started a fresh one",
            printable(path, 4096).c_str(), printable(why).c_str(), printable(aside, 4096).c_str());
        outcome = tryOpen(path, why);
    }
    if (outcome == Outcome::Failed) {
        // A store that cannot be written (a read-only folder or file) still holds the player's progress.
        close();
        std::string readWhy;
        if (tryOpenReadOnly(path, readWhy)) {
            path_ = path;
            log("settings: saves are off: %s cannot be written (%s); the values saved in it are still read",
                printable(path, 4096).c_str(), printable(why).c_str());
            return true;
        }
    }
    if (outcome != Outcome::Ok) {
        close();
        log("settings: cannot open %s: %s", printable(path, 4096).c_str(), printable(why).c_str());
        return false;
    }
    path_ = path;
    // A file that may be written, yet that SQLite opens for reading only, names in its header a format
    // this build cannot write (a damaged header, as far as the game is concerned): kept aside like any
    // damaged store, and a fresh one started.
    if (sqlite3_db_readonly(db_, "main") == 1 && mayWrite(path)) {
        close();
        std::string aside;
        if (!moveAside(path, aside))
            return false;
        log("settings: %s is not a usable store (its header forbids writing it); moved it to %s and started "
            "a fresh one",
            printable(path, 4096).c_str(), printable(aside, 4096).c_str());
        if (tryOpen(path, why) != Outcome::Ok) {
            close();
            log("settings: cannot open %s: %s", printable(path, 4096).c_str(), printable(why).c_str());
            return false;
        }
        path_ = path;
    }
    // SQLite opens a write-protected file for reading without a word; say it once here rather than on
    // every set.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        readOnly_ = true;
        log("settings: saves are off: %s cannot be written (the file is read-only); the values saved in it "
            "are still read",
            printable(path, 4096).c_str());
    }
    // What the damaged log held up to its damage goes into the main file now, and the log starts over.
    if (wal.damaged && !readOnly_)
        checkpoint();
    return true;
}

bool SettingsDb::checkpoint() {
    if (!db_ || readOnly_)
        return false;
    int logFrames = 0, moved = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    if (rc == SQLITE_OK) {
        logPages_ = 0;
        return true;
    }
    log("settings: moving the write-ahead log of %s into the store failed: %s",
        printable(path_, 4096).c_str(), sqlite3_errmsg(db_));
    return false;
}

namespace {
// The path as a "file:" URI, so query parameters can be added.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri;
}
} // namespace

bool SettingsDb::tryOpenReadOnly(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = "no store to read";
        return false;
    }
    // Reading a write-ahead-logged file needs its shared-memory file; where that cannot be made either, the
    // file is read as immutable, which is exact only when no log with later commits lies beside it.
    const bool logPending = fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0;
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        if (mode[8] && logPending)
            break;
        const int rc = sqlite3_open_v2((fileUri(path) + mode).c_str(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string count;
        if (rc == SQLITE_OK &&
            sqlite3_prepare_v3(db_, "SELECT value FROM settings WHERE key = ?1", -1,
                               SQLITE_PREPARE_PERSISTENT, &get_, nullptr) == SQLITE_OK &&
            firstText(db_, "SELECT count(*) FROM settings", count) == SQLITE_OK) {
            readOnly_ = true;
            return true;
        }
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
    }
    return false;
}

SettingsDb::Outcome SettingsDb::tryOpen(const std::string& path, std::string& why) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Past the open, a plain SQL error on these statements is the file's own doing (a header naming a
    // format SQLite does not know reads as "unsupported file format"): not a store to use, as a damaged
    // one. Errors of the disk or the folder (read-only, I/O, cannot open) stay failures to open.
    bool opened = false;
    auto failed = [&](int code) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return damaged(code) || (opened && (code & 0xff) == SQLITE_ERROR) ? Outcome::Unusable
                                                                          : Outcome::Failed;
    };
    if (rc != SQLITE_OK)
        return failed(rc);
    opened = true;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // Write-ahead logging: a commit appends to the log and never rewrites the main file in place, so a kill
    // at any moment leaves the last commit or the one before. synchronous=FULL syncs the log on every
    // commit; NORMAL would only sync at checkpoints, which survives a killed process but may drop the last
    // commits on power loss, and "on disk before the set returns" must hold then too.
    std::string mode;
    if ((rc = firstText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
        return failed(rc);
    if (mode != "wal") {
        why = "write-ahead log refused (journal mode '" + mode + "')";
        return Outcome::Failed;
    }
    if (run(db_, "PRAGMA synchronous=FULL", rc) != SQLITE_OK)
        return failed(rc);
    // The log is moved into the main file once it holds 32 pages (about 25 saves of the progress), not
    // SQLite's 1000: the saves then live in the main file, and a log damaged later costs only the last
    // few. The move comes just before the synced commit that finds the log past 32 pages (a log left by
    // an earlier run counts as past), so that commit starts the log over; a quick commit that follows only
    // appends, without a sync. A log left larger than 256 kB by a big group is cut back when it starts
    // over.
    logPages_ = kCheckpointPages;
    quick_ = false;
    sqlite3_wal_hook(db_, &SettingsDb::onLogGrown, this);
    if (run(db_, "PRAGMA journal_size_limit=262144", rc) != SQLITE_OK)
        return failed(rc);

    std::string check;
    if ((rc = firstText(db_, "PRAGMA quick_check", check)) != SQLITE_OK)
        return failed(rc);
    if (check != "ok") {
        why = "consistency check failed: " + check;
        return Outcome::Unusable;
    }
    if (run(db_,
            "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
            "WITHOUT ROWID",
            rc) != SQLITE_OK)
        return failed(rc);

    struct Prepared {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&get_, "SELECT value FROM settings WHERE key = ?1"},
        {&put_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)"},
        {&remove_, "DELETE FROM settings WHERE key = ?1"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Prepared& p : statements) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A "settings" table of another shape: the file is not ours to use.
            why = sqlite3_errmsg(db_);
            return (rc & 0xff) == SQLITE_ERROR || damaged(rc) ? Outcome::Unusable : Outcome::Failed;
        }
    }
    return Outcome::Ok;
}

bool SettingsDb::copyAside(const std::string& path, std::string& aside) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec))
            continue;
        fs::copy_file(path + "-wal", aside + "-wal", ec);
        if (!ec && fs::exists(path, ec))
            fs::copy_file(path, aside, ec);
        return !ec;
    }
    return false;
}

bool SettingsDb::moveAside(const std::string& path, std::string& aside) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec))
            continue;
        fs::rename(path, aside, ec);
        if (ec) {
            log("settings: %s is damaged and cannot be moved aside: %s", printable(path, 4096).c_str(),
                ec.message().c_str());
            return false;
        }
        // The log belongs to the damaged file; replaying it onto a fresh store would be wrong.
        if (fs::exists(path + "-wal", ec))
            fs::rename(path + "-wal", aside + "-wal", ec);
        fs::remove(path + "-shm", ec);
        return true;
    }
    log("settings: %s is damaged and too many damaged copies are already kept beside it",
        printable(path, 4096).c_str());
    return false;
}

void SettingsDb::close() {
    for (sqlite3_stmt** stmt : {&get_, &put_, &remove_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    readOnly_ = false;
    quick_ = false;
    logPages_ = 0;
}

bool SettingsDb::stepDone(sqlite3_stmt* stmt, const std::string& what) {
    const int rc = sqlite3_step(stmt);
    const std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE)
        return true;
    log("settings: %s in %s failed: %s", printable(what).c_str(), printable(path_, 4096).c_str(),
        printable(why).c_str());
    return false;
}

SettingsDb::Read SettingsDb::get(const std::string& key, std::string& value) {
    if (!db_)
        return Read::Failed;
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(get_);
    Read result = Read::Absent;
    if (rc == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 0));
        value.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
        result = Read::Found;
    } else if (rc != SQLITE_DONE) {
        log("settings: reading '%s' from %s failed: %s", printable(key).c_str(),
            printable(path_, 4096).c_str(), sqlite3_errstr(rc));
        result = Read::Failed;
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

bool SettingsDb::put(const std::string& key, const std::string& value, bool asBytes) {
    if (!db_ || readOnly_) // a read-only store said so once, when it was opened
        return false;
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (asBytes)
        sqlite3_bind_blob(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    else
        sqlite3_bind_text(put_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_get_autocommit(db_))
        tidyBeforeSyncedCommit(); // a set on its own is its own commit
    return stepDone(put_, "writing '" + key + "'");
}

bool SettingsDb::remove(const std::string& key) {
    if (!db_ || readOnly_)
        return false;
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_get_autocommit(db_))
        tidyBeforeSyncedCommit();
    return stepDone(remove_, "removing '" + key + "'");
}

int SettingsDb::onLogGrown(void* self, sqlite3* db, const char* name, int pages) {
    static_cast<SettingsDb*>(self)->logPages_ = pages;
    // Past 1,000 pages (a long stretch of quick commits), the log is moved after the commit, without
    // waiting for anyone reading it, as SQLite's own automatic move would.
    if (pages >= kQuickCheckpointPages) {
        int logFrames = 0, moved = 0;
        if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &moved) == SQLITE_OK)
            static_cast<SettingsDb*>(self)->logPages_ = logFrames - moved;
    }
    return SQLITE_OK;
}

void SettingsDb::tidyBeforeSyncedCommit() {
    if (quick_ || logPages_ < kCheckpointPages)
        return;
    // Without waiting for a reader: what a reader still uses stays in the log for a later move.
    int logFrames = 0, moved = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &moved);
    if (rc == SQLITE_OK)
        logPages_ = logFrames - moved;
    else if ((rc & 0xff) != SQLITE_BUSY)
        log("settings: moving the write-ahead log of %s into the store before a save failed: %s",
            printable(path_, 4096).c_str(), sqlite3_errmsg(db_));
}

bool SettingsDb::begin() {
    if (!db_ || readOnly_)
        return false;
    tidyBeforeSyncedCommit();
    return stepDone(begin_, "starting a group of sets");
}

bool SettingsDb::commit() {
    return db_ && !readOnly_ && stepDone(commit_, "committing a group of sets");
}

bool SettingsDb::setSyncedCommits(bool synced) {
    if (!db_ || readOnly_)
        return false;
    int rc = SQLITE_OK;
    if (run(db_, synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", rc) != SQLITE_OK) {
        log("settings: setting the commits of %s to %s failed: %s", path_.c_str(), synced ? "FULL" : "NORMAL",
            sqlite3_errstr(rc));
        return false;
    }
    // A quick commit does not move the log into the main file either (that syncs twice) unless the log
    // has grown past a few megabytes; the next synced commit or the background's checkpoint does.
    quick_ = !synced;
    return true;
}

bool SettingsDb::commitsSynced() {
    std::string level;
    return db_ && firstText(db_, "PRAGMA synchronous", level) == SQLITE_OK && level == "2";
}

void SettingsDb::rollback() {
    // After some failures SQLite has already rolled back; only undo a transaction still open.
    if (db_ && !readOnly_ && !sqlite3_get_autocommit(db_))
        stepDone(rollback_, "rolling back a group of sets");
}

bool SettingsDb::integrityOk() {
    if (!db_)
        return false;
    std::string result;
    const int rc = firstText(db_, "PRAGMA integrity_check", result);
    if (rc == SQLITE_OK && result == "ok")
        return true;
    log("settings: integrity check of %s failed: %s", printable(path_, 4096).c_str(),
        printable(rc == SQLITE_OK ? result : std::string(sqlite3_errstr(rc))).c_str());
    return false;
}

} // namespace eng
