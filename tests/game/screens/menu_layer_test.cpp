// The main menu: the carousel's order and wrapping by edition, the title picture, the buttons' scenes and
// host calls, and the back key.
#include <gtest/gtest.h>

#include <vector>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/host_platform.h"
#include "engine/texture_cache.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/MenuLayer.h"

namespace {

using screentest::press;
using screentest::running;
using screentest::show;

// Works the main menu through its own buttons. A test sets the game values, shows the menu anew so
// that it takes them up, and presses by handler name and, where needed, tag; the outcome is read
// from the global curSel, the visible button, the scene id and the calls a RecordingHost has
// noted. shownTag() needs the menu to be the running screen.
class MenuLayerTest : public screentest::ScreenTest {
protected:
    // The tag of the one visible carousel button (-1 when none or several).
    int shownTag() {
        MenuLayer* menu = running<MenuLayer>();
        int shown = -1, count = 0;
        for (eng::Node* child : menu->getMenu()->getChildren()) {
            if (child->isVisible()) {
                shown = child->getTag();
                ++count;
            }
        }
        // With several visible buttons the tag found last would hide the mistake, so anything but
        // exactly one counts as -1.
        return count == 1 ? shown : -1;
    }
};

TEST_F(MenuLayerTest, TheCarouselRunsByEditionAndWrapsBothWays) {
    struct Case {
        const char* name;
        int edition;
        const char* arrow;
        int start;
        std::vector<int> shown; // after each press
    };
    // Tag 1 is passed over in both directions: right from 0 gives 2, and left from 2 gives 0. Tag
    // 6 takes part only in edition 2, so left from 0 wraps to 6 there and to 5 otherwise.
    const Case cases[] = {
        {"right, standard", 0, "press_right", 0, {2, 3, 4, 5, 0}},
        {"right, full edition", 2, "press_right", 0, {2, 3, 4, 5, 6, 0}},
        {"left from 0, standard", 0, "press_left", 0, {5, 4, 3, 2, 0}},
        {"left from 0, full edition", 2, "press_left", 0, {6, 5}},
        {"left from 2", 0, "press_left", 2, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values().edition = c.edition;
        show(SceneId::MainMenu, SceneSwitch::Replace);
        ASSERT_NE(running<MenuLayer>(), nullptr);
        // This is one more than the highest tag, not the number of buttons shown: tags 0, 2, 3, 4,
        // 5 give 6.
        EXPECT_EQ(maxCount, c.edition == 2 ? 7 : 6);
        EXPECT_EQ(shownTag(), 0);
        // A start must be a tag the carousel stops at; with 1 this loop would not end. For 0 it
        // does not run, and 2 takes one press.
        while (curSel != c.start)
            ASSERT_TRUE(press("press_right"));
        for (int expected : c.shown) {
            ASSERT_TRUE(press(c.arrow));
            EXPECT_EQ(curSel, expected);
            EXPECT_EQ(shownTag(), expected);
        }
    }
}

TEST_F(MenuLayerTest, TheTitleShowsTheOptionsPictureUnlessNone) {
    values().titleImage = "none";
    show(SceneId::MainMenu, SceneSwitch::Replace);
    eng::Sprite* title = running<MenuLayer>()->getTitle();
    ASSERT_NE(title, nullptr);
    // With "none" the sprite keeps the frame from the scene file, so its size tells that no
    // picture was put in.
    const eng::Size fromFile = title->getContentSize();
    EXPECT_EQ(fromFile, eng::Size(620, 170)); // the scene file's title frame

    values().titleImage = "logo.png";
    show(SceneId::MainMenu, SceneSwitch::Replace);
    title = running<MenuLayer>()->getTitle();
    EXPECT_EQ(title->getContentSize(), eng::Size(480, 320));
    EXPECT_EQ(title->getTexture(), eng::TextureCache::instance().addImage("logo.png"));
}

TEST_F(MenuLayerTest, EachButtonOpensItsSceneOrAsksTheHost) {
    screentest::RecordingHost host;
    values().edition = 2; // every button in the carousel
    values().url = "https://example.org/more";
    struct Case {
        int tag;
        int sceneId;        // curSceneId after the press
        const char* screen; // on screen after the fade
        bool pushed;        // the menu waits below
    };
    // Tag 0 replaces the menu, 2 to 4 push a scene over it, and 5 and 6 stay on the menu and only
    // call the host.
    const Case cases[] = {
        {0, SceneId::ModeSelect, "ModeLayer", false},   {2, SceneId::SoundSettings, "SetLayer", true},
        {3, SceneId::Help, "HelpAboutLayer", true},     {4, SceneId::About, "HelpAboutLayer", true},
        {5, SceneId::MainMenu, "MainMenuLayer", false}, {6, SceneId::MainMenu, "MainMenuLayer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        show(SceneId::MainMenu, SceneSwitch::Replace);
        while (curSel != c.tag)
            ASSERT_TRUE(press("press_right"));
        ASSERT_TRUE(press("press", c.tag));
        // Lets the fade end, so that the name read below is that of the new screen and not of a
        // transition.
        screentest::settle();
        EXPECT_EQ(Game::shareGame()->curSceneId, c.sceneId);
        EXPECT_EQ(screentest::screen(), c.screen);
        // Only a pushed scene has the menu below it to pop back to.
        if (c.pushed) {
            // Popping shows the menu again, still on the same button.
            show(SceneId::MainMenu, SceneSwitch::Pop);
            EXPECT_EQ(screentest::screen(), "MainMenuLayer");
            EXPECT_EQ(curSel, c.tag);
        }
    }
    // The host's calls add up over all six presses, so these totals also show that no other button
    // asks for an exit or opens the link.
    EXPECT_EQ(host.exits, 1);
    EXPECT_EQ(host.moreGames, std::vector<std::string>{"https://example.org/more"});
}

TEST_F(MenuLayerTest, TheBackKeyAsksTheHostToExitAndStays) {
    screentest::RecordingHost host;
    show(SceneId::MainMenu, SceneSwitch::Replace);
    eng::host::backKey();
    screentest::settle();
    // Leaving is only a request to the host: the director must go on running with the menu still
    // on screen.
    EXPECT_EQ(host.exits, 1);
    EXPECT_EQ(screentest::screen(), "MainMenuLayer");
    EXPECT_FALSE(eng::Director::instance().hasEnded());
}

} // namespace
