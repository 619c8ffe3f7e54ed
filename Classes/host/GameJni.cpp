// GameJni: each call looks its host method up, and calls it when the host has it.
#include "host/GameJni.h"

#include <iconv.h>

#include <cstddef>
#include <string>

#include "engine/host_call.h"
#include "engine/log.h"
#include "state/GameValue.h"

namespace {
GameJni g_gameJni;
// Cleared before initValue() runs, so a nested shareGameJni() call gets the object back instead of
// initialising it again.
unsigned char g_firstUse = 1;
HostStandIn* g_standIn = nullptr;

// Set only by a host without a Java machine (the desktop host's start-up, tests).
HostStandIn* standIn() {
    return g_standIn;
}

// The host's own log expects this line in the GBK code page.
std::string toGbk(const std::string& utf8) {
    // iconv_open takes the target encoding first, then the source.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Failure is reported as -1, not null; the text then goes out unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return utf8;
    std::string in = utf8;
    // A GBK character takes at most two bytes and a UTF-8 one at least one, so double the input
    // always fits: 15 bytes in give 34 here.
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
        return utf8;
    // iconv lowered outLeft by what it wrote: five Chinese characters leave 24 of 34, so 10 bytes
    // stay.
    out.resize(out.size() - outLeft);
    return out;
}

constexpr const char* kTextArgument = "(Ljava/lang/String;)V";

void callVoid(const char* method) {
    eng::HostCall(kHostClass, method, "()V").call();
}
} // namespace

GameJni* GameJni::shareGameJni() {
    if (g_firstUse) {
        g_firstUse = 0;
        g_gameJni.initValue();
    }
    return &g_gameJni;
}

void GameJni::initValue() {}

void GameJni::setStandIn(HostStandIn* standIn) {
    g_standIn = standIn;
}

void GameJni::exitGame() {
    if (HostStandIn* s = standIn()) {
        s->exitGame();
        return;
    }
    callVoid("exitGame");
}

void GameJni::setUM() {
    if (HostStandIn* s = standIn()) {
        s->setUM();
        return;
    }
    callVoid("setUM");
}

void GameJni::moreGame() {
    if (HostStandIn* s = standIn()) {
        s->moreGame(GameValue::shareGameValue()->url);
        return;
    }
    eng::HostCall(kHostClass, "moreGame", kTextArgument).call(GameValue::shareGameValue()->url);
}

void GameJni::installApk(const char* path) {
    if (HostStandIn* s = standIn()) {
        // A null path becomes empty text, since a std::string must not be built from null.
        s->installApk(path ? path : "");
        return;
    }
    eng::HostCall install(kHostClass, "installApk", kTextArgument);
    if (!install.found()) {
        // Static, so the conversion runs only on the first miss.
        static const std::string missing = "JNI:testII" + toGbk("函数不存在");
        eng::log("%s", missing.c_str());
        return;
    }
    eng::log("method is exit");
    install.call(path ? path : "");
}
