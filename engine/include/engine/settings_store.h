// The game's settings and progress: a small key-value store kept in a SQLite file in the writable folder.
// Every set is on disk before it returns; a group of sets run through runTransaction() lands all together
// or not at all. A damaged file is moved aside and a fresh store is started, so settings never block play.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

class SettingsDb;

class SettingsStore {
public:
    // The game's store: opens getWritablePath() + "settings.db" on first use unless open() was called first
    // (and again on the first use after a close()).
    static SettingsStore& instance();

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (creating if needed) the store at `path`, closing any store already open. A file that is not a
    // readable store is renamed to "<path>.corrupt-<n>" and replaced by an empty one. False (and one log
    // line) only when no store could be opened at all.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& getPath() const { return path_; }

    // Reads return `def` when the key is absent or its text does not read as the asked type.
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    int getIntegerForKey(const std::string& key, int def = 0);
    bool getBoolForKey(const std::string& key, bool def = false);
    float getFloatForKey(const std::string& key, float def = 0.0f);
    bool hasKey(const std::string& key);

    // Committed before returning, except inside runTransaction(), where the group commits at its end.
    bool setStringForKey(const std::string& key, const std::string& value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setFloatForKey(const std::string& key, float value);
    bool removeKey(const std::string& key);
    // Any bytes (a binary record), kept as they are; read back with getStringForKey. A value past
    // kMaxBytesValue is refused with a log line.
    static constexpr size_t kMaxBytesValue = 16u << 20;
    bool setBytesForKey(const std::string& key, const std::string& bytes);

    // Runs `sets` as one transaction: if any set inside fails (or `sets` throws) nothing of the group is
    // kept and the result is false. A group inside a group joins the outer one.
    bool runTransaction(const std::function<void()>& sets);
    // As runTransaction, but the commit is handed to the system without waiting for the disk: it survives
    // the app being killed (a phone ending it in the background) but a power cut may lose it, whole and
    // never in part. For values that are worth having but cheap to lose (a battle's snapshot); the next
    // synced commit or checkpoint makes it durable. Inside a group it joins that group.
    bool runQuickTransaction(const std::function<void()>& sets);
    // Whether a group is open: a set made now lands with the group's commit, not before it returns.
    bool inTransaction();

    // SQLite's full consistency check of the open file.
    bool checkIntegrity();

    // Moves what the write-ahead log holds into the main file (at a clean exit, when the app goes to the
    // background): the saves then no longer depend on the log. Nothing happens when no store is open.
    void checkpoint();

private:
    bool ensureOpen();
    bool read(const std::string& key, std::string& out);
    bool write(const std::string& key, const std::string& value, bool asBytes = false);

    // Held through a whole group, so another thread's sets never land inside someone else's group.
    std::recursive_mutex mutex_;
    std::unique_ptr<SettingsDb> db_;
    std::string path_;
    bool isShared_ = false;
    bool opensDefaultLazily_ = false;
    bool lazyOpenFailed_ = false; // said once, when it failed: later uses fail without a line each
    int groupDepth_ = 0;
    bool groupFailed_ = false;
};

} // namespace eng
