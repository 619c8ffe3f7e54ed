// The pause panel looks paused: it carries a "Paused" title in the player's language and the field under
// it dims while the battle stands still, and brightens again when play resumes.
#include <gtest/gtest.h>

#include "battle/GameLayer.h"
#include "battle_test_support.h"
#include "core/Game.h"
#include "engine/menu_item.h"
#include "widgets/BannerText.h"

namespace {

TEST(PausePanel, ATitleAndADimmedFieldWhilePaused) {
    GameLayer* battle = battletest::startBattle(2);
    ASSERT_NE(battle, nullptr);
    eng::Node* root = battle->sys_bg->getParent();
    eng::Node* dim = root->getChildByTag(108);
    ASSERT_NE(dim, nullptr);
    EXPECT_FALSE(dim->isVisible());
    EXPECT_GT(battle->sys_bg->getZOrder(), dim->getZOrder()) << "the panel stands over the dimming";
    for (eng::Node* sibling : root->getChildren()) {
        if (sibling != dim && sibling != battle->sys_bg.get()) {
            EXPECT_LT(sibling->getZOrder(), dim->getZOrder()) << "the field and the HUD are dimmed";
        }
    }
    auto* title = dynamic_cast<BannerText*>(battle->sys_bg->getChildByTag(20));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getLabel()->getString(), Game::getStringFromRes("paused"));

    battle->pressSys(nullptr);
    battletest::tick(battle, 10);
    EXPECT_TRUE(dim->isVisible());
    EXPECT_EQ(dim->getOpacity(), 130);

    eng::MenuItemImage resume;
    resume.setTag(0);
    battle->pressSysItem(&resume);
    EXPECT_FALSE(GameLayer::current()->state().inSys);
    EXPECT_FALSE(dim->isVisible()) << "play resumed: the field is bright again";
}

} // namespace
