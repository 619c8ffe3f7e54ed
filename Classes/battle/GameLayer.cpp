// GameLayer: creation, the stage setup that builds the battlefield and the head-up numbers, and the
// label refresh.
#include "battle/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "battle/BattleReport.h"
#include "battle/BattleRules.h"
#include "battle/BattleSnapshot.h"
#include "battle/model/BattleRandom.h"
#include "battle/view/BattleTags.h"
#include "battle/view/Bullet.h"
#include "battle/view/HitEffects.h"
#include "battle/view/Monster.h"
#include "battle/view/NextWavePreview.h"
#include "battle/view/TowerHoldCard.h"
#include "battle/view/TowerUndo.h"
#include "battle/view/UpgradePreview.h"
#include "battle/view/WavePlanPanel.h"
#include "core/Game.h"
#include "core/StateDump.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame_cache.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"
#include "state/SavedBattle.h"

namespace {
GameLayer* g_current = nullptr;
// The state of the last battle on screen once it has gone (the dump after a battle shows how it ended).
BattleState g_lastState;

constexpr const char* kAtlasPicture = "game/gameres0.pvr";
constexpr const char* kAtlasFrames = "game/gameres0.plist";
constexpr float kTickSeconds = 0.05f;
constexpr size_t kShotsReserved = 256;  // more than a crowded battle has in flight at once
constexpr size_t kViewsReserved = 2048; // unit ids given out in a long battle (the list grows past)
// Room for what a stage's towers can have in flight: a tower on every cell where one may stand, two shots
// each, at most this many (the keep doubles past it when a battle goes further).
constexpr size_t kMostProjectilesReserved = 512;
size_t projectilesReachable(const BattleSetup& setup) {
    const auto cells = static_cast<size_t>(std::count(setup.blocked.begin(), setup.blocked.end(), false));
    return std::min(2 * cells, kMostProjectilesReserved);
}
constexpr size_t kEffectsReserved = 4096; // effects playing at once: a crowded battle's burst of hits

// The stage the battle plays: curStage inside the path table and a map set whose pictures exist.
void settleStage(GameValue* value) {
    int stage = rules::clampStage(value->curStage);
    if (stage != value->curStage) {
        eng::log("GameLayer: stage %d is not in the path table, playing stage %d", value->curStage, stage);
        value->curStage = stage;
    }
    int n = rules::mapNumber(value->curMode, stage);
    if (n < 0 || n >= kStageCount) {
        eng::log("GameLayer: map set %d has no stage %d, playing it in map set %d", value->curMode, stage,
                 stage / 8);
        value->curMode = stage / 8;
    }
}
} // namespace

std::unique_ptr<eng::NodeLoader> GameLayerLoader::loader() {
    return std::make_unique<eng::ClassLoader<GameLayer>>();
}

GameLayer* GameLayer::create() {
    return eng::createNode<GameLayer>();
}

GameLayer* GameLayer::current() {
    return g_current;
}

const BattleState& GameLayer::lastState() {
    return g_current ? g_current->state_ : g_lastState;
}

GameLayer::GameLayer() = default;

bool GameLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    return true;
}

GameLayer::~GameLayer() {
    if (frameClock_ && main)
        main->stopAction(frameClock_.get());
    // The shots still in flight give their sprites and trees back for the next battle: out of the batch
    // (which the tree still holds here) first, as a look leaves it when its shot ends.
    for (Bullet& look : looks_)
        look.leaveBatch();
    looks_.clear();
    retired_.clear();
    if (g_current == this) {
        g_lastState = state_;
        g_current = nullptr;
        StateDump::setSection("battle", nullptr);
        SavedBattle::setKeeper(nullptr);
    }
}

eng::Node* GameLayer::unitBatch() const {
    return tmx_map ? tmx_map->getChildByTag(battletag::kUnitBatch) : nullptr;
}

eng::Node* GameLayer::bulletBatch() const {
    return tmx_map ? tmx_map->getChildByTag(battletag::kBulletBatch) : nullptr;
}

void GameLayer::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (setUp_)
        return;
    setUp_ = true;
    standInForMissingMembers();
    setupStage();
}

void GameLayer::setupStage() {
    GameValue* value = GameValue::shareGameValue();
    // The stage list's resume choice: the snapshot is laid onto this battle once it is set up.
    std::optional<BattleSnapshotRecord> resumed;
    if (SavedBattle::takeResumeRequest())
        resumed = battlesnapshot::load();
    if (resumed) {
        value->curStage = resumed->world.stage;
        value->curMode = resumed->mapSet;
    }
    world_ = BattleWorld{};
    g_current = this;
    released_ = false;
    settleStage(value);
    world_.stage = value->curStage;
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile(kAtlasFrames, kAtlasPicture);

    seedBattleRandom(state_.random);
    const int n = rules::mapNumber(value->curMode, value->curStage);
    const eng::Rect screen = eng::visibleRect();
    placeBackground(n, screen);
    resetClockAndWaves(value);
    placeTileMap(n);
    placeMapMarkers();
    placeUnitLayers();
    enableBattlefieldTouches();
    startTutorial(value);
    fillPurse(value);
    layer_sheng->setVisible(false);
    placeLivesIcon(value, screen);
    placeHud();
    sysParked_ = sys_bg->getPosition();
    setUpPausePanel();
    init_icon_need_money();
    setup_ = modelSetup();
    Bullet::stockProjectiles(projectilesReachable(setup_));
    startClock();
    NextWavePreview::attach(this);
    TowerHoldCard::attach(this);
    UpgradePreview::attach(this);
    TowerUndo::attach(this);
    WavePlanPanel::attach(this);
    BattleReport::attach(this);
    keepSnapshotWithProgress();
    if (resumed)
        battlesnapshot::restore(*this, *resumed);
    else
        SavedBattle::drop(); // another battle started: the one saved is given up
}

// Every save of the progress while this battle runs keeps its snapshot beside the coins (the shop's
// purchases among them), in the same transaction; once the battle has ended or is being left, the save of
// its result deletes it.
void GameLayer::keepSnapshotWithProgress() {
    SavedBattle::setKeeper([this] {
        if (state_.isInGameEnd || released_)
            SavedBattle::drop();
        else
            battlesnapshot::write(*this, "a save of the progress");
    });
}

// The background picture replaces the scene file's placeholder, hanging from its top-left corner at the
// visible rectangle's (the design's corner unless the frame is cropped).
void GameLayer::placeBackground(int mapNumber, const eng::Rect& screen) {
    if (boundMain_) {
        boundMain_->removeFromParentAndCleanup(true);
        boundMain_.reset();
    }
    main = eng::Sprite::create(rules::backgroundPicture(mapNumber));
    if (!main) {
        main = eng::Sprite::create();
        main->setContentSize(eng::Director::instance().getWinSize());
    }
    addChild(main, -1);
    main->setAnchorPoint(eng::Vec2(0, 1));
    main->setPosition(screen.minX(), screen.maxY());
    placePictureFoot();
}

// The stage's picture covers the map's whole grid. The battle measures everything from the part above
// the map's foot (the map hangs 32 points below it), so that part is `main` and the rest hangs under it
// as the picture's foot: the bottom row of cells is drawn whole and can be panned wholly into view.
void GameLayer::placePictureFoot() {
    const eng::Size whole = main->getContentSize();
    const float shown = static_cast<float>(kMapRows * rules::kCell - kMapHang);
    eng::Texture2D* texture = main->getTexture();
    if (!texture || whole.height <= shown)
        return; // a picture that ends at the map's hang has no foot
    main->setTextureRect(eng::Rect(0, 0, whole.width, shown));
    if (eng::Sprite* foot =
            eng::Sprite::createWithTexture(texture, eng::Rect(0, shown, whole.width, whole.height - shown))) {
        foot->setAnchorPoint(eng::Vec2(0, 1));
        foot->setPosition(0, 0);
        main->addChild(foot, -1, battletag::kPictureFoot);
    }
}

// The spawn clock, the play area, the ids, the number of waves and the flags.
void GameLayer::resetClockAndWaves(const GameValue* value) {
    state_.create_mon_frame = 20;
    state_.create_mon_frame_cur = 19;
    state_.start_pos = value->resolutionKind == 2 ? BattlePoint{453, 5} : BattlePoint{375, 5};
    state_.oneh = rules::kCell;
    state_.cur_sel_monId = -1;
    state_.start_mId = 0;
    state_.need_bo = rules::waveCount(value->curStage);
    state_.inSys = state_.isWin = state_.isInGameEnd = state_.isInLan = false;
}

// The tile map carries everything that moves.
void GameLayer::placeTileMap(int mapNumber) {
    tmx_map = eng::TileMap::create(rules::tileMapFile(mapNumber));
    if (!tmx_map)
        tmx_map = eng::autoreleased(new eng::TileMap()); // logged by the map reader: an empty map
    main->addChild(tmx_map, 0);
    tmx_map->setPosition(0, -kMapHang);
    // The one-shot effects over the map, drawn where their trees of their own were: after it, in the
    // order shown.
    hitEffects_ = HitEffectLayer::create([](const char* file) { return HitEffects::instance().take(file); },
                                         kEffectsReserved);
    main->addChild(hitEffects_.get(), 0);
    // The blocked cells come from the map's "layer_0": without it (or with a smaller one) only the path
    // stays free of towers, which the player should hear about once.
    const eng::TileMapLayer* blocked = tmx_map->layerNamed("layer_0");
    const eng::Size grid = tmx_map->getMapSize();
    if (!blocked)
        eng::log("GameLayer: map \"%s\" has no \"layer_0\" of blocked cells; only the path is kept free",
                 rules::tileMapFile(mapNumber).c_str());
    else if (blocked->getLayerSize().width < grid.width || blocked->getLayerSize().height < grid.height)
        eng::log("GameLayer: map \"%s\" has a \"layer_0\" of %gx%g cells for a %gx%g map; the cells "
                 "beyond it are free but for the path",
                 rules::tileMapFile(mapNumber).c_str(), blocked->getLayerSize().width,
                 blocked->getLayerSize().height, grid.width, grid.height);
    // The blocked layer's tiles drawn smooth (a tap used to set it, the first time it reached the map).
    if (eng::TileMapLayer* layer = tmx_map->layerNamed("layer_0"))
        if (eng::Texture2D* texture = layer->getTexture())
            texture->setAntiAliasTexParameters();
}

// The cell cursor (pulsing, hidden), the life bars' layer, the range circle and the tower menu on the map.
void GameLayer::placeMapMarkers() {
    eng::Sprite* cursor = eng::Sprite::createWithSpriteFrameName("jiahao.png");
    if (!cursor)
        cursor = eng::Sprite::create();
    tmx_map->addChild(cursor, 1, battletag::kCursor);
    layer_lifebar = eng::Layer::create();
    tmx_map->addChild(layer_lifebar, 2);
    eng::Sprite* circle = eng::Sprite::createWithSpriteFrameName("gongjifanwei.png");
    if (!circle)
        circle = eng::Sprite::create();
    tmx_map->addChild(circle, 0, battletag::kRangeCircle);
    circle->setVisible(false);
    if (layer_sheng) {
        eng::RefPtr<eng::Layer> keep = layer_sheng;
        if (layer_sheng->getParent())
            layer_sheng->getParent()->removeChild(layer_sheng, false);
        tmx_map->addChild(layer_sheng, 2);
    }
    towerMenu_.attach(layer_sheng.get(), circle);
    cursor->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 0.8f))));
    cursor->setVisible(false);
}

// The units' and shots' looks, and the two batches over the atlas that draw them.
void GameLayer::placeUnitLayers() {
    views_.clear();
    views_.reserve(kViewsReserved);
    strayViews_.clear();
    looks_.clear();
    lookPlans_.clear();
    retired_.clear();
    // Room for a crowded battle's shots, so firing makes no allocation.
    world_.shots.reserve(kShotsReserved);
    looks_.reserve(kShotsReserved);
    lookPlans_.reserve(kShotsReserved);
    retired_.reserve(kShotsReserved);
    eng::Node* units = eng::SpriteBatchNode::create(kAtlasPicture, 20);
    eng::Node* bullets = eng::SpriteBatchNode::create(kAtlasPicture, 20);
    if (!units)
        units = eng::Node::create(); // no atlas (logged): plain parents keep the battle going
    if (!bullets)
        bullets = eng::Node::create();
    tmx_map->addChild(units, 1, battletag::kUnitBatch);
    tmx_map->addChild(bullets, 2, battletag::kBulletBatch);
}

// Taps and drags on the battlefield; the HUD's buttons come first.
void GameLayer::enableBattlefieldTouches() {
    setTouchPriority(1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

// The tutorial runs on the first stage; its first hint in the device language, as the second one is (the
// scene file's text is English).
void GameLayer::startTutorial(const GameValue* value) {
    state_.teach_state = value->curStage == 0 ? 0 : -1;
    sp_teach->setVisible(state_.teach_state == 0);
    if (state_.teach_state == 0) {
        auto* text = dynamic_cast<eng::Label*>(sp_teach->getChildByTag(battletag::kHintText));
        std::string hint = Game::getStringFromRes("teach0");
        if (text && !hint.empty())
            text->setString(hint);
    }
}

// The starting money and lives (the shop's items add to both), and the first wave.
void GameLayer::fillPurse(GameValue* value) {
    value->money = rules::startingMoney(value->money, value->openMagic[0]);
    value->life = rules::startingLives(value->openMagic[3]);
    world_.money = value->money;
    world_.lives = value->life;
    state_.livesAtStart = value->life;
    state_.cur_bo = 1;
    state_.cur_bo_m = 0;
    state_.bo_end = false;
}

// The lives icon at the base (its counter is the HUD's), hopping after the same pause all battle long (drawn
// from the battle's generator).
void GameLayer::placeLivesIcon(const GameValue* value, const eng::Rect& screen) {
    sp_life = eng::Sprite::createWithSpriteFrameName("jiemiantubiao3.png");
    if (!sp_life)
        sp_life = eng::Sprite::create();
    float pause = 2 + 4 * (static_cast<float>(state_.random.next()) / 2147483648.0f);
    sp_life->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(pause), eng::JumpBy::create(0.4f, eng::Vec2(0, 0), 10, 2))));
    tmx_map->addChild(sp_life, 0);
    // A picture wider than its path (for a wide screen) counts as ending at the last waypoint here, so
    // the icon still stands by the exit.
    const float lastX = rules::waypointCentre(value->curStage, rules::lastWaypoint(value->curStage)).x - 40;
    sp_life->setPosition(
        rules::lifeIconPosition(value->curStage, std::min(main->getContentSize().width, lastX - 1)));
    keepLivesWhole(screen);
}

// The battle's part of the state dump, then the clock: 20 ticks a second.
void GameLayer::startClock() {
    StateDump::setSection("battle", [] {
        GameLayer* battle = GameLayer::current();
        return battle ? battle->dumpState() : Json::Value();
    });
    schedule(&GameLayer::updateFrame, kTickSeconds);
    startFrameClock();
}

// The lives icon stands at the path's end, often past the screen's right edge until the map is panned. One
// that the edge would cut at the start (a screen just narrower than the picture) moves left until whole.
void GameLayer::keepLivesWhole(const eng::Rect& screen) {
    const eng::Size size = sp_life->getContentSize();
    const eng::Rect box = tmx_map->nodeToWorldTransform().applyToRect(sp_life->boundingBox());
    if (size.width > 0 && box.minX() < screen.maxX() && box.maxX() > screen.maxX())
        sp_life->setPositionX(sp_life->getPositionX() - (box.maxX() - screen.maxX()));
}
