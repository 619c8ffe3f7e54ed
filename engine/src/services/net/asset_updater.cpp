// AssetUpdater: the worker's steps (version file, download, unpack, swap) and the main-loop side that
// records the version and talks to the delegate.
#include "engine/asset_updater.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/context.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/network_jobs.h"
#include "engine/ref_ptr.h"
#include "engine/scheduler.h"
#include "engine/settings_store.h"
#include "services/net/curl_transfer.h"
#include "services/net/zip_extract.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// 65536 bytes. The version file is collected in memory, so fetchVersion passes this as the
// transfer's limit.
constexpr uint64_t kMaxVersionFileSize = 64 << 10;

long toMilliseconds(float seconds, long fallback) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return fallback;
    return std::max(1L, std::lround(double(seconds) * 1000.0));
}

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    // A non-blank character exists here, so the second search cannot fail. For " 1.2\r\n" `first`
    // is 1 and the last is 3, giving three characters, "1.2".
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// "/data/pkg//" becomes "/data/pkg", and "/" becomes the empty string, which is how storageFolder
// comes to refuse the root.
std::string withoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The updater replaces and deletes the whole folder, so it must name a real folder of its own: not the
// root, not the writable folder itself ("." or "/." would), and no ".." that could point it elsewhere.
std::string storageFolder(const std::string& path) {
    if (path.empty())
        return "";
    const std::string writable = FileUtils::instance().getWritablePath();
    std::string folder = path[0] == '/' ? path : writable + path;
    // Checked before normalising, which would fold "a/../b" into "b" and hide the "..".
    for (const fs::path& part : fs::path(folder))
        if (part == "..")
            return "";
    // With the writable path "/data/", "pkg/./new/" ends as "/data/pkg/new". The trailing slash
    // must go because the worker appends suffixes to this name, and they have to make siblings of
    // the folder, not entries inside it.
    folder = withoutTrailingSlashes(fs::path(folder).lexically_normal().string());
    if (folder == withoutTrailingSlashes(fs::path(writable).lexically_normal().string()))
        return "";
    return folder;
}

} // namespace

AssetUpdater* AssetUpdater::create(const std::string& packageUrl, const std::string& versionFileUrl,
                                   const std::string& storagePath, const std::string& versionKey) {
    return autoreleased(new AssetUpdater(packageUrl, versionFileUrl, storagePath, versionKey));
}

// A refused storage path is kept as an empty string. The constructor reports nothing; start and
// deletePackage check for it and return false.
AssetUpdater::AssetUpdater(const std::string& packageUrl, const std::string& versionFileUrl,
                           const std::string& storagePath, const std::string& versionKey)
    : packageUrl_(packageUrl), versionFileUrl_(versionFileUrl), storagePath_(storageFolder(storagePath)),
      versionKey_(versionKey) {}

// The abort flag comes first so that a running transfer can stop early, then the join, since the
// worker uses this object's members. Reports not yet delivered are dropped.
AssetUpdater::~AssetUpdater() {
    abort_ = true;
    if (worker_.joinable())
        worker_.join();
    Context::instance().getScheduler().unschedule(this, handler(&AssetUpdater::tick));
}

SettingsStore& AssetUpdater::store() const {
    return store_ ? *store_ : SettingsStore::instance();
}

// Empty when nothing was recorded. fetchVersion refuses an empty version, so a first run always
// sees the server's version as new.
std::string AssetUpdater::getVersion() const {
    return store().getStringForKey(versionKey_, "");
}

bool AssetUpdater::checkUpdate() {
    return start(false);
}

bool AssetUpdater::update() {
    return start(true);
}

// Called on the main-loop side. A false return means that no run began and no callback will follow
// from this call; after true, `busy_` stays set until dispatchEvents handles the final report.
bool AssetUpdater::start(bool installs) {
    if (busy_) {
        log("AssetUpdater: %s is already being updated", printable(storagePath_, 4096).c_str());
        return false;
    }
    if (storagePath_.empty() || versionKey_.empty()) {
        log("AssetUpdater: no usable storage folder or version key given for %s",
            printable(packageUrl_).c_str());
        return false;
    }
    // Assigning to a std::thread that is still joinable terminates the program, so any earlier
    // worker is joined first.
    if (worker_.joinable())
        worker_.join();
    busy_ = true;
    abort_ = false;
    // Below zero, so that 0 percent counts as progress and is reported. The worker alone changes
    // this while it runs.
    lastPercent_ = -1;
    Context::instance().getScheduler().schedule(this, handler(&AssetUpdater::tick), 0,
                                                Scheduler::kRepeatForever, 0, false);
    // Counted before the thread exists, so that the worker's finished() cannot come ahead of it.
    NetworkJobs::instance().started();
    // getVersion() is evaluated here, on the calling thread, and its result handed over by value,
    // so the worker does not touch the settings store.
    worker_ = std::thread(&AssetUpdater::run, this, installs, getVersion());
    return true;
}

// ---- the worker ----

void AssetUpdater::run(bool installs, std::string installedVersion) {
    // The job ends after its last report is posted, whichever way the worker returns.
    struct Finished {
        ~Finished() { NetworkJobs::instance().finished(); }
    } finished;
    std::string version;
    if (!fetchVersion(version)) {
        post({Event::Kind::Error, 0, ErrorCode::Network, ""});
        return;
    }
    // Only equality is tested, with no ordering: if "1.3" is installed and the server says "1.2",
    // that counts as a new version. An equal version reaches the delegate through onError.
    if (version == installedVersion) {
        post({Event::Kind::Error, 0, ErrorCode::NoNewVersion, version});
        return;
    }
    if (!installs) {
        // The error code in a report that is not an error is a filler; dispatchEvents passes a
        // code on only when the run failed.
        post({Event::Kind::NewVersion, 0, ErrorCode::Network, version});
        return;
    }
    // For "/data/pkg" this is "/data/pkg.download.zip", beside the package, so the swap of the
    // folder does not affect it.
    const std::string downloaded = storagePath_ + ".download.zip";
    ErrorCode error = ErrorCode::Network;
    // install is skipped when the download fails, and `error` is left by whichever step failed.
    // The archive is removed in both cases.
    const bool ok = download(downloaded, error) && install(downloaded, error);
    std::error_code ec;
    fs::remove(downloaded, ec);
    // The destructor sets the flag and then waits for this thread, so no tick will come to deliver
    // a report.
    if (abort_)
        return;
    if (ok)
        post({Event::Kind::Success, 100, ErrorCode::Network, version});
    else
        post({Event::Kind::Error, 0, error, version});
}

bool AssetUpdater::fetchVersion(std::string& version) {
    net::TransferRequest request;
    // The connect timeout falls back to the request's own default, the total one to 5 seconds.
    request.url = versionFileUrl_;
    request.connectTimeoutMs = toMilliseconds(connectTimeout_, request.connectTimeoutMs);
    request.totalTimeoutMs = toMilliseconds(versionTimeout_, 5000);
    request.maxBytes = kMaxVersionFileSize;
    if (!net::isWebUrl(request.url)) {
        log("AssetUpdater: version file \"%s\" is not an http:// or https:// URL",
            printable(request.url).c_str());
        return false;
    }
    std::string body;
    const net::TransferResult result = net::runTransfer(
        request,
        [&body](const char* data, size_t size) {
            body.append(data, size);
            return true;
        },
        &abort_);
    if (!result.succeeded()) {
        // A cancelled transfer is not logged, as it was stopped on purpose through `abort_`.
        if (!result.cancelled)
            log("AssetUpdater: version file %s: %s", printable(request.url).c_str(),
                printable(result.error).c_str());
        return false;
    }
    // Without trimming, a file ending in a newline would give "1.2\n", which differs from a
    // recorded "1.2" on every check.
    version = trimmed(body);
    // An empty version would equal the empty string getVersion returns when nothing is recorded,
    // and pass for "no new version".
    if (version.empty()) {
        log("AssetUpdater: version file %s is empty", printable(request.url).c_str());
        return false;
    }
    return true;
}

bool AssetUpdater::download(const std::string& file, ErrorCode& error) {
    net::TransferRequest request;
    request.url = packageUrl_;
    request.connectTimeoutMs = toMilliseconds(connectTimeout_, request.connectTimeoutMs);
    request.totalTimeoutMs = toMilliseconds(timeout_, 120000);
    request.maxBytes = maxPackageSize_;
    if (!net::isWebUrl(request.url)) {
        log("AssetUpdater: package \"%s\" is not an http:// or https:// URL", printable(request.url).c_str());
        error = ErrorCode::Network;
        return false;
    }
    std::error_code ec;
    // The result is not examined here; if the folder is missing, the fopen below fails and reports
    // it.
    fs::create_directories(fs::path(file).parent_path(), ec);
    std::unique_ptr<FILE, int (*)(FILE*)> out(fopen(file.c_str(), "wb"), fclose);
    if (!out) {
        log("AssetUpdater: cannot create the download file %s", printable(file, 4096).c_str());
        error = ErrorCode::CreateFile;
        return false;
    }
    // Tells a full disk from a network fault: returning false from the data callback stops the
    // transfer, which then also counts as not succeeded.
    bool writeFailed = false;
    const net::TransferResult result = net::runTransfer(
        request,
        [&](const char* data, size_t size) {
            writeFailed = fwrite(data, 1, size, out.get()) != size;
            return !writeFailed;
        },
        &abort_,
        [this](uint64_t now, uint64_t total) {
            // A total of 0 means the size is not known. Nothing is reported then until the 100
            // after the transfer.
            if (total == 0)
                return;
            // Rounded down: 3000 of 8000 bytes is 37. Only a rise in the whole percentage is
            // posted, so a run queues at most 101 progress reports, 0 to 100.
            const int percent = int(std::min<uint64_t>(100, now * 100 / total));
            if (percent > lastPercent_) {
                lastPercent_ = percent;
                post({Event::Kind::Progress, percent, ErrorCode::Network, ""});
            }
        });
    // Buffered data may reach the disk only at fclose, so its result matters. release() gives up
    // ownership first, which prevents a second close by the unique_ptr.
    const bool closed = fclose(out.release()) == 0;
    if (writeFailed || (result.succeeded() && !closed)) {
        log("AssetUpdater: cannot write the download file %s", printable(file, 4096).c_str());
        error = ErrorCode::CreateFile;
        return false;
    }
    if (!result.succeeded()) {
        if (!result.cancelled)
            log("AssetUpdater: package %s: %s", printable(request.url).c_str(),
                printable(result.error).c_str());
        error = ErrorCode::Network;
        return false;
    }
    if (lastPercent_ < 100) {
        lastPercent_ = 100;
        post({Event::Kind::Progress, 100, ErrorCode::Network, ""});
    }
    return true;
}

// Unpacks into a sibling folder and renames it into place, so the package's own name does not
// refer to a half-unpacked folder. Both work folders share the parent of the storage folder, which
// lets a rename do the move.
bool AssetUpdater::install(const std::string& downloaded, ErrorCode& error) {
    if (abort_)
        return false;
    const fs::path storage(storagePath_);
    const fs::path unpacking(storagePath_ + ".unpacking");
    const fs::path previous(storagePath_ + ".previous");
    std::error_code ec;
    // Clears what an interrupted run may have left. create_directories returns false for a folder
    // that already exists, so a leftover would otherwise be taken for a failure.
    fs::remove_all(unpacking, ec);
    if (!fs::create_directories(unpacking, ec)) {
        log("AssetUpdater: cannot create the folder %s: %s", printable(unpacking.string(), 4096).c_str(),
            ec.message().c_str());
        error = ErrorCode::CreateFile;
        return false;
    }
    net::UnzipLimits limits;
    limits.maxTotalBytes = maxUnpackedSize_;
    limits.accepts = accepts_;
    const net::UnzipResult unzipped = net::extractZip(downloaded, unpacking.string(), limits);
    if (unzipped != net::UnzipResult::Ok) {
        fs::remove_all(unpacking, ec);
        error = unzipped == net::UnzipResult::WriteFailed ? ErrorCode::CreateFile : ErrorCode::Uncompress;
        return false;
    }
    // The swap: the old package steps aside, the complete new one takes its name.
    fs::remove_all(previous, ec);
    // Remembered for the rollback: on a first install there is no old package to put back.
    const bool hadPackage = fs::exists(storage);
    if (hadPackage) {
        fs::rename(storage, previous, ec);
        if (ec) {
            log("AssetUpdater: cannot move %s aside: %s", printable(storage.string(), 4096).c_str(),
                ec.message().c_str());
            // Logged first, because this call overwrites `ec`.
            fs::remove_all(unpacking, ec);
            error = ErrorCode::CreateFile;
            return false;
        }
    }
    fs::rename(unpacking, storage, ec);
    if (ec) {
        log("AssetUpdater: cannot move the new package into %s: %s",
            printable(storage.string(), 4096).c_str(), ec.message().c_str());
        // Puts the old package back under its name, so a failed second rename does not leave the
        // game without one.
        if (hadPackage)
            fs::rename(previous, storage, ec);
        fs::remove_all(unpacking, ec);
        error = ErrorCode::CreateFile;
        return false;
    }
    fs::remove_all(previous, ec);
    return true;
}

// Called by the worker; the mutex is the one dispatchEvents takes. Reports keep their order, and
// the final one of a run is the last posted.
void AssetUpdater::post(Event event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

// ---- the main loop ----

void AssetUpdater::tick(float) {
    dispatchEvents();
}

int AssetUpdater::dispatchEvents() {
    RefPtr<Ref> keep(this); // a delegate may let go of the updater from its callback
    std::vector<Event> events;
    {
        // The queue is emptied under the lock and delivered without it, so a callback does not
        // hold up the worker and may itself call into the updater.
        std::lock_guard<std::mutex> lock(mutex_);
        events.swap(events_);
    }
    int delivered = 0;
    for (const Event& event : events) {
        ++delivered;
        if (event.kind == Event::Kind::Progress) {
            if (delegate_)
                delegate_->onProgress(event.percent);
            continue;
        }
        // The final report: the worker has finished, and the delegate may start the next run.
        if (worker_.joinable())
            worker_.join();
        // Cleared, and the tick unscheduled, before the delegate is called. A callback that starts
        // another run sets both again, and undoing them afterwards would cut that run off from its
        // reports.
        busy_ = false;
        Context::instance().getScheduler().unschedule(this, handler(&AssetUpdater::tick));
        ErrorCode error = event.error;
        bool failed = event.kind == Event::Kind::Error;
        if (event.kind == Event::Kind::Success) {
            // Recorded only once the new files are in place. If that fails, the run is reported as
            // an error and the old version stays on record, so a later update fetches the package
            // again.
            if (!store().setStringForKey(versionKey_, event.version)) {
                log("AssetUpdater: the version of %s could not be recorded",
                    printable(storagePath_, 4096).c_str());
                failed = true;
                error = ErrorCode::CreateFile;
            } else if (addsSearchPath_) {
                const std::string folder = storagePath_ + "/";
                std::vector<std::string> paths = FileUtils::instance().getSearchPaths();
                // Both spellings, with and without the slash, are removed before the folder goes
                // to the front, so repeated updates do not pile up duplicates.
                std::erase_if(paths, [&](const std::string& p) { return p == folder || p == storagePath_; });
                paths.insert(paths.begin(), folder);
                FileUtils::instance().setSearchPaths(paths);
            }
        }
        if (!delegate_)
            continue;
        if (failed)
            delegate_->onError(error);
        else if (event.kind == Event::Kind::NewVersion)
            delegate_->onNewVersion(event.version);
        else
            delegate_->onSuccess();
    }
    return delivered;
}

bool AssetUpdater::deletePackage() {
    // The worker may be renaming these very folders, so deletion has to wait until the final
    // report has been handled.
    if (busy_) {
        log("AssetUpdater: %s is being updated and cannot be deleted", printable(storagePath_, 4096).c_str());
        return false;
    }
    if (storagePath_.empty()) {
        log("AssetUpdater: no usable storage folder to delete for %s", printable(packageUrl_).c_str());
        return false;
    }
    std::error_code ec;
    // A folder that does not exist is not an error here, so the recorded version is still dropped
    // below.
    fs::remove_all(storagePath_, ec);
    if (ec) {
        log("AssetUpdater: cannot delete %s: %s", printable(storagePath_, 4096).c_str(),
            ec.message().c_str());
        return false;
    }
    // With the key gone getVersion returns an empty string, and the next update installs the
    // package again.
    return store().removeKey(versionKey_);
}

} // namespace eng
