// Keeps a downloadable asset package (a zip plus a small version file on a server) current in a storage
// folder: checks the server's version against the one recorded in the settings store, downloads and
// unpacks a newer package on a worker thread, and reports to a delegate on the main loop.
//
// The storage folder belongs to the updater: a new package replaces its whole content. The package is
// unpacked into a sibling folder first and swapped in only when complete, and the version is recorded
// only after that, so a failed or interrupted update leaves the previous package and version in place.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ref.h"

namespace eng {

class AssetUpdaterDelegate;
class SettingsStore;

class AssetUpdater : public Ref {
public:
    enum class ErrorCode {
        Network,      // the version file or the package could not be fetched
        NoNewVersion, // the server's version is the one already installed
        CreateFile,   // a file or folder of the download or the unpacked package could not be written
        Uncompress,   // the package is not a readable zip, or holds entries that are refused
    };

    // `storagePath`: an absolute folder, or one relative to FileUtils' writable folder. `versionKey`: the
    // settings key that records the installed version (e.g. "moreGame-current-version-code").
    static AssetUpdater* create(const std::string& packageUrl, const std::string& versionFileUrl,
                                const std::string& storagePath, const std::string& versionKey);
    AssetUpdater(const std::string& packageUrl, const std::string& versionFileUrl,
                 const std::string& storagePath, const std::string& versionKey);
    // Stops a running update (its transfer is cut off) and waits for the worker; no more delegate calls.
    ~AssetUpdater() override;

    // Not retained: the delegate must outlive the updater or set a null delegate before it goes.
    void setDelegate(AssetUpdaterDelegate* delegate) { delegate_ = delegate; }
    // Where the installed version is recorded; SettingsStore::instance() unless set.
    void setSettingsStore(SettingsStore* store) { store_ = store; }
    // After a successful update, put the storage folder first in FileUtils' search paths.
    void setAddsSearchPath(bool adds) { addsSearchPath_ = adds; }
    void setConnectTimeout(float seconds) { connectTimeout_ = seconds; }
    // The whole wait for the version file, a few bytes: a server that connects and never answers must not
    // hold the update for the package's time-out.
    void setVersionTimeout(float seconds) { versionTimeout_ = seconds; }
    void setTimeout(float seconds) { timeout_ = seconds; } // for the package download
    // Which entries of a package are unpacked (by their name in the zip); the others are left out with one
    // log line. Unset: all of them.
    void setEntryFilter(std::function<bool(const std::string& name)> accepts) {
        accepts_ = std::move(accepts);
    }
    void setMaxPackageSize(uint64_t bytes) { maxPackageSize_ = bytes; }
    void setMaxUnpackedSize(uint64_t bytes) { maxUnpackedSize_ = bytes; }

    // Fetches the version file: onNewVersion() when it differs from the installed one, otherwise
    // onError(NoNewVersion) or onError(Network). False (and one log line) when busy.
    bool checkUpdate();
    // Fetches the version file, and if it is new downloads and unpacks the package: onProgress() while it
    // downloads, then onSuccess() once the package and its version are in place, or one onError().
    // False (and one log line) when busy.
    bool update();
    bool isBusy() const { return busy_; }

    // The recorded version of the installed package ("" before the first update).
    std::string getVersion() const;
    const std::string& getStoragePath() const { return storagePath_; }
    // Removes the installed package and its recorded version (not while busy).
    bool deletePackage();

    // Delivers the worker's reports to the delegate; the updater's scheduled callback runs it each frame
    // while busy. Returns how many reports were delivered.
    int dispatchEvents();

private:
    struct Event {
        enum class Kind { Progress, NewVersion, Success, Error } kind;
        int percent = 0;
        ErrorCode error = ErrorCode::Network;
        std::string version;
    };

    bool start(bool installs);
    void run(bool installs, std::string installedVersion);
    bool fetchVersion(std::string& version);
    bool download(const std::string& file, ErrorCode& error);
    bool install(const std::string& downloaded, ErrorCode& error);
    void post(Event event);
    void tick(float);
    SettingsStore& store() const;

    std::string packageUrl_;
    std::string versionFileUrl_;
    std::string storagePath_; // no trailing '/'
    std::string versionKey_;
    AssetUpdaterDelegate* delegate_ = nullptr;
    SettingsStore* store_ = nullptr;
    bool addsSearchPath_ = false;
    float connectTimeout_ = 10;
    float versionTimeout_ = 5;
    float timeout_ = 120;
    uint64_t maxPackageSize_ = 64ull << 20;
    uint64_t maxUnpackedSize_ = 256ull << 20;
    std::function<bool(const std::string&)> accepts_;

    bool busy_ = false; // main thread: set by start, cleared when the final report is delivered
    std::thread worker_;
    std::atomic<bool> abort_{false};
    std::mutex mutex_;
    std::vector<Event> events_; // under mutex_
    int lastPercent_ = -1;      // worker only
};

class AssetUpdaterDelegate {
public:
    virtual ~AssetUpdaterDelegate() = default;
    virtual void onError(AssetUpdater::ErrorCode code) = 0;
    // 0..100 while the package downloads, each value once, rising.
    virtual void onProgress(int percent) {}
    virtual void onSuccess() {}
    // From checkUpdate(): the server has `version`, different from the installed one.
    virtual void onNewVersion(const std::string& version) {}
};

} // namespace eng
