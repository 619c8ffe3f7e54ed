// The promotion against a hostile server on 127.0.0.1. Each case serves one thing such a server can send
// (a settings document of 71,000 members, a 90,000-game list, a version file that never comes, texts of
// thousands of lines, a package of a size that can never match with an endless body) and runs frames as
// the game does while it is handled. It prints the longest frame the main thread saw, as a ratio to the
// longest frame of a quiet run (no server), beside the aim of 50 ms, and what the case left behind.
//
// Not a test: `bench_promo_server` runs every case, each in a process of its own (so its peak memory is
// its own); `bench_promo_server CASE` runs one. Every server stops by itself when its case ends.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/services/local_server.h"
#include "engine/settings_store.h"
#include "game/game_test_support.h"
#include "promo/MoreGame.h"
#include "promo/TuiJianLayer.h"

// Handed to posix_spawn in main, so that a variable such as TD_BENCH_LOG reaches the case
// processes.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The result of one timed stretch. A case with several stretches merges them by taking the larger
// worstMs and adding count and seconds.
struct Frames {
    double worstMs = 0;
    int count = 0;
    double seconds = 0;
};

// Runs frames as the host does until `done` holds or `seconds` pass, timing each one.
Frames runFrames(const std::function<bool()>& done, double seconds) {
    Frames f;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    // `done` is asked before each frame, so a condition that already holds gives zero frames. A
    // frame once begun is not cut short, so the run can pass its deadline by that frame's length.
    while (!done() && Clock::now() < deadline) {
        const auto t0 = Clock::now();
        eng::HttpClient::instance().dispatchResponses();
        gametest::frames(1);
        // Taken before the sleep below, so idle time never counts as frame time. A 5 ms frame is
        // recorded as 5 and then sleeps about 11; a 40 ms frame is followed by the next one at
        // once.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        f.worstMs = std::max(f.worstMs, ms);
        ++f.count;
        // A 60 Hz host: the next frame comes no sooner than 16 ms after this one started.
        const auto next = t0 + std::chrono::milliseconds(16);
        if (Clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return f;
}

// The condition never holds, so the stretch lasts the full time.
Frames runFor(double seconds) {
    return runFrames([] { return false; }, seconds);
}

// Builds the archive through a temporary file and returns its bytes. The process id in the name
// keeps case processes from sharing a file. libzip does not copy the buffers it is given (last
// argument 0) and reads them in zip_close, so `entries` must stay alive until then.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path file = fs::temp_directory_path() / ("td-bench-zip-" + std::to_string(getpid()) + ".zip");
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : entries)
        zip_file_add(zip, name.c_str(), zip_source_buffer(zip, content.data(), content.size(), 0),
                     ZIP_FL_ENC_UTF_8);
    zip_close(zip);
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    return bytes;
}

// `tips` and `games` are pasted in unescaped, so they must already be valid inside XML. `count` is
// not derived from `games`; the caller keeps the two in step.
std::string listWith(const std::string& tips, const std::string& games, int count) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>tips_download</key><string>)" +
           tips + R"(</string><key>tips_faild</key><string>no</string><key>count</key><integer>)" +
           std::to_string(count) + "</integer>" + games + "</dict></plist>";
}

// One list entry, numbered from zero: i = 0 gives the key game0, the id 100 and the file g0.apk.
std::string game(int i, const std::string& introduction, const std::string& url) {
    return "<key>game" + std::to_string(i) + "</key><dict><key>name</key><string>G" + std::to_string(i) +
           "</string><key>gameid</key><integer>" + std::to_string(100 + i) +
           "</integer><key>size</key><string>1000</string><key>introl</key><string>" + introduction +
           "</string><key>url</key><string>" + url + "</string><key>apkname</key><string>g" +
           std::to_string(i) + ".apk</string></dict>";
}

// Looks through the direct children of the running scene only. Null means the screen is not up
// yet, which lets the wait conditions below use the result as a yes or no.
TuiJianLayer* openScreen() {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (running)
        for (eng::Node* child : running->getChildren())
            if (auto* screen = dynamic_cast<TuiJianLayer*>(child))
                return screen;
    return nullptr;
}

// Serves the icon package `zip` under a new version.
void servePackage(test_net::LocalServer& server, const std::string& zip) {
    server.server.Get("/version", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("bench-" + std::to_string(getpid()), "text/plain");
    });
    // The archive is captured by value because the handler runs after this function has returned,
    // when a caller's temporary is gone.
    server.server.Get("/moregame.zip", [zip](const httplib::Request&, httplib::Response& res) {
        res.set_content(zip, "application/zip");
    });
}

// Linux gives ru_maxrss in KiB, hence the division. It is the high-water mark of the whole process
// and never falls, so it includes the building of the case's own test data.
long peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The longest frame of a quiet second in this process, before the case starts.
double g_quietMs = 0;

// The quiet time is floored at 0.001 ms to keep the ratio finite. A worst frame of 80 ms against a
// quiet 4 ms prints 20.0x and PAST. Missing the aim changes only this text, not the exit code.
void report(const char* name, const Frames& f, const std::string& facts) {
    std::printf("%-15s worst frame %8.1f ms = %7.1fx the quiet worst (%.1f ms), %s the 50 ms aim; %5d frames "
                "in %6.1f s; peak %4ld MB; %s\n",
                name, f.worstMs, f.worstMs / std::max(g_quietMs, 0.001), g_quietMs,
                f.worstMs <= 50 ? "within" : "PAST", f.count, f.seconds, peakMb(), facts.c_str());
    std::fflush(stdout);
}

// Returns only for an unknown name, with 2; every known case leaves through _exit at the end. The
// server cases share one order: add the routes, start the server, take its URL, trigger the
// promotion, then run frames.
int runCase(const std::string& name) {
    gametest::resetToStandIn();
    // TD_BENCH_LOG=1 shows the game's log on stderr.
    eng::setLogEcho(std::getenv("TD_BENCH_LOG") != nullptr);
    MoreGame* more = MoreGame::shareMoreGame();
    // The baseline is taken before any server runs, since report divides by it.
    g_quietMs = runFor(1).worstMs;
    test_net::LocalServer server;

    if (name == "quiet") {
        report("quiet", runFor(1), "no server");
    } else if (name == "settings") {
        std::string body = R"({"gameid1": {)";
        // The 64 bytes held back leave room for the last entry and the closing text, so the
        // document stays just under 1 MiB. The closing member has no comma after it, which keeps
        // the JSON valid.
        for (int i = 0; body.size() < (1 << 20) - 64; ++i)
            body += "\"k" + std::to_string(i) + "\":1,";
        body += R"("ol_showMore": true}})";
        server.server.Get("/moreGameSet.json", [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
        server.start();
        MoreGame::setServerUrl(server.url(""));
        more->requestUrl();
        // Ends when the settings are loaded or after 90 s, whichever comes first; k1000 then
        // serves as a sample of whether the filler members reached the store.
        const Frames f = runFrames([&] { return more->settingsLoaded; }, 90);
        report("settings", f,
               "a 1 MB document; k1000 stored: " +
                   std::string(eng::SettingsStore::instance().hasKey("k1000") ? "yes" : "no"));
    } else if (name == "huge-list") {
        std::string games;
        for (int i = 0; i < 90000; ++i)
            games += game(i, "A game of the list, number " + std::to_string(i) + ", with a short text.",
                          "http://127.0.0.1/none.apk");
        const std::string list = listWith("go", games, 90000);
        servePackage(server, makeZip({{"moregame.plist", list}}));
        server.start();
        MoreGame::setServerUrl(server.url(""));
        more->PressMore(nullptr);
        // Both conditions are needed: the screen may open while the assets manager is still busy,
        // or the manager may be idle before the screen exists.
        Frames f = runFrames([&] { return openScreen() && !more->getAssetsManager()->isBusy(); }, 90);
        // One more second catches a slow frame that falls just after the wait ends.
        const Frames after = runFor(1);
        f.worstMs = std::max(f.worstMs, after.worstMs);
        f.count += after.count;
        f.seconds += after.seconds;
        report("huge-list", f,
               "a " + std::to_string(list.size() >> 20) +
                   " MB list; games listed: " + std::to_string(more->gameList.size()));
    } else if (name == "silent-version") {
        server.server.Get("/version", [&server](const httplib::Request&, httplib::Response& res) {
            server.sleepUnlessStopping(200000);
            res.set_content("late", "text/plain");
        });
        server.start();
        MoreGame::setServerUrl(server.url(""));
        more->PressMore(nullptr);
        const auto pressed = Clock::now();
        // Negative means that no screen has been seen yet.
        double shownAfter = -1;
        const Frames f = runFrames(
            [&] {
                // Set once, at the first check that finds the screen; later checks leave it alone
                // while the wait for the manager goes on.
                if (shownAfter < 0 && openScreen())
                    shownAfter = std::chrono::duration<double>(Clock::now() - pressed).count();
                return shownAfter >= 0 && !more->getAssetsManager()->isBusy();
            },
            150);
        char facts[160];
        // If no screen came, the run's whole length stands in for the missing time, as in "not
        // shown within 150.0 s".
        std::snprintf(facts, sizeof facts, "a screen %s %.1f s after the press; the wait ended after %.1f s",
                      shownAfter >= 0 ? "shown" : "not shown within",
                      shownAfter >= 0 ? shownAfter : f.seconds, f.seconds);
        report("silent-version", f, facts);
    } else if (name == "long-texts") {
        const std::string lines(4095, '\n');
        const std::string tips(50000, 'T');
        servePackage(server, makeZip({{"moregame.plist",
                                       listWith(tips, game(0, lines, "ftp://127.0.0.1/refused.apk"), 1)}}));
        server.start();
        MoreGame::setServerUrl(server.url(""));
        more->PressMore(nullptr);
        Frames f = runFrames([&] { return openScreen() && !more->getAssetsManager()->isBusy(); }, 60);
        // Half a second more, so that frames right after the opening count too.
        const Frames settle = runFor(0.5);
        f.worstMs = std::max(f.worstMs, settle.worstMs);
        f.count += settle.count;
        f.seconds += settle.seconds;
        TuiJianLayer* screen = openScreen();
        std::string facts = "no screen";
        if (screen && screen->main) {
            // The menu is reached by tags, 0 and then 2, so this depends on how the screen builds
            // its nodes. Its first child stands for the one game in the list.
            eng::Node* menu = screen->main->getChildByTag(0)->getChildByTag(2);
            if (menu && !menu->getChildren().empty())
                screen->pressLing(menu->getChildren().at(0));
            const Frames press = runFor(1);
            f.worstMs = std::max(f.worstMs, press.worstMs);
            f.count += press.count;
            f.seconds += press.seconds;
            facts = "introduction of 4,095 lines, download tip of 50,000 characters";
        }
        report("long-texts", f, facts);
    } else if (name == "endless-size") {
        server.server.Get("/endless.apk", [&server](const httplib::Request&, httplib::Response& res) {
            // A chunked body declares no length. httplib keeps calling the provider until it
            // returns false, which happens when the server is stopping or a write fails.
            res.set_chunked_content_provider(
                "application/octet-stream", [&server](size_t, httplib::DataSink& sink) {
                    static const std::string block(64 * 1024, 'e');
                    return !server.stopping && sink.write(block.data(), block.size());
                });
        });
        server.start();
        more->createDownloadedDir();
        // The expected size "abc" is not a number, so no count of received bytes can equal it.
        more->downLoadFile(server.url("/endless.apk"), "endless.apk", "abc");
        const Frames f = runFor(5);
        std::error_code ec;
        // With the error code, a missing file is reported as "no file" instead of throwing.
        const auto bytes = fs::file_size(more->getFullPath("endless.apk"), ec);
        report("endless-size", f,
               "size \"abc\"; on disk after 5 s: " +
                   (ec ? std::string("no file") : std::to_string(bytes >> 20) + " MB"));
        // Makes the provider return false, which ends the body. The frames run while waiting for
        // the worker are left out of the report, already printed above.
        server.stopping = true;
        // The worker gives up when the body ends; the game's own limit is 512 MiB.
        runFrames([&] { return !more->isDownloading(); }, 60);
    } else {
        std::fprintf(stderr, "unknown case %s\n", name.c_str());
        return 2;
    }
    server.stop();
    eng::HttpClient::instance().shutdown();
    // _exit does not flush stdio, so anything still buffered would be lost without this.
    std::fflush(stdout);
    // The promotion's threads may still be ending; nothing more is measured.
    _exit(0);
}

} // namespace

// With an argument this process runs that case itself. Without one it is only the parent, and
// returns 1 if a case failed or could not be started.
int main(int argc, char** argv) {
    if (argc > 1)
        return runCase(argv[1]);
    int failures = 0;
    for (const char* name :
         {"quiet", "settings", "huge-list", "silent-version", "long-texts", "endless-size"}) {
        pid_t child = 0;
        char* args[] = {argv[0], const_cast<char*>(name), nullptr};
        // Starts the running binary again through /proc, whatever argv[0] or the working directory
        // is.
        if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args, environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        int status = 0;
        // Waiting here runs the cases one after another, so they do not compete for the processor
        // and their lines come out in order.
        waitpid(child, &status, 0);
        // A failed case is counted and the rest still run. The printed status is the raw wait
        // value: an exit code of 2 shows as 512.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("%-16s ended abnormally (status %d)\n", name, status);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
