// MoreGame: the singleton, the promotion settings from the server, the more-games button, the icon
// package and the day key of the daily reward.
#include "promo/MoreGame.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/http_response.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/network_jobs.h"
#include "engine/node_loader_library.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "engine/scene_reader.h"
#include "engine/scheduler.h"
#include "engine/settings_store.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/visible_rect.h"
#include "host/GameJni.h"
#include "promo/GameInfo.h"
#include "promo/PromoSettings.h"
#include "promo/TuiJianLayer.h"
#include "state/GameValue.h"

namespace fs = std::filesystem;

namespace {

MoreGame* g_moreGame = nullptr;
unsigned char g_firstUse = 1;

// The address given on the command line; when empty, the options file's.
std::string g_serverUrlOverride;
std::string g_optionServerUrl;
bool g_optionRead = false;

std::function<std::time_t()> g_clock;

// The recommendation screen's scene file.
constexpr const char* kTuiJianFile = "tuijian";

// The updater is made on first use and kept for the process, like the singleton itself: never released
// during static destruction, when the scheduler it leaves may be gone.
eng::RefPtr<eng::AssetUpdater>& assetsManager() {
    static auto* updater = new eng::RefPtr<eng::AssetUpdater>();
    return *updater;
}

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

MoreGame* MoreGame::shareMoreGame() {
    if (g_firstUse) {
        g_firstUse = 0;
        // Never destroyed: the worker, the updater and the HTTP client may still call it at exit.
        g_moreGame = new MoreGame();
        g_moreGame->initValue();
    }
    return g_moreGame;
}

void MoreGame::setServerUrl(const std::string& url) {
    g_serverUrlOverride = withoutTrailingSlash(url);
    if (g_moreGame)
        g_moreGame->dropAssetsManager();
}

std::string MoreGame::serverUrl() {
    if (!g_serverUrlOverride.empty())
        return g_serverUrlOverride;
    if (!g_optionRead) {
        g_optionRead = true;
        eng::ValueMap options = eng::readPlistDictionary("option.plist");
        if (const eng::Value* url = options.find("promo_url"))
            g_optionServerUrl = withoutTrailingSlash(url->asString());
    }
    return g_optionServerUrl;
}

void MoreGame::initValue() {
    settingsLoaded = false;
    requestUrl();
    reInitValue();
    busy = false;
    moreButTag = 2045;
    downState.store(0, std::memory_order_relaxed);
    saveAndloadTime(false);
    gameList.clear(); // the recommendation screen fills it
}

void MoreGame::requestUrl() {
    const std::string base = serverUrl();
    if (base.empty()) {
        eng::logDebug("MoreGame: no promotion server set; the promotion settings are not fetched");
        return;
    }
    requestUrl(base + "/moreGameSet.json");
}

void MoreGame::requestUrl(const std::string& url) {
    if (settingsLoaded || settingsPending())
        return;
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setUrl(url);
    request->setTag("GET test1");
    // The document is small; anything large is not a settings document.
    request->setMaxResponseSize(1 << 20);
    request->setResponseCallback(this, eng::handler(&MoreGame::onHttpRequestCompleted));
    eng::HttpClient::instance().send(request);
}

void MoreGame::onHttpRequestCompleted(eng::Ref* sender) {
    auto* response = dynamic_cast<eng::HttpResponse*>(sender);
    if (!response)
        return;
    const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
    if (!tag.empty())
        eng::log("%s completed", tag.c_str());
    char status[160];
    std::snprintf(status, sizeof status, "HTTP Status Code: %ld, tag = %s", response->getStatusCode(),
                  tag.c_str());
    eng::log("response code: %ld  ,statusString:%s", response->getStatusCode(), status);
    if (!response->isSucceeded()) {
        eng::log("response failed");
        eng::log("error buffer: %s", eng::printable(response->getError()).c_str());
        return;
    }
    // A document of the size cap holds tens of thousands of members: it is read on a thread of its own,
    // and the settings are stored on the main thread once it is done.
    const int gameId = GameValue::shareGameValue()->gameId;
    auto read = [body = response->getBodyText(), gameId] { return promo::readGameSettings(body, gameId); };
    // Counted with the network jobs, ending once the result is in the future: a headless run waits for
    // it, so the settings are stored at the next frame whatever the machine's speed.
    std::promise<std::vector<promo::Setting>> result;
    std::future<std::vector<promo::Setting>> future = result.get_future();
    eng::NetworkJobs::instance().started();
    try {
        std::thread([read, result = std::move(result)]() mutable {
            try {
                result.set_value(read());
            } catch (...) {
                result.set_exception(std::current_exception());
            }
            eng::NetworkJobs::instance().finished();
        }).detach();
        pendingSettings = std::move(future);
    } catch (const std::system_error& e) {
        eng::NetworkJobs::instance().finished();
        eng::log("MoreGame: the settings are read on the main thread (%s)", e.what());
        std::promise<std::vector<promo::Setting>> now;
        now.set_value(read());
        pendingSettings = now.get_future();
    }
    eng::Director::instance().getScheduler().schedule(this, eng::handler(&MoreGame::storeSettings), 0,
                                                      eng::Scheduler::kRepeatForever, 0, false);
}

bool MoreGame::settingsPending() const {
    return pendingSettings.valid();
}

void MoreGame::storeSettings(float) {
    if (pendingSettings.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    eng::Director::instance().getScheduler().unschedule(this, eng::handler(&MoreGame::storeSettings));
    std::vector<promo::Setting> settings;
    try {
        settings = pendingSettings.get();
    } catch (const std::exception& e) {
        eng::log("MoreGame: the settings document could not be read: %s", e.what());
    }
    eng::SettingsStore& store = eng::SettingsStore::instance();
    // A key the store never held is new outside text kept for good: only a reasonable length of it.
    std::erase_if(settings, [&](const promo::Setting& s) {
        if (s.key.size() <= promo::kMaxNewKeyBytes || store.hasKey(s.key))
            return false;
        eng::log("MoreGame: the settings key \"%s\" is longer than %zu bytes; not stored",
                 eng::printable(s.key, 64).c_str(), promo::kMaxNewKeyBytes);
        return true;
    });
    // One transaction for the document: one sync of the store, not one per member.
    const bool stored = store.runTransaction([&] {
        for (const promo::Setting& setting : settings)
            store.setStringForKey(setting.key, setting.value);
    });
    for (const promo::Setting& setting : settings)
        eng::log("key:%s,value:%s", eng::printable(setting.key).c_str(),
                 eng::printable(setting.value).c_str());
    if (!stored)
        eng::log("MoreGame: the promotion settings could not be stored");
    reInitValue();
    settingsLoaded = true;
    GameJni::shareGameJni()->setUM();
}

void MoreGame::reInitValue() {
    showMore = eng::SettingsStore::instance().getStringForKey("ol_showMore", "false") != "false";
}

void MoreGame::addMoreBut(eng::Scene* scene) {
    if (!showMore || !scene)
        return;
    if (!eng::SpriteFrameCache::instance().addSpriteFramesWithFile("game/tuijian.plist", "game/tuijian.png"))
        return;
    eng::MenuItemImage* item = eng::MenuItemImage::createWithFrames(
        "tuijianbut (1).png", "tuijianbut (2).png", "", this, eng::handler(&MoreGame::PressMore));
    if (!item)
        return;
    // Named by its handler, as the scene files' buttons are (the state dump lists them so).
    item->setHandlerName("PressMore");
    // At the middle of the left edge of what is visible.
    const eng::Rect screen = eng::visibleRect();
    item->setPosition(eng::Vec2(screen.minX() + item->getContentSize().width / 2, screen.midY()));
    eng::Menu* menu = eng::Menu::createWithItems({item});
    menu->setPosition(eng::Vec2(0, 0));
    scene->addChild(menu, 0, moreButTag);
}

void MoreGame::PressMore(eng::Ref*) {
    if (busy)
        return;
    busy = true;
    createDownloadedDir();
    if (!assetsManager() || !assetsManager()->isBusy())
        pruneIconPackage();
    // The screen opens at once with the list there is (the last package, else the shipped one), so a slow
    // or silent server never leaves the player waiting at a dead button; a new package updates it in place.
    if (!serverUrl().empty())
        update();
    finishDownLoad();
}

void MoreGame::createDownloadedDir() {
    eng::log("in createDownloadedDir");
    eng::log("in createDownloadedDir%s", eng::printable(storagePath, 4096).c_str());
    storagePath = eng::FileUtils::instance().getWritablePath();
    eng::log("in createDownloadedDir%s", eng::printable(storagePath, 4096).c_str());
    storagePath += "moreGame";
    eng::log("in createDownloadedDir%s", eng::printable(storagePath, 4096).c_str());
    DIR* dir = opendir(storagePath.c_str());
    eng::log("in dir");
    if (dir) {
        closedir(dir);
        return;
    }
    eng::log("mkdir");
    mkdir(storagePath.c_str(), 0777);
}

std::string MoreGame::packagePath() const {
    return getFullPath(kPackageFolder);
}

void MoreGame::update() {
    // Busy (an update from an earlier opening still runs) or unusable: the screen shows what there is.
    getAssetsManager()->update();
}

eng::AssetUpdater* MoreGame::getAssetsManager() {
    eng::RefPtr<eng::AssetUpdater>& updater = assetsManager();
    if (!updater) {
        const std::string base = serverUrl();
        updater = eng::AssetUpdater::create(base + "/moregame.zip", base + "/version", packagePath(),
                                            kPackageVersionKey);
        updater->setDelegate(this);
        updater->setConnectTimeout(3);
        updater->setVersionTimeout(kVersionTimeout);
        // The package folder is searched first, so it may bring only what the promotion shows.
        updater->setEntryFilter(&MoreGame::isPackageEntry);
    }
    return updater.get();
}

void MoreGame::dropAssetsManager() {
    eng::RefPtr<eng::AssetUpdater>& updater = assetsManager();
    if (updater)
        updater->setDelegate(nullptr);
    updater = nullptr;
}

void MoreGame::onError(eng::AssetUpdater::ErrorCode code) {
    switch (code) {
    case eng::AssetUpdater::ErrorCode::NoNewVersion:
        eng::log("no new version");
        break;
    case eng::AssetUpdater::ErrorCode::Network:
        eng::log("network error");
        break;
    case eng::AssetUpdater::ErrorCode::CreateFile:
        eng::log("create file error");
        break;
    case eng::AssetUpdater::ErrorCode::Uncompress:
        eng::log("uncompress error");
        break;
    }
}

void MoreGame::onProgress(int percent) {
    eng::log("downloading %d%%", percent);
}

void MoreGame::onSuccess() {
    eng::log("download ok");
    // The new package's pictures replace the old package's under the same names.
    for (GameInfo* info : gameList)
        eng::TextureCache::instance().removeTextureForKey(iconFile(info->gameid));
    if (TuiJianLayer* screen = openScreen())
        screen->reloadGames();
}

void MoreGame::pruneIconPackage() {
    const fs::path folder = packagePath();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return;
    std::vector<fs::path> strays;
    size_t seen = 0;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // An unpacked package has at most the unpacker's entry cap; a folder past it is not walked on.
        if (++seen > kMaxPackageEntries)
            break;
        const std::string name = it->path().lexically_relative(folder).generic_string();
        if (name == "moreGame" || isPackageEntry(name))
            continue;
        strays.push_back(it->path());
        it.disable_recursion_pending();
    }
    for (const fs::path& stray : strays)
        fs::remove_all(stray, ec);
    if (!strays.empty())
        eng::log(
            "MoreGame: %zu entries the icon package may not bring were removed from it (the first \"%s\")",
            strays.size(), eng::printable(strays.front().lexically_relative(folder).string()).c_str());
}

bool MoreGame::isPackageEntry(const std::string& name) {
    return name == "moregame.plist" ||
           (name.rfind("moreGame/", 0) == 0 && name.find('\\') == std::string::npos);
}

std::string MoreGame::iconFile(int gameId) {
    char picture[64];
    std::snprintf(picture, sizeof picture, "moreGame/gameIcon%d.png", gameId);
    return picture;
}

TuiJianLayer* MoreGame::openScreen() {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (running)
        for (eng::Node* child : running->getChildren())
            if (auto* screen = dynamic_cast<TuiJianLayer*>(child))
                return screen;
    return nullptr;
}

void MoreGame::finishDownLoad() {
    // Once at the front, however often the screen is opened.
    eng::FileUtils& files = eng::FileUtils::instance();
    std::vector<std::string> paths = files.getSearchPaths();
    const std::string folder = packagePath() + "/";
    std::erase_if(paths, [&](const std::string& p) { return p == folder || p == packagePath(); });
    paths.insert(paths.begin(), folder);
    files.setSearchPaths(paths);
    showTuiJian();
}

void MoreGame::showTuiJian() {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    eng::NodeLoaderLibrary library;
    library.registerLoader("TuiJianLayer", TuiJianLayerLoader::loader());
    eng::SceneReader reader(library);
    eng::Node* node = reader.readNodeGraphFromFile(kTuiJianFile);
    if (!node || !running) {
        eng::log("MoreGame: the recommendation screen could not be opened");
        busy = false;
        return;
    }
    running->addChild(node);
}

std::string MoreGame::getTimeString(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d%d%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string MoreGame::getTimeString() {
    return getTimeString(g_clock ? g_clock() : std::time(nullptr));
}

void MoreGame::setClock(std::function<std::time_t()> clock) {
    g_clock = std::move(clock);
}

void MoreGame::saveAndloadTime(bool save) {
    if (save)
        eng::SettingsStore::instance().setStringForKey("lasttime", lastTime);
    else
        lastTime = eng::SettingsStore::instance().getStringForKey("lasttime", "none");
}
