// The more-games promotion controller, one per process: fetches this game's promotion settings once per
// run into the settings store, adds the more-games button to new scenes when the settings allow it, keeps
// the icon package current through the asset updater while the recommendation screen shows, keeps the
// day of the last daily reward, and downloads a recommended game's package on a worker thread of its own
// (the download lives in MoreGameDownload.cpp).
//
// Everything here runs on the main thread except that worker, which shares only `downState` with it, and
// the reading of a received settings document, which hands its result back through a future.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/asset_updater.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/ref_vector.h"
#include "promo/GameInfo.h"
#include "promo/PromoSettings.h"

namespace eng {
class Scene;
}
class TuiJianLayer;

class MoreGame : public eng::Node, public eng::AssetUpdaterDelegate {
public:
    // The per-frame pump of one download: reports the worker's result on the main thread.
    class Helper;

    static MoreGame* shareMoreGame();
    void initValue();

    // ---- settings ----
    // The promotion server's address (no trailing "/"): the one set here (the desktop host's --promo-url),
    // else the option "promo_url" of "option.plist". Empty: no request is made and the
    // button opens the screen with the list the game ships with.
    static void setServerUrl(const std::string& url);
    static std::string serverUrl();
    // Fetches the settings document from the server (the host asks through its URL-request native).
    void requestUrl();
    void requestUrl(const std::string& url);
    void onHttpRequestCompleted(eng::Ref* sender); // the sender is the eng::HttpResponse
    // True while a received document is being read; its settings are stored on a later frame.
    bool settingsPending() const;
    void reInitValue();

    // ---- the button and the icon package ----
    void addMoreBut(eng::Scene* scene);
    void PressMore(eng::Ref* sender);
    void createDownloadedDir();
    using eng::Node::update;
    void update();
    eng::AssetUpdater* getAssetsManager();
    // Drops the updater (a new server address takes a new one).
    void dropAssetsManager();
    void onError(eng::AssetUpdater::ErrorCode code) override;
    void onProgress(int percent) override;
    void onSuccess() override;
    void finishDownLoad();
    void showTuiJian();
    // The recommendation screen over the running scene, or null.
    static TuiJianLayer* openScreen();
    // The only entries an icon package may bring: the list and the files under "moreGame/".
    static bool isPackageEntry(const std::string& name);
    // Removes from the installed package what it may not bring (a package installed by an older game
    // could hold scene files, which would win over the game's own), before its folder goes first in the
    // search paths. Not while the updater may be replacing the folder.
    void pruneIconPackage();
    static constexpr size_t kMaxPackageEntries = 20000;
    // The picture of a listed game's icon.
    static std::string iconFile(int gameId);
    // The version file is a few bytes: a server that does not send them within this many seconds is down.
    static constexpr float kVersionTimeout = 5;
    // Where the icon package is unpacked: a folder of its own inside the storage folder, because a new
    // package replaces its folder's whole content and must not take the downloaded games with it.
    std::string packagePath() const;

    // ---- the daily reward ----
    // The local day as year, month and day without leading zeros or separators.
    static std::string getTimeString();
    static std::string getTimeString(std::time_t when);
    // Where getTimeString() takes the time from (tests move the day; empty: the real clock).
    static void setClock(std::function<std::time_t()> clock);
    void saveAndloadTime(bool save);

    // ---- the package download (MoreGameDownload.cpp) ----
    void downLoadFile(const std::string& url, const std::string& fileName, const std::string& expectedSize);
    // What the worker needs, copied on the main thread before it starts, so nothing the main thread
    // changes later (a new press makes the storage folder again) is read while it runs.
    struct DownloadJob {
        std::string folder, path, url, size;
        long connectTimeout, lowSpeedTime, lowSpeedLimit;
    };
    // The worker: fetches the job and stores its result in self->downState as its last action.
    static int downFile(MoreGame* self, const DownloadJob& job);
    std::string getFullPath(const std::string& name) const;
    static size_t write_bytes(char* data, size_t size, size_t count, void* sink);
    static int downloadProgressFunc(void* clientData, curl_off_t totalDown, curl_off_t nowDown,
                                    curl_off_t totalUp, curl_off_t nowUp);
    // True while a worker runs or its result waits for the pump.
    bool isDownloading() const;
    // A name the package may be stored under: a plain file name, nothing that leads out of the folder.
    static bool isPlainFileName(const std::string& name);

    eng::RefVector<GameInfo> gameList;
    bool busy = false;
    int moreButTag = 2045;
    bool showMore = false;
    std::string storagePath;
    std::thread downThread;
    CURL* curlHandle = nullptr; // the worker's transfer
    std::string downName;
    std::string downUrl;
    std::string downSize;
    std::string lastTime = "none";
    // 0 nothing to report, 1 the package is ready, 2 the download failed. The worker stores its result
    // (release) after the file is closed; the pump loads it (acquire) before it reads the file.
    std::atomic<int> downState{0};
    bool settingsLoaded = false;
    // The received document being read off the main thread (valid until its settings are stored).
    std::future<std::vector<promo::Setting>> pendingSettings;
    eng::RefPtr<Helper> downPump;

    // Limits of the download, so a dead or stalling server ends in the failure notification.
    long downConnectTimeout = 10; // seconds to get connected
    long downLowSpeedTime = 60;   // seconds under downLowSpeedLimit bytes/s that give up
    long downLowSpeedLimit = 1;
    // Nothing larger is written, whatever the list announces.
    static constexpr unsigned long long kMaxPackageBytes = 512ull << 20;

    MoreGame() = default;

private:
    void startWorker();
    // Each frame while a document is read: stores its settings once they are ready.
    void storeSettings(float dt);
};

class MoreGame::Helper : public eng::Node {
public:
    // Scheduled for every frame from the start.
    static Helper* create();
    // Nothing until the download has a result; then reports it once and takes itself off.
    void update(float dt) override;

    Helper() = default;
};

// The icon package's folder inside the storage folder (the asset updater also keeps its work files beside
// it under this name with a suffix).
constexpr const char* kPackageFolder = "package";
// The settings-store key the icon package's installed version is recorded under.
constexpr const char* kPackageVersionKey = "moreGame-package-version";
