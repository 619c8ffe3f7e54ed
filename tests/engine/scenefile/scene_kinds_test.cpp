// The drawn kinds and menu items built from a file, and sprite-frame tracks switching frames.
#include <gtest/gtest.h>

#include "engine/animation_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/scene_reader.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"
#include "scene_test_support.h"

namespace eng {
namespace {

// Builds the nodes of kinds.json with this object as owner and checks their properties, the menu
// handler and a sprite-frame track. The reader offers the owner each member name and handler name
// it meets, and the tests then look at the tree through the bound pointers. The fixture puts two
// frames into the shared SpriteFrameCache before each test, because a read fails when a frame the
// file names is missing, and takes them out afterwards.
class KindsOwner : public Ref, public MemberBinder, public HandlerResolver {
public:
    // The macros are not passed memberName or node, so they pick them up from this scope by name;
    // renaming the parameters breaks them. A name none of the four takes ends at false.
    bool onAssignMember(Ref* target, const std::string& memberName, Node* node) override {
        ENG_BIND_MEMBER(this, "shade", LayerColor, shade);
        ENG_BIND_MEMBER(this, "hero", Sprite, hero);
        ENG_BIND_MEMBER(this, "title", Label, title);
        ENG_BIND_MEMBER(this, "play", MenuItemImage, play);
        return false;
    }
    Handler onResolveHandler(Ref* target, const std::string& handlerName) override {
        ENG_BIND_HANDLER(this, "pressPlay", KindsOwner::pressPlay);
        return nullptr;
    }
    void pressPlay(Ref*) { ++presses; }

    RefPtr<LayerColor> shade;
    RefPtr<Sprite> hero;
    RefPtr<Label> title;
    RefPtr<MenuItemImage> play;
    int presses = 0;
};

class SceneKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"scenes_walk_0.png", "scenes_walk_1.png"}) {
            // 4 x 4 pixels of 4 bytes each make 64 bytes of 255: opaque white. The two frames look
            // the same, so the tests tell them apart by the frame object and not by colour.
            Texture2D* texture = Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
            ASSERT_NE(texture, nullptr);
            SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::createWithTexture(texture), name);
        }
        owner_ = autoreleased(new KindsOwner());
    }
    // The cache outlives the fixture, so both names are removed here. AMissingFrameFailsTheFile
    // has already removed the first one, so removing an absent name has to be harmless.
    void TearDown() override {
        SpriteFrameCache::instance().removeSpriteFrameByName("scenes_walk_0.png");
        SpriteFrameCache::instance().removeSpriteFrameByName("scenes_walk_1.png");
        AutoreleasePool::instance().drain();
    }
    NodeLoaderLibrary library_;
    RefPtr<KindsOwner> owner_;
};

TEST_F(SceneKindsTest, DrawnKindsAndMenuItemsTakeTheirProperties) {
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(testing_scenes::fixture("kinds.json"), owner_.get());
    ASSERT_TRUE(root);
    ASSERT_TRUE(owner_->shade);
    EXPECT_EQ(owner_->shade->getOpacity(), 100);
    EXPECT_FLOAT_EQ(owner_->shade->getContentSize().width, 100);
    ASSERT_TRUE(owner_->hero);
    EXPECT_TRUE(
        owner_->hero->isFrameDisplayed(SpriteFrameCache::instance().spriteFrameByName("scenes_walk_0.png")));
    ASSERT_TRUE(owner_->title);
    EXPECT_EQ(owner_->title->getString(), "Stage 1");
    EXPECT_EQ(owner_->title->getHorizontalAlignment(), TextAlignment::Center);
    ASSERT_TRUE(owner_->play);
    EXPECT_FALSE(owner_->play->isEnabled());
    // The file leaves the item disabled; it is switched on first so that the press count depends
    // on the handler alone.
    owner_->play->setEnabled(true);
    owner_->play->activate();
    EXPECT_EQ(owner_->presses, 1) << "the resolved handler is wired to the item";
}

TEST_F(SceneKindsTest, SpriteFrameTrackChangesFrames) {
    SceneReader reader(library_);
    RefPtr<Node> root = reader.readNodeGraphFromFile(testing_scenes::fixture("kinds.json"), owner_.get());
    ASSERT_TRUE(root);
    AnimationManager* manager = AnimationManager::fromNode(root.get());
    ASSERT_TRUE(manager->runAnimations("walk"));
    SpriteFrame* first = SpriteFrameCache::instance().spriteFrameByName("scenes_walk_0.png");
    SpriteFrame* second = SpriteFrameCache::instance().spriteFrameByName("scenes_walk_1.png");
    // No update has run yet: starting the sequence already shows its first frame.
    EXPECT_TRUE(owner_->hero->isFrameDisplayed(first));
    manager->update(0.4f);
    EXPECT_TRUE(owner_->hero->isFrameDisplayed(first));
    // Updates add up, so this one reaches 0.6. The switch falls after 0.4 and by 0.6, with no
    // state in between.
    manager->update(0.2f);
    EXPECT_TRUE(owner_->hero->isFrameDisplayed(second));
    ASSERT_TRUE(manager->runAnimations("walk"));
    EXPECT_TRUE(owner_->hero->isFrameDisplayed(first)) << "a restart shows the first frame again";
    // The started sequence is driven by an action that holds the root; without this the tree would
    // outlive the test.
    root->cleanup();
}

TEST_F(SceneKindsTest, AMissingFrameFailsTheFile) {
    setLogEcho(false);
    SpriteFrameCache::instance().removeSpriteFrameByName("scenes_walk_0.png");
    SceneReader reader(library_);
    clearLogLines();
    EXPECT_EQ(reader.readNodeGraphFromFile(testing_scenes::fixture("kinds.json"), owner_.get()), nullptr);
    EXPECT_TRUE(logContains("kinds.json"));
    // TearDown does not turn the echo back on, so it is done here. The checks above are EXPECTs,
    // which do not return early, so this line is reached even when they fail.
    setLogEcho(true);
}

} // namespace
} // namespace eng
