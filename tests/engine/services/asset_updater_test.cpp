// The asset-package updater against a local server, with packages made by libzip in the test: installs,
// versions, and every way a package can fail while the installed one stays whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/asset_updater.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/network_jobs.h"
#include "engine/services/local_server.h"
#include "engine/settings_store.h"
#include "services/net/zip_extract.h"

namespace fs = std::filesystem;
using eng::AssetUpdater;
using Error = eng::AssetUpdater::ErrorCode;
using test_net::waitFor;

namespace {

// One entry for makeZip(). A name ending in '/' becomes a folder and its content is ignored. With
// symlink set, the content is the link's target path.
struct ZipEntry {
    std::string name;
    std::string content;
    bool symlink = false;
};

// A zip package in memory, written by libzip.
std::string makeZip(const std::vector<ZipEntry>& entries) {
    // The process id keeps test processes running side by side apart. Within one process each call
    // reuses the same name, so calls must not overlap. The file is removed before the bytes are
    // returned.
    const fs::path file = fs::temp_directory_path() / ("td-zip-" + std::to_string(getpid()) + ".zip");
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const ZipEntry& e : entries) {
        zip_int64_t index;
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The last argument, 0, leaves the buffer with the caller, and libzip reads it only in
            // zip_close(). The entries must therefore stay alive and unchanged until then, which
            // the reference parameter ensures for a call such as makeZip({{"a.png", "A"}}).
            zip_source_t* source = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
            index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        EXPECT_GE(index, 0) << e.name;
        // For Unix entries the file mode sits in the upper 16 bits of the attributes: S_IFLNK |
        // 0777 is 0xA1FF, stored as 0xA1FF0000. Without it the entry would unpack as a plain file
        // holding the target's text.
        if (e.symlink)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
    }
    // The archive is written here. Until this call the entries are only queued, so reading the
    // file back has to come after it.
    EXPECT_EQ(zip_close(zip), 0);
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    return bytes;
}

// A file that can't be opened gives an empty string, so comparing the result with non-empty text
// also proves that the file exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records the delegate calls and the thread they came on.
class Recorder : public eng::AssetUpdaterDelegate {
public:
    // In each callback the comma operator runs note() first, so the thread is checked before the
    // call is recorded.
    void onError(Error code) override { note(), errors.push_back(code); }
    void onProgress(int percent) override { note(), progress.push_back(percent); }
    void onSuccess() override { note(), ++successes; }
    void onNewVersion(const std::string& version) override { note(), newVersions.push_back(version); }
    // Counts the reports that end a run: an error, a new version found or an install. Progress is
    // left out, as it doesn't end anything.
    int finals() const { return int(errors.size() + newVersions.size()) + successes; }
    // Assigning a new Recorder also takes main_ afresh from the calling thread, so call this on
    // the thread that runs the main loop. The object keeps its address, and a delegate pointer to
    // it stays valid.
    void clear() { *this = Recorder(); }

    std::vector<Error> errors;
    std::vector<int> progress;
    std::vector<std::string> newVersions;
    int successes = 0;
    bool allOnMainThread = true;

private:
    bool note() {
        // Once false this stays false until clear(), so a single call from another thread is not
        // hidden by later calls from the right one.
        allOnMainThread = allOnMainThread && std::this_thread::get_id() == main_;
        return true;
    }
    std::thread::id main_ = std::this_thread::get_id();
};

// Gives each test its own folder, settings file and local server. A test calls serve() to choose
// what the server offers, makeUpdater() to get an updater wired to the fixture, and run() to drive
// it to its final report.
class AssetUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts the tests of this process. Together with the process id it gives each test a
        // folder that no earlier test has used.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("td-updater-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir_);
        // Two levels deep and not created here. An install has to make both folders, and tests can
        // take a missing storage_ as proof that nothing was installed.
        storage_ = dir_ / "moreGame" / "icons";
        ASSERT_TRUE(settings_.open((dir_ / "settings.db").string()));
        // The search paths belong to the whole process and a test may add to them, so they are
        // saved before the test body and put back in TearDown().
        savedSearchPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::Director::instance().reset();
        eng::clearLogLines();

        auto& s = server_.server;
        // The handlers run on the server's threads while serve() runs on the test's, so both sides
        // take the mutex.
        s.Get("/version", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            res.set_content(version_, "text/plain");
        });
        s.Get("/package.zip", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            res.set_content(package_, "application/zip");
        });
        // Still sending when any test releases its updater, however slow the machine (the server's stop
        // ends it).
        s.Get("/slow.zip", [this](const httplib::Request&, httplib::Response& res) {
            // Set before the sleep, so a test that sees the flag knows the download has begun and
            // has not finished.
            slowStarted_ = true;
            server_.sleepUnlessStopping(60000);
            res.set_content("late", "application/zip");
        });
        server_.start();
        ASSERT_TRUE(server_.server.is_running());
    }
    void TearDown() override {
        eng::FileUtils::instance().setSearchPaths(savedSearchPaths_);
        // The handlers use mutex_, version_ and package_, which are declared after server_ and so
        // destroyed before it. Stopping the server here keeps a handler from touching fields that
        // are gone.
        server_.stop();
        // Objects still waiting in the pool are released while the recorder and the settings store
        // they may point to still exist.
        eng::AutoreleasePool::instance().drain();
        settings_.close();
        // With an error code remove_all() doesn't throw, so a folder that can't be removed doesn't
        // fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Changes both values under one lock. The updater fetches them in two requests, so call this
    // between runs and not during one.
    void serve(const std::string& version, const std::string& package) {
        std::lock_guard<std::mutex> lock(mutex_);
        version_ = version;
        package_ = package;
    }
    // The updater is given pointers to the fixture's own recorder and settings, so it must be
    // released before the fixture ends. Every updater made here uses the same storage folder and
    // version key, so a second one sees what the first installed.
    eng::RefPtr<AssetUpdater> makeUpdater(const std::string& packagePath = "/package.zip",
                                          const std::string& versionPath = "/version") {
        eng::RefPtr<AssetUpdater> updater = AssetUpdater::create(
            server_.url(packagePath), server_.url(versionPath), storage_.string(), "icons-version");
        updater->setDelegate(&recorder_);
        updater->setSettingsStore(&settings_);
        updater->setConnectTimeout(2);
        updater->setTimeout(5);
        return updater;
    }
    // Starts update() (or checkUpdate()) and runs frames until its final report.
    void run(AssetUpdater* updater, bool install = true) {
        // Without clearing, the final report of an earlier run would end the wait below at once. A
        // failed ASSERT leaves only this helper, not the test that called it, so tests still check
        // the results themselves.
        recorder_.clear();
        ASSERT_TRUE(install ? updater->update() : updater->checkUpdate());
        // Reports are delivered on the main loop, so a frame is run while waiting. Waiting without
        // frames would never see the report.
        ASSERT_TRUE(waitFor([&] { return recorder_.finals() > 0; },
                            [] { eng::Director::instance().mainLoop(1 / 60.f); }));
        EXPECT_FALSE(updater->isBusy());
        EXPECT_EQ(recorder_.finals(), 1);
        EXPECT_TRUE(recorder_.allOnMainThread);
    }
    // Only the storage folder and the settings file: no download, unpacking or stray files left about.
    void expectNoLeftovers() {
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            const fs::path rel = fs::relative(entry.path(), dir_);
            // The first path part decides for the settings file. Only the start of the name is
            // compared, so files beside it whose names begin with "settings.db" pass too.
            const std::string first = *rel.begin();
            // The slash in the prefix matters: "moreGame/icons/a.png" passes, while a sibling such
            // as "moreGame/icons-old/a.png" counts as a leftover.
            const bool inStorage = rel.string().rfind("moreGame/icons/", 0) == 0 || rel == "moreGame/icons";
            EXPECT_TRUE(first.rfind("settings.db", 0) == 0 || rel == "moreGame" || inStorage) << rel;
        }
    }

    test_net::LocalServer server_;
    // Guards version_ and package_.
    std::mutex mutex_;
    std::string version_;
    std::string package_;
    // Atomic because a server thread sets it while the test polls it without the mutex.
    std::atomic<bool> slowStarted_{false};
    fs::path dir_;
    fs::path storage_;
    eng::SettingsStore settings_;
    Recorder recorder_;
    std::vector<std::string> savedSearchPaths_;
};

TEST_F(AssetUpdaterTest, NewVersionIsInstalledThenTheSameVersionIsNotNew) {
    // The version is served with a line break and expected back as "3", so the break must not
    // become part of the stored version.
    serve("3\n", makeZip({{"icons/", ""}, {"icons/a.png", "AAA"}, {"list.json", std::string(300000, 'j')}}));
    auto updater = makeUpdater();
    updater->setAddsSearchPath(true);
    run(updater);
    ASSERT_EQ(recorder_.successes, 1) << (recorder_.errors.empty() ? -1 : int(recorder_.errors[0]));
    EXPECT_EQ(readFile(storage_ / "icons" / "a.png"), "AAA");
    EXPECT_EQ(readFile(storage_ / "list.json").size(), 300000u);
    EXPECT_EQ(updater->getVersion(), "3");
    EXPECT_EQ(settings_.getStringForKey("icons-version"), "3");
    ASSERT_FALSE(recorder_.progress.empty());
    EXPECT_EQ(recorder_.progress.back(), 100);
    // Sorted and without equal neighbours means strictly rising: 0, 40, 100 passes, while 0, 40,
    // 40, 100 fails the second check.
    EXPECT_TRUE(std::is_sorted(recorder_.progress.begin(), recorder_.progress.end()));
    EXPECT_EQ(std::adjacent_find(recorder_.progress.begin(), recorder_.progress.end()),
              recorder_.progress.end());
    ASSERT_FALSE(eng::FileUtils::instance().getSearchPaths().empty());
    // First place means that a file of the package is found before one of the same name in another
    // folder.
    EXPECT_EQ(eng::FileUtils::instance().getSearchPaths()[0], storage_.string() + "/");
    EXPECT_EQ(eng::FileUtils::instance().fullPathForFilename("icons/a.png"),
              (storage_ / "icons" / "a.png").string());
    expectNoLeftovers();

    // The server still offers version 3, which is now installed. The run ends through onError()
    // with NoNewVersion, and the files stay as they were.
    run(updater);
    ASSERT_EQ(recorder_.errors, std::vector<Error>{Error::NoNewVersion});
    EXPECT_EQ(readFile(storage_ / "icons" / "a.png"), "AAA");
    EXPECT_EQ(eng::FileUtils::instance().getSearchPaths().size(), savedSearchPaths_.size() + 1)
        << "the folder is not added twice";

    // A later package replaces the whole folder.
    serve("4", makeZip({{"b.png", "BBB"}}));
    // Passing false runs checkUpdate(), which reports a newer version through onNewVersion()
    // instead of installing it.
    run(updater, false);
    EXPECT_EQ(recorder_.newVersions, std::vector<std::string>{"4"});
    EXPECT_EQ(updater->getVersion(), "3") << "checking installs nothing";
    run(updater);
    ASSERT_EQ(recorder_.successes, 1);
    EXPECT_EQ(readFile(storage_ / "b.png"), "BBB");
    // Package 4 has no icons folder, so finding one here would mean the new files had been merged
    // into the old ones.
    EXPECT_FALSE(fs::exists(storage_ / "icons"));
    EXPECT_EQ(updater->getVersion(), "4");
    expectNoLeftovers();

    EXPECT_TRUE(updater->deletePackage());
    EXPECT_FALSE(fs::exists(storage_));
    EXPECT_EQ(updater->getVersion(), "");
}

// A headless run waits on the update after each frame: it counts as a network job until its final report
// is posted, so one frame after the wait delivers it.
TEST_F(AssetUpdaterTest, AnUpdateIsARunningNetworkJobUntilItsFinalReportIsPosted) {
    serve("7", makeZip({{"a.png", "A"}}));
    eng::NetworkJobs& jobs = eng::NetworkJobs::instance();
    // The job count is shared by the whole process. The checks for 1 and 0 below hold only if no
    // other job is running at the start.
    ASSERT_EQ(jobs.running(), 0);
    auto updater = makeUpdater();
    recorder_.clear();
    ASSERT_TRUE(updater->update());
    EXPECT_EQ(jobs.running(), 1);
    // This wait runs no frames, so when it returns the final report is posted but not yet
    // delivered. That is why finals() is still 0 until the next mainLoop().
    ASSERT_TRUE(jobs.waitUntilIdle());
    EXPECT_EQ(recorder_.finals(), 0) << "reported on the main loop only";
    eng::Director::instance().mainLoop(1 / 60.f);
    EXPECT_EQ(recorder_.successes, 1);
    EXPECT_FALSE(updater->isBusy());

    // Stopped by its release in the middle of a download: the job ends with it.
    auto slow = makeUpdater("/slow.zip");
    // The slow updater shares the version key, which now holds "7". Offering "7" again would end
    // the run before the download starts. The empty package is never fetched, as /slow.zip sends
    // its own content.
    serve("8", "");
    ASSERT_TRUE(slow->update());
    // Releasing the updater any earlier could stop it while it reads the version file, and the
    // middle of a download would go untested.
    ASSERT_TRUE(waitFor([&] { return slowStarted_.load(); }));
    slow = nullptr;
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(jobs.running(), 0);
}

TEST_F(AssetUpdaterTest, BadPackagesFailAndTheInstalledOneStaysWhole) {
    serve("1", makeZip({{"old.png", "OLD"}}));
    auto updater = makeUpdater();
    run(updater);
    ASSERT_EQ(recorder_.successes, 1);

    // A zip keeps its central directory at the end, so the first half of this package has none and
    // can't be opened as an archive.
    const std::string good = makeZip({{"ok.png", "fine"}, {"more/ok2.png", "fine"}});
    struct Case {
        const char* name;
        std::string package;
        Error error;
        const char* logged;
    };
    // Each package with a bad entry starts with a harmless ok.png. If that file turned up in the
    // storage folder, the package would have been installed in part instead of refused as a whole.
    const Case cases[] = {
        {"not a zip", "this is not a zip file at all", Error::Uncompress, "not a readable zip"},
        {"truncated", good.substr(0, good.size() / 2), Error::Uncompress, "not a readable zip"},
        {"empty", "", Error::Uncompress, "not a readable zip"},
        {"parent folder", makeZip({{"ok.png", "x"}, {"../evil", "pwned"}}), Error::Uncompress, "\"../evil\""},
        {"deep parent", makeZip({{"ok.png", "x"}, {"a/../../evil", "pwned"}}), Error::Uncompress,
         "a/../../evil"},
        {"backslashes", makeZip({{"ok.png", "x"}, {"a\\..\\..\\evil", "pwned"}}), Error::Uncompress, "evil"},
        {"absolute", makeZip({{"ok.png", "x"}, {"/tmp/evil", "pwned"}}), Error::Uncompress, "\"/tmp/evil\""},
        {"symlink", makeZip({{"ok.png", "x"}, {"link", "../../..", true}}), Error::Uncompress, "\"link\""},
    };
    // Turns off only the echo. The lines are still recorded, which the checks on logLines() below
    // depend on.
    eng::setLogEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::clearLogLines();
        // Each case offers version 2 while 1 is installed. No case succeeds, so 2 is still new for
        // the next one.
        serve("2", c.package);
        run(updater);
        EXPECT_EQ(recorder_.errors, std::vector<Error>{c.error});
        EXPECT_EQ(eng::logLines().size(), 1u);
        EXPECT_TRUE(eng::logContains(c.logged)) << (eng::logLines().empty() ? "" : eng::logLines()[0]);
        EXPECT_EQ(readFile(storage_ / "old.png"), "OLD");
        EXPECT_FALSE(fs::exists(storage_ / "ok.png"));
        EXPECT_EQ(updater->getVersion(), "1");
        // Seen from the storage folder, "../evil" and "a/../../evil" both end at moreGame/evil,
        // and one more step up ends at evil in the test's own folder. Both places are checked.
        EXPECT_FALSE(fs::exists(dir_ / "evil"));
        EXPECT_FALSE(fs::exists(dir_ / "moreGame" / "evil"));
        expectNoLeftovers();
    }
    eng::setLogEcho(true);
}

TEST_F(AssetUpdaterTest, UnpackedSizeIsCapped) {
    // Compresses to almost nothing: only the unpacked size can stop it.
    serve("1", makeZip({{"small.txt", "s"}, {"bomb.bin", std::string(4 << 20, '\0')}}));
    auto updater = makeUpdater();
    // The cap is 1,048,576 bytes and bomb.bin unpacks to 4,194,304. small.txt would fit, yet it
    // must not be installed either.
    updater->setMaxUnpackedSize(1 << 20);
    eng::setLogEcho(false);
    run(updater);
    eng::setLogEcho(true);
    EXPECT_EQ(recorder_.errors, std::vector<Error>{Error::Uncompress});
    EXPECT_TRUE(eng::logContains("more than 1048576 bytes"));
    EXPECT_FALSE(fs::exists(storage_));
    EXPECT_EQ(updater->getVersion(), "");
}

TEST_F(AssetUpdaterTest, UnreachableFilesAreNetworkErrors) {
    serve("2", makeZip({{"a.png", "A"}}));
    test_net::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    struct Case {
        const char* name;
        std::string packageUrl, versionUrl;
    };
    // The first four cases spoil one address and keep the other good, so each of the two downloads
    // is seen to fail on its own. The server has no route for the "nothing" paths and answers them
    // with an error status.
    const Case cases[] = {
        {"version file missing", server_.url("/package.zip"), server_.url("/nothing")},
        {"package missing", server_.url("/nothing.zip"), server_.url("/version")},
        {"version file not on the web", server_.url("/package.zip"), "file:///etc/hostname"},
        {"package not on the web", "file:///etc/hostname", server_.url("/version")},
        {"connection refused", refusing.url("/p.zip"), refusing.url("/v")},
    };
    eng::setLogEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::clearLogLines();
        // The addresses are fixed at creation, so each case needs its own updater. makeUpdater()
        // can't be used, as it puts the local server's address before every path.
        eng::RefPtr<AssetUpdater> updater =
            AssetUpdater::create(c.packageUrl, c.versionUrl, storage_.string(), "icons-version");
        updater->setDelegate(&recorder_);
        updater->setSettingsStore(&settings_);
        updater->setTimeout(2);
        run(updater);
        EXPECT_EQ(recorder_.errors, std::vector<Error>{Error::Network});
        EXPECT_EQ(eng::logLines().size(), 1u);
        EXPECT_FALSE(fs::exists(storage_));
        EXPECT_EQ(updater->getVersion(), "");
        expectNoLeftovers();
    }
    eng::setLogEcho(true);
}

TEST_F(AssetUpdaterTest, UnwritableStorageIsACreateFileError) {
    serve("2", makeZip({{"a.png", "A"}}));
    // A plain file takes the place of the parent folder, so the storage folder can't be created.
    // Unlike permission bits, this also stops a user with root rights.
    std::ofstream(dir_ / "moreGame") << "a file where the folder should be";
    auto updater = makeUpdater();
    eng::setLogEcho(false);
    run(updater);
    eng::setLogEcho(true);
    EXPECT_EQ(recorder_.errors, std::vector<Error>{Error::CreateFile});
    EXPECT_EQ(updater->getVersion(), "");
}

TEST_F(AssetUpdaterTest, OneRunAtATimeAndReleasingStopsARunningDownload) {
    serve("2", "");
    auto updater = makeUpdater("/slow.zip");
    ASSERT_TRUE(updater->update());
    eng::setLogEcho(false);
    // The updater is busy as soon as update() returns, before any frame has run. All three calls
    // must be refused then, deletePackage() included, since it works on the folder the running
    // update may replace.
    EXPECT_FALSE(updater->update());
    EXPECT_FALSE(updater->checkUpdate());
    EXPECT_FALSE(updater->deletePackage());
    eng::setLogEcho(true);
    ASSERT_TRUE(waitFor([&] { return slowStarted_.load(); }));
    updater.reset(); // the last reference: the worker is stopped and joined
    // A report posted before the release would be delivered by these frames. None may reach the
    // recorder.
    for (int i = 0; i < 3; ++i)
        eng::Director::instance().mainLoop(1 / 60.f);
    EXPECT_EQ(recorder_.finals(), 0);
    EXPECT_FALSE(fs::exists(storage_));
}

TEST_F(AssetUpdaterTest, StoragePathsThatNameNoFolderOfItsOwnAreRefused) {
    // The updater deletes and replaces its whole folder: none of these may resolve to the writable folder
    // itself, the root or a folder above.
    auto& files = eng::FileUtils::instance();
    // The writable path is shared by the whole process, so it is set back at the end. The checks
    // in between are EXPECTs, which don't leave the test early and skip that.
    files.setWritablePath((dir_ / "writable").string());
    std::ofstream(files.getWritablePath() + "keep.txt") << "other data in the writable folder";
    eng::setLogEcho(false);
    // "sub/.." comes out as the writable folder itself, and "/tmp/.." as the root. A check for
    // empty or "." alone would let both through.
    for (const char* path : {"", ".", "./", "sub/..", "/", "/.", "//", "/..", "/tmp/.."}) {
        eng::RefPtr<AssetUpdater> updater =
            AssetUpdater::create(server_.url("/package.zip"), server_.url("/version"), path, "icons-version");
        updater->setSettingsStore(&settings_);
        EXPECT_EQ(updater->getStoragePath(), "") << path;
        if (path[0] != '/') { // never risk a real delete of a folder outside the test
            EXPECT_FALSE(updater->deletePackage()) << path;
        }
        EXPECT_TRUE(fs::exists(dir_ / "writable" / "keep.txt")) << path;
    }
    eng::setLogEcho(true);
    auto ok = AssetUpdater::create(server_.url("/package.zip"), server_.url("/version"), "pkg/icons/", "k");
    // A relative path is placed under the writable folder and loses its closing slash:
    // "pkg/icons/" becomes the writable path followed by "pkg/icons".
    EXPECT_EQ(ok->getStoragePath(), files.getWritablePath() + "pkg/icons");
    files.setWritablePath("");
}

TEST_F(AssetUpdaterTest, AVersionFileThatNeverComesEndsTheUpdateAfterItsOwnTimeOut) {
    // Accepts the request and says nothing until the test ends.
    server_.server.Get("/silent-version", [this](const httplib::Request&, httplib::Response& res) {
        server_.sleepUnlessStopping(60000);
        res.set_content("late", "text/plain");
    });
    auto updater = makeUpdater("/package.zip", "/silent-version");
    updater->setTimeout(60); // the package's, far longer than the wait below
    updater->setVersionTimeout(0.5f);
    eng::setLogEcho(false);
    run(updater);
    eng::setLogEcho(true);
    EXPECT_EQ(recorder_.errors, std::vector<Error>{Error::Network});
    // Both downloads fail with the same Network error, so only the log line shows that it was the
    // version file that timed out.
    EXPECT_TRUE(eng::logContains("version file"));
}

TEST_F(AssetUpdaterTest, AnEntryFilterLeavesOutWhatThePackageMayNotBring) {
    serve("f1", makeZip({{"keep/a.png", "A"}, {"keep.txt", "K"}, {"other/b.png", "B"}, {"c.txt", "C"}}));
    auto updater = makeUpdater();
    // The filter gets the entry's full name and returns true to keep it. Two of the four entries
    // pass. Leaving out the others doesn't fail the update, it only logs their number and the
    // first name.
    updater->setEntryFilter(
        [](const std::string& name) { return name.rfind("keep/", 0) == 0 || name == "keep.txt"; });
    run(updater);
    EXPECT_EQ(recorder_.successes, 1);
    EXPECT_EQ(readFile(storage_ / "keep/a.png"), "A");
    EXPECT_EQ(readFile(storage_ / "keep.txt"), "K");
    EXPECT_FALSE(fs::exists(storage_ / "other"));
    EXPECT_FALSE(fs::exists(storage_ / "c.txt"));
    EXPECT_TRUE(
        eng::logContains("2 entries this package may not bring were left out (the first \"other/b.png\")"));
}

// Writes `size` into the uncompressed-size fields of every local and central header of a one-entry zip.
std::string withLyingSize(std::string zip, uint32_t size) {
    // Writes the four bytes lowest first, as zip headers store numbers: 10 becomes 0A 00 00 00.
    auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // Adding 4 to i, instead of taking 4 from the size, keeps the unsigned arithmetic from
    // wrapping round on a string shorter than four bytes.
    for (size_t i = 0; i + 4 <= zip.size(); ++i) {
        // The uncompressed size lies 22 bytes into a local header and 24 bytes into a central one.
        // Both are changed so that the two headers agree on the false size.
        if (zip.compare(i, 4, "PK\x03\x04") == 0)
            put(i + 22);
        else if (zip.compare(i, 4, "PK\x01\x02") == 0)
            put(i + 24);
    }
    return zip;
}

TEST(ZipBomb, AnEntryWhoseHeadersLieAboutItsSizeIsStoppedAtTheCap) {
    // 16 MB of zeros deflate to a few kilobytes; the headers say 10 bytes, so only the bytes written
    // can stop it.
    const fs::path dir = fs::temp_directory_path() / ("td-lying-zip-" + std::to_string(getpid()));
    fs::create_directories(dir / "out");
    {
        // The inner block closes the stream, so the whole package is on disk before extractZip()
        // opens it.
        std::ofstream out(dir / "bomb.zip", std::ios::binary);
        out << withLyingSize(makeZip({{"bomb.bin", std::string(16 << 20, '\0')}}), 10);
    }
    eng::net::UnzipLimits limits;
    // The declared 10 bytes are far below this cap of 1,048,576, so a check of the headers alone
    // would let the entry through.
    limits.maxTotalBytes = 1 << 20;
    eng::setLogEcho(false);
    const eng::net::UnzipResult result =
        eng::net::extractZip((dir / "bomb.zip").string(), (dir / "out").string(), limits);
    eng::setLogEcho(true);
    EXPECT_EQ(result, eng::net::UnzipResult::Refused);
    EXPECT_TRUE(eng::logContains("unpacks to more than 1048576 bytes (at entry \"bomb.bin\")"));
    std::error_code ec;
    // If the file doesn't exist, ec is set and the size counts as 0. The test accepts a removed
    // file as well as a partial one, as long as no more than the cap was written.
    const auto written = fs::file_size(dir / "out" / "bomb.bin", ec);
    EXPECT_LE(ec ? 0 : written, uintmax_t(1 << 20));
    fs::remove_all(dir, ec);
}

TEST(ZipEntryNames, OnlyNamesInsideTheFolderAreSafe) {
    // Two dots count only as a whole path part, so "a..b", "..a" and "a/..b/c" are ordinary names.
    // A backslash is allowed between harmless parts.
    for (const char* name : {"a.png", "dir/", "dir/sub/b.png", "./a", "a..b", "..a", "a/..b/c", "dir\\file"})
        EXPECT_TRUE(eng::net::isSafeEntryName(name)) << name;
    // Any ".." part is refused, even in "a/../b", which would stay inside the folder. Backslashes
    // separate parts here too, a drive letter is refused with or without a slash, and "." and "./"
    // name the folder itself and no entry in it.
    for (const char* name : {"", "/", "/etc/passwd", "\\evil", "..", "../a", "a/..", "a/../b", "a\\..\\b",
                             "C:evil", "c:/evil", "./", "."})
        EXPECT_FALSE(eng::net::isSafeEntryName(name)) << name;
}

} // namespace
