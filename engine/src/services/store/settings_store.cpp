// The settings store's API: typed reads and writes over the text values, groups of sets as transactions.
#include "engine/settings_store.h"

#include "engine/file_utils.h"
#include "engine/log.h"
#include "services/store/settings_db.h"
#include "services/store/settings_text.h"

namespace eng {

// Getters and setters funnel through read() and write(), which take the mutex, make sure a store
// is open and hand text to the SQLite layer; a getter turns a missing or unreadable value into the
// caller's default. A group holds the same mutex from begin to commit, so other threads' reads and
// writes wait until it ends. The mutex is recursive because the sets inside a group call back into
// this object. groupDepth_ and groupFailed_ link the two: a set that fails while a group runs
// marks it, and the whole group is then rolled back.
SettingsStore& SettingsStore::instance() {
    static SettingsStore* store = [] {
        auto* s = new SettingsStore(); // never destroyed: it may be used by other singletons' teardown
        s->isShared_ = true;
        s->opensDefaultLazily_ = true;
        return s;
    }();
    return *store;
}

SettingsStore::SettingsStore() : db_(std::make_unique<SettingsDb>()) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::open(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Switching files in the middle of a group would pull the database from under its open
    // transaction, so the current store stays as it is.
    if (groupDepth_ > 0) {
        log("settings: cannot open %s while a group of sets is running", printable(path, 4096).c_str());
        return false;
    }
    // An explicit open ends the lazy default, even when it fails: later calls do not fall back to
    // the default file.
    opensDefaultLazily_ = false;
    lazyOpenFailed_ = false;
    path_.clear();
    if (!db_->open(path))
        return false;
    path_ = path;
    return true;
}

void SettingsStore::close() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (groupDepth_ > 0) {
        log("settings: close of %s ignored while a group of sets is running", printable(path_, 4096).c_str());
        return;
    }
    db_->close();
    path_.clear();
    // The shared store may open its default file again on next use; any other instance needs a new
    // open().
    opensDefaultLazily_ = isShared_;
    lazyOpenFailed_ = false;
}

void SettingsStore::checkpoint() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (groupDepth_ == 0 && db_->isOpen())
        db_->checkpoint();
}

bool SettingsStore::isOpen() const {
    return db_->isOpen();
}

// Called with the mutex held. Opens the shared store's default file on first use; other instances
// must have been opened explicitly.
bool SettingsStore::ensureOpen() {
    if (db_->isOpen())
        return true;
    if (!opensDefaultLazily_) {
        // After a failed lazy open this message would be misleading and would repeat on each
        // access, so the flag keeps it quiet.
        if (!lazyOpenFailed_)
            log("settings: the store is used before open()");
        return false;
    }
    // Tried once: a store that cannot be opened is not retried (and logged) on every read.
    opensDefaultLazily_ = false;
    const std::string path = FileUtils::instance().getWritablePath() + "settings.db";
    if (!db_->open(path)) {
        lazyOpenFailed_ = true;
        return false;
    }
    path_ = path;
    return true;
}

bool SettingsStore::read(const std::string& key, std::string& out) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // An absent key and a failed read both come back as false, so callers cannot tell them apart.
    return ensureOpen() && db_->get(key, out) == SettingsDb::Read::Found;
}

bool SettingsStore::write(const std::string& key, const std::string& value, bool asBytes) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const bool ok = ensureOpen() && db_->put(key, value, asBytes);
    // Remembered here so that a caller who ignores the result of one set still cannot get half a
    // group committed.
    if (!ok && groupDepth_ > 0)
        groupFailed_ = true;
    return ok;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& def) {
    std::string text;
    return read(key, text) ? text : def;
}

int SettingsStore::getIntegerForKey(const std::string& key, int def) {
    std::string text;
    // The default covers two cases: no stored value, and text that does not read as a number, such
    // as "abc".
    return read(key, text) ? settings_text::toInt(text).value_or(def) : def;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool def) {
    std::string text;
    return read(key, text) ? settings_text::toBool(text).value_or(def) : def;
}

float SettingsStore::getFloatForKey(const std::string& key, float def) {
    std::string text;
    return read(key, text) ? settings_text::toFloat(text).value_or(def) : def;
}

bool SettingsStore::hasKey(const std::string& key) {
    std::string text;
    return read(key, text);
}

bool SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    return write(key, value);
}

bool SettingsStore::setIntegerForKey(const std::string& key, int value) {
    return write(key, settings_text::fromInt(value));
}

bool SettingsStore::setBoolForKey(const std::string& key, bool value) {
    return write(key, settings_text::fromBool(value));
}

bool SettingsStore::setFloatForKey(const std::string& key, float value) {
    return write(key, settings_text::fromFloat(value));
}

bool SettingsStore::setBytesForKey(const std::string& key, const std::string& bytes) {
    // Exactly kMaxBytesValue bytes is still accepted. A refusal never reaches write(), so it has
    // to mark a running group as failed itself.
    if (bytes.size() > kMaxBytesValue) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        log("settings: '%s' of %zu bytes is past the %zu a value may take; not written", key.c_str(),
            bytes.size(), kMaxBytesValue);
        if (groupDepth_ > 0)
            groupFailed_ = true;
        return false;
    }
    return write(key, bytes, true);
}

bool SettingsStore::removeKey(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const bool ok = ensureOpen() && db_->remove(key);
    if (!ok && groupDepth_ > 0)
        groupFailed_ = true;
    return ok;
}

// Exceptions from `sets` are swallowed and reported as false. A failing set does not stop the
// callback: the remaining sets still run and are then undone together.
bool SettingsStore::runTransaction(const std::function<void()>& sets) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (groupDepth_ > 0) {
        // Joins the outer group, which commits or rolls back everything at its end.
        try {
            if (sets)
                sets();
        } catch (...) {
            groupFailed_ = true; // the outer group reports it when it rolls back
            return false;
        }
        // Also false when an earlier set of the outer group failed, since nothing in it will be
        // kept.
        return !groupFailed_;
    }
    if (!ensureOpen() || !db_->begin())
        return false;
    groupDepth_ = 1;
    groupFailed_ = false;
    bool threw = false;
    try {
        if (sets)
            sets();
    } catch (...) {
        threw = true;
    }
    // Cleared before the commit or rollback, so the store no longer counts as inside a group
    // whichever way it ends.
    groupDepth_ = 0;
    if (threw || groupFailed_) {
        db_->rollback();
        log("settings: a group of sets for %s %s; none of it was kept", printable(path_, 4096).c_str(),
            threw ? "stopped with an exception" : "had a failing or stopped set");
        return false;
    }
    if (!db_->commit()) {
        // A failed commit can leave the transaction open, which would block the next begin.
        db_->rollback();
        return false;
    }
    return true;
}

bool SettingsStore::runQuickTransaction(const std::function<void()>& sets) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Commit syncing can only change outside a transaction, so inside a group this simply joins it
    // and the outer group's setting applies.
    if (groupDepth_ > 0 || !ensureOpen())
        return runTransaction(sets);
    const bool quick = db_->setSyncedCommits(false);
    const bool ok = runTransaction(sets);
    // Restored only if the switch worked; if it did not, the group ran with the setting already in
    // force.
    if (quick)
        db_->setSyncedCommits(true);
    return ok;
}

bool SettingsStore::inTransaction() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return groupDepth_ > 0;
}

bool SettingsStore::checkIntegrity() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return ensureOpen() && db_->integrityOk();
}

} // namespace eng
