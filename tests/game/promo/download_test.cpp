// The package download against a real HTTP server on 127.0.0.1: the worker, the length check by decimal
// text, the pump's report on the main thread, and everything a hostile list or server can try.
#include <sys/stat.h>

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
        // The handler serves a copy of its own: the server's threads read nothing the test frees (their
        // reads are ordered before it only through the socket, which the thread checker does not see).
        server.server.Get("/game.apk",
                          [this, body = package](const httplib::Request&, httplib::Response& res) {
                              ++fetches;
                              res.set_content(body, "application/octet-stream");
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

TEST_F(PackageDownload, AnErrorPageFailsTheLengthCheckAndIsNotKept) {
    ASSERT_TRUE(download("/missing.apk", "missing.apk", "12345"));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_TRUE(eng::logContains("download file not equals"));
    EXPECT_FALSE(eng::logContains("install apk"));
    EXPECT_FALSE(fs::exists(more->getFullPath("missing.apk")));
}

TEST_F(PackageDownload, ASizeThatCanNeverMatchIsRefusedBeforeAnyByteIsFetched) {
    // The check compares decimal texts, so a padded, signed or leading-zero text never matches; nor does a
    // length past the largest package, or a file of no bytes at all.
    for (const std::string& size :
         {"0" + packageSize(), " " + packageSize(), packageSize() + " ", std::string(""), std::string("abc"),
          std::string("0"), std::string("-5"), std::string("+300003"), std::string("9223372036854775807"),
          std::to_string(MoreGame::kMaxPackageBytes + 1), std::string("18446744073709551616000")}) {
        heard.results.clear();
        eng::clearLogLines();
        more->downLoadFile(server.url("/endless.apk"), "sized.apk", size);
        ASSERT_TRUE(pumpUntil([&] { return !heard.results.empty(); }, 3)) << "[" << size << "]";
        EXPECT_EQ(heard.results, std::vector<bool>{false}) << "[" << size << "]";
        EXPECT_TRUE(eng::logContains("is not a length from 1 to 536870912 bytes")) << "[" << size << "]";
        EXPECT_FALSE(eng::logContains("create thread...")) << "[" << size << "]";
        EXPECT_FALSE(fs::exists(more->getFullPath("sized.apk"))) << "[" << size << "]";
    }
    // The largest allowed length is a length: that download starts (and fails the check, shorter).
    heard.results.clear();
    eng::clearLogLines();
    EXPECT_TRUE(download("/game.apk", "game.apk", std::to_string(MoreGame::kMaxPackageBytes)));
    EXPECT_TRUE(eng::logContains("create thread..."));
    EXPECT_EQ(fetches.load(), 1);
}

TEST_F(PackageDownload, AFolderOfThePackagesNameIsNeverTakenForTheDownloadedFile) {
    // A folder's length is what the file system says of it (often 4096); it is not a package of that size.
    const std::string folder = more->getFullPath("folder.apk");
    fs::create_directories(folder + "/inside");
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    ASSERT_TRUE(download("/game.apk", "folder.apk", std::to_string(info.st_size)));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_TRUE(eng::logContains("is in the way and is not a file"));
    EXPECT_FALSE(eng::logContains("hase downed"));
    EXPECT_EQ(fetches.load(), 0);
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
}

TEST_F(PackageDownload, ARedirectIsNotFollowed) {
    server.server.Get("/moved.apk",
                      [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/game.apk"); });
    ASSERT_TRUE(download("/moved.apk", "moved.apk", packageSize()));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_EQ(fetches.load(), 0);
    EXPECT_TRUE(eng::logContains("download file not equals"));
}

TEST_F(PackageDownload, AServerThatStopsSendingEndsInFailure) {
    more->downLowSpeedTime = 1;
    more->downLowSpeedLimit = 1000;
    ASSERT_TRUE(download("/stall.apk", "stall.apk", "1000000", 15));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_TRUE(eng::logContains("error when download package"));
    // The partial file is not kept.
    EXPECT_FALSE(fs::exists(more->getFullPath("stall.apk")));
}

TEST_F(PackageDownload, APackageLongerThanAnnouncedIsCutOff) {
    ASSERT_TRUE(download("/endless.apk", "endless.apk", "100000", 15));
    EXPECT_EQ(heard.results, std::vector<bool>{false});
    EXPECT_TRUE(eng::logContains("longer than its announced 100000 bytes"));
    EXPECT_FALSE(fs::exists(more->getFullPath("endless.apk")));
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
        // Control characters would forge log lines or terminal sequences wherever the name is shown.
        {server.url("/game.apk"), "new\nline.apk", "is not a plain file name"},
        {server.url("/game.apk"), "esc\x1b[2J.apk", "is not a plain file name"},
        {server.url("/game.apk"), "c1\xc2\x9b.apk", "is not a plain file name"},
        {server.url("/game.apk"), "del\x7f.apk", "is not a plain file name"},
        {server.url("/game.apk"), std::string(256, 'n'), "is not a plain file name"},
        // The asset updater's own names beside the downloads.
        {server.url("/game.apk"), "package", "is not a plain file name"},
        {server.url("/game.apk"), "package.download.zip", "is not a plain file name"},
        {server.url("/game.apk"), "package.unpacking", "is not a plain file name"},
        {server.url("/game.apk"), "package.previous", "is not a plain file name"},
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
        // The name is quoted with its control characters escaped: no line of the log holds a raw one.
        for (const std::string& line : eng::logLines())
            EXPECT_EQ(line.find_first_of("\n\x1b\x7f"), std::string::npos) << line;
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
