// The helpers of promo_test_support.h.
#include "game/promo/promo_test_support.h"

#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "game/game_test_support.h"
#include "promo/MoreGame.h"
#include "promo/TuiJianLayer.h"

namespace fs = std::filesystem;

namespace promotest {

// Brings the shared MoreGame object, the settings store and the search paths to a known state
// around each promotion test, and moves the game forward by hand while a test waits. Waiting goes
// through pumpUntil, which repeats pumpFrames until its condition holds or the time is up. SetUp
// and TearDown both wait for running work before they reset anything, since a late result would
// otherwise land in the next test.
void PromoTest::SetUp() {
    scene = gametest::resetToStandIn();
    savedSearchPaths = eng::FileUtils::instance().getSearchPaths();
    more = MoreGame::shareMoreGame();
    // A document of an earlier test still being read is stored before this one starts.
    pumpUntil([&] { return !more->settingsPending(); });
    MoreGame::setServerUrl("");
    MoreGame::setClock({});
    eng::SettingsStore& store = eng::SettingsStore::instance();
    // Removed before reInitValue and saveAndloadTime(false) run below, because those take their
    // values from the store and would bring back an earlier test's day.
    for (const char* key : {"ol_showMore", "lasttime", kPackageVersionKey})
        store.removeKey(key);
    more->settingsLoaded = false;
    more->busy = false;
    more->downState.store(0);
    more->downPump = nullptr;
    more->gameList.clear();
    more->downLowSpeedTime = 60;
    more->downLowSpeedLimit = 1;
    more->reInitValue();
    more->saveAndloadTime(false);
    fs::remove_all(eng::FileUtils::instance().getWritablePath() + "moreGame");
    more->storagePath.clear();
    // Cleared last, so lines logged by the reset itself cannot satisfy a test's log check.
    eng::clearLogLines();
}

void PromoTest::TearDown() {
    // A download still running belongs to this test: let it end before the next one starts.
    pumpUntil([&] { return !more->isDownloading(); }, 90);
    eng::HttpClient::instance().shutdown();
    MoreGame::setServerUrl("");
    // A test's clock may capture its fixture, which is destroyed after this, so it must not stay
    // set.
    MoreGame::setClock({});
    eng::FileUtils::instance().setSearchPaths(savedSearchPaths);
    eng::AutoreleasePool::instance().drain();
}

void PromoTest::pumpFrames(int n) {
    for (int i = 0; i < n; ++i) {
        // Responses go first, so the frame that follows already sees what their handlers changed.
        eng::HttpClient::instance().dispatchResponses();
        gametest::frames(1);
    }
}

bool PromoTest::pumpUntil(const std::function<bool()>& done, double seconds) {
    return test_net::waitFor(
        done, [&] { pumpFrames(1); }, seconds);
}

eng::Node* PromoTest::openScreen() const {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running)
        return nullptr;
    // Only direct children of the running scene are looked at, and the first match is returned.
    for (eng::Node* child : running->getChildren())
        if (dynamic_cast<TuiJianLayer*>(child) != nullptr)
            return child;
    return nullptr;
}

int PromoTest::openScreens() const {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    int n = 0;
    if (running)
        for (eng::Node* child : running->getChildren())
            n += dynamic_cast<TuiJianLayer*>(child) != nullptr ? 1 : 0;
    return n;
}

DownbutRecorder::DownbutRecorder() {
    eng::NotificationCenter::instance().addObserver(this, eng::handler(&DownbutRecorder::heard), "downbut");
}

// Without this the notification centre would still hold an observer that no longer exists.
DownbutRecorder::~DownbutRecorder() {
    eng::NotificationCenter::instance().removeAllObservers(this);
}

std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The process id keeps test processes running at the same time from writing to the same file.
    const fs::path file = fs::temp_directory_path() / ("td-promo-zip-" + std::to_string(getpid()) + ".zip");
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the strings in entries must live until then; content is a reference to
        // them, not a copy.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    EXPECT_EQ(zip_close(zip), 0);
    // The archive is on disk only after zip_close. For an empty entries list libzip leaves no
    // file, and the result is an empty string.
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    return bytes;
}

} // namespace promotest
