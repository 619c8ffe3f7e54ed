// Menus: pressing, moving out and back, activation with the sender, disabled items, priority over
// layers, alignment, and handlers that tear the menu down.
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "engine/menu_item.h"
#include "input_test_support.h"

namespace eng::testing {
namespace {

// The handler target: records the sender's tag, and can run an action from inside the handler.
class Target : public Ref {
public:
    Target() = default;
    void pressed(Ref* sender) {
        tags.push_back(static_cast<Node*>(sender)->getTag());
        if (then)
            then();
    }
    std::vector<int> tags;
    std::function<void()> then;
};

class MenuTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        target = makeRef<Target>(); // the RefPtr holds the only reference
        // A 100x40 item centred at (200, 100): it spans x 150..250, y 80..120 on screen.
        item = MenuItemSprite::create(box(100, 40), box(100, 40), box(100, 40), target.get(),
                                      handler(&Target::pressed));
        item->setTag(7);
        item->setPosition(Vec2(200, 100));
        menu = Menu::createWithItems({item, nullptr});
        scene->addChild(menu);
    }
    RefPtr<Target> target{nullptr};
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
};

TEST_F(MenuTest, PressSelectsAndReleaseActivatesWithTheSender) {
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    dispatcher().dispatchBegan(0, {160, 85});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getShownImage(), item->getSelectedImage());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(target->tags.empty());
    dispatcher().dispatchEnded(0, {240, 115});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    EXPECT_EQ(target->tags, std::vector<int>{7});
}

TEST_F(MenuTest, MovingOutCancelsThePressAndBackInRestoresIt) {
    dispatcher().dispatchBegan(0, {200, 100});
    dispatcher().dispatchMoved(0, {260, 100});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    dispatcher().dispatchEnded(0, {260, 100});
    EXPECT_TRUE(target->tags.empty());

    dispatcher().dispatchBegan(0, {200, 100});
    dispatcher().dispatchMoved(0, {200, 130});
    dispatcher().dispatchMoved(0, {200, 119});
    EXPECT_TRUE(item->isSelected());
    dispatcher().dispatchEnded(0, {200, 119});
    EXPECT_EQ(target->tags, std::vector<int>{7});
}

TEST_F(MenuTest, TouchesOutsideEveryItemPassThrough) {
    scene->addChild(RecordingLayer::create("layer", &journal, true));
    tap({149, 100});
    tap({200, 121});
    EXPECT_EQ(journal, (Journal{"layer:began", "layer:ended", "layer:began", "layer:ended"}));
    EXPECT_TRUE(target->tags.empty());
    // On an item the menu comes first and swallows, whatever the order of registration.
    journal.clear();
    tap({200, 100});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(target->tags, std::vector<int>{7});
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndMenusIgnoreTouches) {
    item->setEnabled(false);
    EXPECT_EQ(item->getShownImage(), item->getDisabledImage());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    tap({200, 100});
    EXPECT_FALSE(item->isSelected());
    item->activate(); // a disabled item does nothing even when activated directly
    EXPECT_TRUE(target->tags.empty());

    item->setEnabled(true);
    item->setVisible(false);
    tap({200, 100});
    item->setVisible(true);
    menu->setVisible(false);
    tap({200, 100});
    menu->setVisible(true);
    menu->setEnabled(false);
    tap({200, 100});
    EXPECT_TRUE(target->tags.empty());
    menu->setEnabled(true);
    tap({200, 100});
    EXPECT_EQ(target->tags, std::vector<int>{7});
}

TEST_F(MenuTest, PressLostByTurningTouchOffDoesNotStick) {
    dispatcher().dispatchBegan(0, {200, 100});
    menu->setTouchEnabled(false);
    EXPECT_FALSE(item->isSelected());
    dispatcher().dispatchEnded(0, {200, 100});
    menu->setTouchEnabled(true);
    EXPECT_TRUE(target->tags.empty());
    tap({200, 100});
    EXPECT_EQ(target->tags, std::vector<int>{7});
}

TEST_F(MenuTest, TopmostOverlappingItemWins) {
    MenuItem* over = MenuItem::create(target.get(), handler(&Target::pressed));
    over->setContentSize(Size(20, 20));
    over->setPosition(Vec2(200, 100));
    over->setTag(8);
    menu->addChild(over, 1);
    tap({200, 100});
    tap({160, 100});
    EXPECT_EQ(target->tags, (std::vector<int>{8, 7}));
    // A scaled item is hit in its own space.
    over->setScale(3); // now 60x60 around (200, 100)
    tap({175, 100});
    EXPECT_EQ(target->tags, (std::vector<int>{8, 7, 8}));
}

TEST_F(MenuTest, HandlerRemovingTheMenuOrReplacingTheScene) {
    target->then = [this] { menu->removeFromParent(); };
    AutoreleasePool::instance().drain(); // only the tree holds the menu and the item now
    tap({200, 100});
    EXPECT_EQ(target->tags, std::vector<int>{7});
    EXPECT_EQ(dispatcher().getDelegateCount(), 0u);
    target->then = nullptr;

    // The item removed from the menu while it is pressed: the rest of the touch is dropped.
    Menu* other = Menu::create();
    MenuItem* pressed = MenuItem::create(target.get(), handler(&Target::pressed));
    pressed->setContentSize(Size(10, 10));
    other->addChild(pressed);
    scene->addChild(other);
    dispatcher().dispatchBegan(0, {5, 5});
    pressed->removeFromParent();
    dispatcher().dispatchEnded(0, {5, 5});
    EXPECT_EQ(target->tags, std::vector<int>{7});

    // The menu emptied while an item is pressed (a list rebuilt under the finger): the press goes with
    // the item, the end of the touch activates nothing.
    MenuItem* rebuilt = MenuItem::create(target.get(), handler(&Target::pressed));
    rebuilt->setContentSize(Size(10, 10));
    other->addChild(rebuilt);
    dispatcher().dispatchBegan(0, {5, 5});
    ASSERT_EQ(other->getSelectedItem(), rebuilt);
    AutoreleasePool::instance().drain(); // only the menu holds the item now
    other->removeAllChildren();
    EXPECT_EQ(other->getSelectedItem(), nullptr);
    dispatcher().dispatchEnded(0, {5, 5});
    EXPECT_EQ(target->tags, std::vector<int>{7});

    target->then = [] { Director::instance().replaceScene(Scene::create()); };
    MenuItem* replaces = MenuItem::create(target.get(), handler(&Target::pressed));
    replaces->setContentSize(Size(10, 10));
    other->addChild(replaces);
    tap({5, 5});
    frame();
    EXPECT_NE(Director::instance().getRunningScene(), scene.get());
    EXPECT_EQ(target->tags, (std::vector<int>{7, -1}));
}

TEST(MenuAlign, ItemsCentredOnTheMenuOrigin) {
    RefPtr<Menu> menu = Menu::create();
    MenuItem* a = MenuItem::create();
    MenuItem* b = MenuItem::create();
    a->setContentSize(Size(100, 40));
    b->setContentSize(Size(60, 20));
    b->setScale(2); // counts as 120x40
    menu->addChild(a);
    menu->addChild(b);
    menu->addChild(Node::create()); // not an item: left alone
    menu->alignItemsVerticallyWithPadding(10);
    EXPECT_EQ(a->getPosition(), Vec2(0, 25));
    EXPECT_EQ(b->getPosition(), Vec2(0, -25));
    menu->alignItemsHorizontallyWithPadding(20);
    EXPECT_EQ(a->getPosition(), Vec2(-70, 0));
    EXPECT_EQ(b->getPosition(), Vec2(60, 0));
}

TEST(MenuItemSpriteCreate, NeedsANormalImage) {
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
    MenuItemSprite* item = MenuItemSprite::create(box(30, 20), nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    item->selected(); // no selected image: the normal one stays
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    AutoreleasePool::instance().drain();
}

} // namespace
} // namespace eng::testing
