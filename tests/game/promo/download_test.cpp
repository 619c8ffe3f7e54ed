// The package download against a real HTTP server on 127.0.0.1: the worker, the length check by decimal
// text, the pump's report on the main thread, and everything a hostile list or server can try.
#include <atomic>
#include <filesystem>
#include <fstream>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "game/promo/promo_test_support.h"
#include "promo/MoreGame.h"

namespace fs = std::filesystem;

namespace {

using promotest::DownbutRecorder;
using promotest::PromoTest;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackageDownload : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        server.server.Get("/game.apk", [this](const httplib::Request&, httplib::Response& res) {
            ++fetches;
            res.set_content(package, "application/octet-stream");
        });
        server.server.Get("/missing.apk", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>not found</html>", "text/html");
        });
        server.server.Get("/stall.apk", [this](const httplib::Request&, httplib::Response& res) {
            // Announces a large body, sends a little of it, then goes quiet until the test ends.
            res.set_content_provider(1000000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                             return sink.write("partial", 7);
                                         server.sleepUnlessStopping(30000);
                                         return false;
                                     });
        });
        server.server.Get("/endless.apk", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'e');
                return sink.write(block.data(), block.size());
            });
        });
        server.start();
        more->createDownloadedDir();
    }
    // Starts a download and runs frames until the pump reported.
    bool download(const std::string& path, const std::string& name, const std::string& size,
                  double seconds = 20) {
        more->downLoadFile(server.url(path), name, size);
        return pumpUntil([&] { return !heard.results.empty(); }, seconds);
    }
    std::string packageSize() const { return std::to_string(package.size()); }

    test_net::LocalServer server;
    std::string package = std::string(300000, 'p') + "end";
    std::atomic<int> fetches{0};
    DownbutRecorder heard;
};

TEST_F(PackageDownload, AGoodPackageIsFetchedCheckedAndHandedToTheHost) {
    ASSERT_TRUE(download("/game.apk", "game.apk", packageSize()));
    EXPECT_EQ(heard.results, std::vector<bool>{true});
    EXPECT_EQ(readFile(more->getFullPath("game.apk")), package);
    EXPECT_TRUE(eng::logContains("create thread..."));
    EXPECT_TRUE(eng::logContains("succeed downloading package"));
    EXPECT_TRUE(eng::logContains("filelen = " + packageSize() + "  download filelen = " + packageSize()));
    EXPECT_TRUE(eng::logContains("install apk"));
    // The host call was made with the full path (this process has no Java machine, so it says so).
    EXPECT_TRUE(eng::logContains("JNI:testII"));
    EXPECT_TRUE(eng::logContains("downloading... 100%"));
    // One report, then the pump is gone and the fields are free again.
    pumpFrames(3);
    EXPECT_EQ(heard.results.size(), 1u);
    EXPECT_EQ(more->downState.load(), 0);
    EXPECT_FALSE(more->isDownloading());
}

TEST_F(PackageDownload, APackageAlreadyThereIsInstalledOnTheNextFrameWithoutATransfer) {
    std::ofstream(more->getFullPath("game.apk"), std::ios::binary) << package;
    more->downLoadFile(server.url("/game.apk"), "game.apk", packageSize());
    EXPECT_EQ(more->downState.load(), 1);
    EXPECT_FALSE(more->downThread.joinable());
    EXPECT_TRUE(eng::logContains("hase downed" + more->getFullPath("game.apk")));
    pumpFrames(1);
    EXPECT_EQ(heard.results, std::vector<bool>{true});
    EXPECT_FALSE(eng::logContains("create thread..."));
    EXPECT_EQ(fetches.load(), 0);
}

TEST_F(PackageDownload, AFileOfAnotherLengthIsTruncatedAndFetchedAgain) {
    std::ofstream(more->getFullPath("game.apk"), std::ios::binary) << std::string(400000, 'x');
    ASSERT_TRUE(download("/game.apk", "game.apk", packageSize()));
    EXPECT_TRUE(eng::logContains("download file not equals"));
    EXPECT_EQ(heard.results, std::vector<bool>{true});
    EXPECT_EQ(readFile(more->getFullPath("game.apk")), package);
    EXPECT_EQ(fetches.load(), 1);
}

TEST_F(PackageDownload, AnErrorPageIsSavedButFailsTheLengthCheck) {
    ASSERT_TRUE(download("/missing.apk", "missing.apk", "12345"));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_EQ(readFile(more->getFullPath("missing.apk")), "<html>not found</html>");
    EXPECT_TRUE(eng::logContains("download file not equals"));
    EXPECT_FALSE(eng::logContains("install apk"));
}

TEST_F(PackageDownload, SizeTextsAreComparedAsTextSoPaddedOnesNeverMatch) {
    for (const std::string& size :
         {"0" + packageSize(), " " + packageSize(), packageSize() + " ", std::string("")}) {
        heard.results.clear();
        eng::clearLogLines();
        ASSERT_TRUE(download("/game.apk", "game.apk", size)) << "[" << size << "]";
        EXPECT_EQ(heard.results, std::vector<bool>{false}) << "[" << size << "]";
        EXPECT_TRUE(eng::logContains("download file not equals")) << "[" << size << "]";
    }
}

TEST_F(PackageDownload, AServerThatStopsSendingEndsInFailure) {
    more->downLowSpeedTime = 1;
    more->downLowSpeedLimit = 1000;
    ASSERT_TRUE(download("/stall.apk", "stall.apk", "1000000", 15));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_TRUE(eng::logContains("error when download package"));
}

TEST_F(PackageDownload, APackageLongerThanAnnouncedIsCutOff) {
    ASSERT_TRUE(download("/endless.apk", "endless.apk", "100000", 15));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_TRUE(eng::logContains("longer than its announced 100000 bytes"));
    EXPECT_LE(fs::file_size(more->getFullPath("endless.apk")), 100000u);
}

TEST_F(PackageDownload, HostileNamesAndAddressesAreRefused) {
    struct Case {
        std::string url, name;
        const char* logLine;
    };
    const Case cases[] = {
        {server.url("/game.apk"), "../escape.apk", "is not a plain file name"},
        {server.url("/game.apk"), "sub/dir.apk", "is not a plain file name"},
        {server.url("/game.apk"), "back\\slash.apk", "is not a plain file name"},
        {server.url("/game.apk"), "/tmp/absolute.apk", "is not a plain file name"},
        {server.url("/game.apk"), "..", "is not a plain file name"},
        {server.url("/game.apk"), "", "is not a plain file name"},
        {"file:///etc/passwd", "passwd.apk", "is not http or https"},
        {"ftp://127.0.0.1/game.apk", "ftp.apk", "is not http or https"},
    };
    for (const Case& c : cases) {
        heard.results.clear();
        eng::clearLogLines();
        more->downLoadFile(c.url, c.name, packageSize());
        ASSERT_TRUE(pumpUntil([&] { return !heard.results.empty(); }, 3)) << c.name;
        EXPECT_EQ(heard.results, std::vector<bool>{false}) << c.name;
        EXPECT_TRUE(eng::logContains(c.logLine)) << c.name;
        EXPECT_FALSE(eng::logContains("create thread...")) << c.name;
    }
    EXPECT_EQ(fetches.load(), 0);
    EXPECT_FALSE(fs::exists(fs::path(more->storagePath).parent_path() / "escape.apk"));
}

TEST_F(PackageDownload, ASecondDownloadWaitsForTheFirst) {
    more->downLowSpeedTime = 1;
    more->downLowSpeedLimit = 1000;
    more->downLoadFile(server.url("/stall.apk"), "stall.apk", "1000000");
    eng::clearLogLines();
    more->downLoadFile(server.url("/game.apk"), "game.apk", packageSize());
    EXPECT_TRUE(eng::logContains("a download is already running; game.apk is not started"));
    ASSERT_TRUE(pumpUntil([&] { return !heard.results.empty(); }, 15));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_EQ(fetches.load(), 0);
    // Once it reported, a new one starts.
    heard.results.clear();
    ASSERT_TRUE(download("/game.apk", "game.apk", packageSize()));
    EXPECT_EQ(heard.results, std::vector<bool>{true});
}

TEST(PackagePath, TheStorageFolderJoinsWithOneSeparator) {
    MoreGame* more = MoreGame::shareMoreGame();
    const std::string saved = more->storagePath;
    struct Case {
        const char* folder;
        const char* joined;
    };
    for (const Case& c : {Case{"", "a.apk"}, Case{"/data/moreGame", "/data/moreGame/a.apk"},
                          Case{"/data/moreGame/", "/data/moreGame/a.apk"}}) {
        more->storagePath = c.folder;
        EXPECT_EQ(more->getFullPath("a.apk"), c.joined) << c.folder;
    }
    more->storagePath = saved;
}

} // namespace
