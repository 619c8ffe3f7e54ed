// The demo scene: a dark blue backdrop, a still tower at (160, 360) drawn twice its size, a batch of
// atlas sprites moving along a band, a tile map at the top right, a white title, a yellow CJK line, a
// digit counter on a white panel and a close button that ends the run.
#include "engine/demo_scene.h"

#include <string>

#include "engine/action_ease.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/layer.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame_cache.h"
#include "engine/tile_map.h"

namespace eng {
namespace {

// Builds a scene with one layer that runs sprites, batching, actions, a tile map, labels, a timer
// and a menu together. createDemoScene() loads the sprite frames, then creates the layer, whose
// init() places the content and starts the actions and the timer. After that the scene runs by
// itself: tick() rewrites the counter and pressClose() ends the run. The tower and the batch are
// required, while a mover, the map, the counter or the close button is left out when it cannot be
// created.
const char* const kMovers[] = {"demo_tower.png", "demo_enemy.png",   "demo_coin.png",    "demo_star.png",
                               "demo_heart.png", "demo_enemy_2.png", "demo_tower_2.png", "demo_arrow.png"};

class DemoLayer : public Layer {
public:
    static DemoLayer* create() { return createNode<DemoLayer>(); }

    bool init() override {
        if (!Layer::init())
            return false;
        addChild(LayerColor::create(Color4B{20, 30, 70, 255}, 960, 640), -10);

        Sprite* tower = Sprite::createWithSpriteFrameName("demo_tower_3.png");
        if (!tower)
            return false;
        tower->setPosition(160, 360);
        tower->setScale(2);
        addChild(tower);

        SpriteBatchNode* batch = SpriteBatchNode::create("demo/demo.png", 64);
        if (!batch)
            return false;
        addChild(batch);
        int i = 0;
        for (const char* name : kMovers) {
            Sprite* s = Sprite::createWithSpriteFrameName(name);
            // A skipped name does not advance i, so the remaining movers close up and leave no gap
            // in the row.
            if (!s)
                continue;
            // With all eight movers x runs from 320 to 810, and the opacity below from 160 to 244,
            // which still fits its byte.
            float x = 320 + 70.0f * static_cast<float>(i);
            s->setPosition(x, 200);
            s->setOpacity(static_cast<uint8_t>(160 + 12 * i));
            auto* up = EaseBackOut::create(MoveBy::create(0.8f, Vec2(0, 120)));
            auto* down = EaseBounceOut::create(MoveBy::create(0.8f, Vec2(0, -120)));
            // The delay is inside the repeated sequence, so a cycle lasts about 1.6 s for the
            // first mover and 2.3 s for the eighth, and they drift out of step. The two moves
            // cancel out, bringing each mover back to y = 200.
            s->runAction(RepeatForever::create(
                Sequence::create({DelayTime::create(0.1f * static_cast<float>(i)), up, down})));
            if (i % 2)
                s->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
            batch->addChild(s);
            ++i;
        }

        // A small tile map at the top right, smoothed like the game's maps.
        if (TileMap* map = TileMap::create("demo/demo_map.tmx")) {
            map->setPosition(640, 380);
            // Smoothing is set on the texture itself, not on the layer, so it reaches whatever
            // else draws from that texture.
            if (TileMapLayer* ground = map->layerNamed("ground"))
                ground->getTexture()->setAntiAliasTexParameters();
            addChild(map, -5);
        }

        Label* title = Label::create("Demo: sprites, labels, menu", "DejaVu Sans", 32);
        title->setPosition(480, 600);
        addChild(title);
        Label* cjk = Label::create("塔防游戏 タワー 타워", "DejaVu Sans", 32);
        cjk->setColor({255, 220, 0});
        cjk->setPosition(480, 545);
        addChild(cjk);

        LayerColor* panel = LayerColor::create(Color4B{250, 250, 250, 255}, 240, 60);
        panel->setPosition(360, 10);
        addChild(panel);
        counter_ = LabelAtlas::create("0", "num.png", 24, 32, '0');
        if (counter_) {
            counter_->setAnchorPoint({0.5f, 0.5f});
            counter_->setPosition(480, 40);
            addChild(counter_.get());
        }
        schedule(&DemoLayer::tick, 0.1f);

        MenuItemImage* close = MenuItemImage::create("CloseNormal.png", "CloseSelected.png", "", this,
                                                     handler(&DemoLayer::pressClose));
        if (close) {
            close->setPosition(920, 40);
            Menu* menu = Menu::create();
            menu->addChild(close);
            addChild(menu, 10);
        }
        return true;
    }

private:
    void tick(float) {
        ++ticks_;
        if (counter_)
            counter_->setString(std::to_string(ticks_));
    }
    // end() only raises a flag: the current frame finishes, and later ones neither step nor draw.
    void pressClose(Ref*) { Director::instance().end(); }

    RefPtr<LabelAtlas> counter_;
    int ticks_ = 0;
};

} // namespace

Scene* createDemoScene() {
    // Must come before DemoLayer::create(), whose init() looks the frames up by name.
    SpriteFrameCache::instance().addSpriteFramesWithFile("demo/demo.plist");
    Scene* scene = Scene::create();
    DemoLayer* layer = DemoLayer::create();
    if (!layer) {
        log("demo: its content (\"demo/demo.plist\") is missing");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

} // namespace eng
