// ScreenList: one row per screen. A new screen joins the game here and nowhere else.
#include "screens/ScreenList.h"

#include "app/SceneIds.h"
#include "battle/GameLayer.h"
#include "screens/GameLogo.h"

namespace {
const ScreenEntry kScreens[] = {
    {SceneId::Logo, nullptr, &GameLogo::scene},
    {SceneId::Battle, &GameLayerLoader::loader},
};
} // namespace

std::span<const ScreenEntry> screenList() {
    return kScreens;
}
