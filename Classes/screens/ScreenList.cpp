// ScreenList: one row per screen. A new screen joins the game here and nowhere else.
#include "screens/ScreenList.h"

#include "battle/GameLayer.h"
#include "core/SceneIds.h"
#include "screens/ExitLayer.h"
#include "screens/GameHelpLayer.h"
#include "screens/GameJiaoXueLayer.h"
#include "screens/GameLogo.h"
#include "screens/GameModeLayer.h"
#include "screens/GameSetLayer.h"
#include "screens/GameShopLayer.h"
#include "screens/MenuLayer.h"
#include "screens/StageLayer.h"

namespace {
const ScreenEntry kScreens[] = {
    {SceneId::Logo, nullptr, &GameLogo::scene},
    {SceneId::MainMenu, &MenuLayerLoader::loader},
    {SceneId::ModeSelect, &GameModeLayerLoader::loader},
    {SceneId::StageSelect, &StageLayerLoader::loader},
    {SceneId::SoundSettings, &GameSetLayerLoader::loader},
    // Help and about are one screen, as are both exit confirmations: one row for each id.
    {SceneId::Help, &GameHelpLayerLoader::loader},
    {SceneId::About, &GameHelpLayerLoader::loader},
    {SceneId::ExitGame, &ExitLayerLoader::loader},
    {SceneId::ExitBattle, &ExitLayerLoader::loader},
    {SceneId::Shop, &GameShopLayerLoader::loader},
    {SceneId::Tutorial, &GameJiaoXueLayerLoader::loader},
    {SceneId::Battle, &GameLayerLoader::loader},
};
} // namespace

std::span<const ScreenEntry> screenList() {
    return kScreens;
}
