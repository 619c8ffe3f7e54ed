// MoreGame: the singleton and the calls the shell makes into it.
#include "promo/MoreGame.h"

namespace {
MoreGame g_moreGame;
unsigned char g_firstUse = 1;
} // namespace

MoreGame* MoreGame::shareMoreGame() {
    if (g_firstUse) {
        g_firstUse = 0;
        g_moreGame.initValue();
    }
    return &g_moreGame;
}

void MoreGame::initValue() {}

void MoreGame::addMoreBut(eng::Scene*) {}

void MoreGame::requestUrl() {}
