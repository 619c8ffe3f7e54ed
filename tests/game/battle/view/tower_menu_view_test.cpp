// The tower menu's look on plain nodes: the buttons where the layout put them with their values, the
// upgrade shown only below the top level, the range circle around the tower, and the box of the buttons
// shown that the battle keeps on screen.
#include <gtest/gtest.h>

#include "battle/view/TowerMenuView.h"
#include "engine/label_atlas.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "game/game_test_support.h"

namespace {

struct Menu : ::testing::Test {
    eng::RefPtr<eng::Node> menu{eng::createNode<eng::Node>()};
    eng::RefPtr<eng::Node> circle{eng::createNode<eng::Node>()};
    eng::Node* buttons[2] = {};
    TowerMenuView view;

    void SetUp() override {
        gametest::startGame(); // the digit strip is read from the game's resources
        for (int b = 0; b < 2; ++b) {
            buttons[b] = eng::createNode<eng::Node>();
            buttons[b]->setContentSize(eng::Size(60, 60));
            buttons[b]->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            menu->addChild(buttons[b], 0, b);
        }
        view.attach(menu.get(), circle.get());
    }
    std::string value(int b) const {
        auto* label = dynamic_cast<eng::LabelAtlas*>(buttons[b]->getChildByTag(1));
        return label ? label->getString() : "(none)";
    }
    static TowerMenuLook look(bool canUpgrade) {
        TowerMenuLook l;
        l.at = eng::Vec2(440, 520);
        l.range = 150;
        l.values[0] = 33;
        l.values[1] = 120;
        l.offsets[0] = eng::Vec2(-70, 0);
        l.offsets[1] = eng::Vec2(70, 0);
        l.canUpgrade = canUpgrade;
        return l;
    }
};

TEST_F(Menu, ShowsTheButtonsWhereTheLayoutPutThemWithTheirValues) {
    for (bool canUpgrade : {true, false}) {
        SCOPED_TRACE(canUpgrade ? "below the top level" : "at the top level");
        view.show(look(canUpgrade));
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->getPosition(), eng::Vec2(440, 520));
        EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(-70, 0));
        EXPECT_EQ(buttons[1]->getPosition(), eng::Vec2(70, 0));
        EXPECT_EQ(value(0), "33");
        EXPECT_EQ(value(1), "120");
        EXPECT_EQ(buttons[1]->isVisible(), canUpgrade);
        EXPECT_TRUE(circle->isVisible());
        EXPECT_EQ(circle->getPosition(), eng::Vec2(440, 520));

        // The box of the shown buttons at their full size, in the menu's parent's points (here the same).
        eng::Rect box;
        ASSERT_TRUE(view.shownButtonsBox(box));
        EXPECT_FLOAT_EQ(box.minX(), 440 - 70 - 30);
        EXPECT_FLOAT_EQ(box.maxX(), canUpgrade ? 440 + 70 + 30 : 440 - 70 + 30)
            << "both buttons, or the sale's";
        EXPECT_FLOAT_EQ(box.minY(), 520 - 30);
        EXPECT_FLOAT_EQ(box.maxY(), 520 + 30);
        view.shiftBy({-12, -40});
        EXPECT_EQ(menu->getPosition(), eng::Vec2(428, 480));
    }
    view.hide();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(circle->isVisible());
}

// A second showing reuses the value labels (one per button) and shows the new values.
TEST_F(Menu, ASecondShowingShowsTheNewValues) {
    view.show(look(true));
    TowerMenuLook again = look(true);
    again.values[0] = 66;
    view.show(again);
    EXPECT_EQ(value(0), "66");
    EXPECT_EQ(buttons[0]->getChildrenCount(), 1u);
}

TEST(MenuWithoutNodes, ShowsNothingAndHasNoBox) {
    TowerMenuView view;
    view.attach(nullptr, nullptr);
    view.show(TowerMenuLook{});
    view.shiftBy({0, 10});
    view.hide();
    eng::Rect box;
    EXPECT_FALSE(view.shownButtonsBox(box));
}

} // namespace
