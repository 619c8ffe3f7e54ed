// The download of a recommended game's package: a worker thread fetches it with libcurl's easy interface
// into the storage folder and checks its length against the length the list announced; the per-frame pump
// on the main thread then hands a complete package to the host and tells the screen how it went.
//
// The worker works on its own copy of the job and writes only its transfer handle and, as its very last
// action, downState.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/network_jobs.h"
#include "engine/notification_center.h"
#include "engine/scheduler.h"
#include "host/GameJni.h"
#include "promo/MoreGame.h"

namespace {

// The success marker carried by a "downbut" posted for a finished download.
eng::Ref* successMarker() {
    static eng::Node* marker = new eng::Node();
    return marker;
}

// Where write_bytes puts the bytes, and how many it may put there.
struct Sink {
    FILE* file;
    unsigned long long limit;
    unsigned long long written = 0;
};

// The announced length, when it is a length the download can ever match: the decimal text of a number from
// 1 to the largest package allowed, with no sign, space or leading zero (the check compares texts).
bool announcedLength(const std::string& size, unsigned long long& length) {
    if (size.empty() || size.size() > 10 || size[0] == '0' ||
        size.find_first_not_of("0123456789") != std::string::npos)
        return false;
    length = std::stoull(size);
    return length <= MoreGame::kMaxPackageBytes;
}

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string lengthText(long long length) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", length);
    return text;
}

} // namespace

MoreGame::Helper* MoreGame::Helper::create() {
    Helper* helper = eng::createNode<Helper>();
    if (helper)
        eng::Director::instance().getScheduler().scheduleUpdate(helper, 0, false);
    return helper;
}

void MoreGame::Helper::update(float) {
    MoreGame* game = MoreGame::shareMoreGame();
    const int state = game->downState.load(std::memory_order_acquire);
    if (state <= 0)
        return;
    // The worker's last action was storing the state, so it is about to end.
    if (game->downThread.joinable())
        game->downThread.join();
    if (state == 1)
        GameJni::shareGameJni()->installApk(game->getFullPath(game->downName).c_str());
    // Keeps this pump alive until it returns, whoever else lets go of it.
    eng::RefPtr<Helper> self(this);
    if (game->downPump) {
        eng::Director::instance().getScheduler().unscheduleUpdate(game->downPump.get());
        game->downPump = nullptr;
    }
    game->downState.store(0, std::memory_order_release);
    if (state == 1)
        eng::NotificationCenter::instance().postNotification("downbut", successMarker());
    else
        eng::NotificationCenter::instance().postNotification("downbut");
}

bool MoreGame::isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        // Separators, and control characters (C0, DEL, C1 in UTF-8) that would forge a log line or a
        // terminal sequence wherever the name is shown.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F))
            return false;
    }
    // The asset updater's own names beside the downloads: the icon package's folder and its work files.
    for (const char* suffix : {"", ".download.zip", ".unpacking", ".previous"})
        if (name == std::string(kPackageFolder) + suffix)
            return false;
    return true;
}

bool MoreGame::isDownloading() const {
    return downThread.joinable() || downPump != nullptr;
}

std::string MoreGame::getFullPath(const std::string& name) const {
    if (storagePath.empty())
        return name;
    if (storagePath.back() == '/')
        return storagePath + name;
    return storagePath + "/" + name;
}

void MoreGame::downLoadFile(const std::string& url, const std::string& fileName,
                            const std::string& expectedSize) {
    if (isDownloading()) {
        eng::log("MoreGame: a download is already running; %s is not started",
                 eng::printable(fileName).c_str());
        return;
    }
    downSize = expectedSize;
    downName = fileName;
    downUrl = url;
    downPump = Helper::create();
    createDownloadedDir();

    // The list comes from a server: a name that could lead out of the folder, or a transfer that is not
    // plain HTTP, fails at once (the pump reports it on the next frame).
    if (!isPlainFileName(downName)) {
        eng::log("MoreGame: the package name \"%s\" is not a plain file name; download refused",
                 eng::printable(downName).c_str());
        downState.store(2, std::memory_order_release);
        return;
    }
    if (!isHttpUrl(downUrl)) {
        eng::log("MoreGame: the package address \"%s\" is not http or https; download refused",
                 eng::printable(downUrl).c_str());
        downState.store(2, std::memory_order_release);
        return;
    }
    unsigned long long length = 0;
    if (!announcedLength(downSize, length)) {
        // No file could ever pass the length check: not a byte is fetched for it.
        eng::log("MoreGame: the package size \"%s\" is not a length from 1 to %llu bytes; download refused",
                 eng::printable(downSize).c_str(), kMaxPackageBytes);
        downState.store(2, std::memory_order_release);
        return;
    }

    const std::string path = getFullPath(downName);
    struct stat existing {};
    eng::log("open file");
    if (stat(path.c_str(), &existing) == 0) {
        // Only a file counts as downloaded: a folder (or anything else) of that name is not a package.
        const std::string measured = S_ISREG(existing.st_mode) ? lengthText(existing.st_size) : "not a file";
        eng::log("filelen = %s  download filelen = %s", downSize.c_str(), measured.c_str());
        if (measured == downSize) {
            eng::log("hase downed%s", eng::printable(path, 4096).c_str());
            downState.store(1, std::memory_order_release);
            return;
        }
        eng::log("download file not equals");
        if (!S_ISREG(existing.st_mode)) {
            eng::log("MoreGame: %s is in the way and is not a file; download refused",
                     eng::printable(path, 4096).c_str());
            downState.store(2, std::memory_order_release);
            return;
        }
    }
    eng::log("downLoadFile...");
    curlHandle = nullptr;
    startWorker();
}

void MoreGame::startWorker() {
    eng::log("create thread...");
    DownloadJob job{storagePath,        getFullPath(downName), downUrl,          downSize,
                    downConnectTimeout, downLowSpeedTime,      downLowSpeedLimit};
    // A headless run waits for the transfer to end before its next frame (the pump then reports it).
    eng::NetworkJobs::instance().started();
    try {
        downThread = std::thread([this, job = std::move(job)] {
            downFile(this, job);
            eng::NetworkJobs::instance().finished();
        });
    } catch (const std::system_error& e) {
        // No thread to be had (the system's limit): the download fails like any other.
        eng::NetworkJobs::instance().finished();
        eng::log("MoreGame: the download thread could not start: %s", e.what());
        downState.store(2, std::memory_order_release);
    }
}

size_t MoreGame::write_bytes(char* data, size_t size, size_t count, void* sinkPtr) {
    Sink* sink = static_cast<Sink*>(sinkPtr);
    const unsigned long long bytes = static_cast<unsigned long long>(size) * count;
    if (sink->written + bytes > sink->limit) {
        // Longer than announced: it cannot pass the length check, so stop filling the disk.
        eng::log("MoreGame: the package is longer than its announced %llu bytes; stopped", sink->limit);
        return 0;
    }
    const size_t items = std::fwrite(data, size, count, sink->file);
    sink->written += static_cast<unsigned long long>(items) * size;
    return items;
}

int MoreGame::downloadProgressFunc(void* clientData, curl_off_t totalDown, curl_off_t nowDown, curl_off_t,
                                   curl_off_t) {
    // Called many times a second; a line only for each new whole percent, none while the length is unknown.
    int* lastPercent = static_cast<int*>(clientData);
    if (totalDown <= 0)
        return 0;
    const int percent = static_cast<int>(static_cast<double>(nowDown) / static_cast<double>(totalDown) * 100);
    if (percent != *lastPercent) {
        *lastPercent = percent;
        eng::log("downloading... %d%%", percent);
    }
    return 0;
}

int MoreGame::downFile(MoreGame* self, const DownloadJob& job) {
    eng::log("downFile...");
    eng::log("in while...");
    eng::log("createDownloadedDir...%s", eng::printable(job.folder, 4096).c_str());
    const std::string& path = job.path;
    eng::log("%s", eng::printable(path, 4096).c_str());

    bool ok = false;
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool created = file != nullptr;
    eng::log("open file");
    if (!file) {
        eng::log("can not create file %s", eng::printable(path, 4096).c_str());
    } else {
        eng::log("init curl");
        self->curlHandle = curl_easy_init();
        if (!self->curlHandle) {
            eng::log("can not init curl");
            std::fclose(file);
        } else {
            unsigned long long limit = 0;
            announcedLength(job.size, limit); // checked before the worker started
            Sink sink{file, limit};
            int lastPercent = -1;
            CURL* curl = self->curlHandle;
            curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &MoreGame::write_bytes);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &MoreGame::downloadProgressFunc);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &lastPercent);
            // No signals from a worker thread; a dead server ends the transfer instead of hanging it.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, job.lowSpeedLimit);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, job.lowSpeedTime);
            const CURLcode result = curl_easy_perform(curl);
            curl_easy_cleanup(curl);
            self->curlHandle = nullptr;
            eng::log("down end");
            if (result != CURLE_OK) {
                eng::log("error when download package");
                eng::log("MoreGame: %s", curl_easy_strerror(result));
                std::fclose(file);
            } else {
                eng::log("succeed downloading package %s", eng::printable(path, 4096).c_str());
                std::fseek(file, 0, SEEK_END);
                const std::string measured = lengthText(std::ftell(file));
                const bool closed = std::fclose(file) == 0;
                eng::log("filelen = %s  download filelen = %s", job.size.c_str(), measured.c_str());
                if (closed && measured == job.size)
                    ok = true;
                else
                    eng::log("download file not equals");
            }
        }
    }
    if (ok) {
        eng::log("install apk");
    } else if (created) {
        // A partial or wrong file is not kept: it could only take room (and pass for nothing).
        std::remove(path.c_str());
    }
    // The last thing the worker does: from here on the main thread owns every download field again.
    self->downState.store(ok ? 1 : 2, std::memory_order_release);
    return 0;
}
