// The battle screen (scene 5, "ccbi/changjing"): the stage's map with its units and bullets, the
// head-up display bound from the scene file, and the 20-ticks-per-second battle clock. Its work is split
// by concern: GameLayer.cpp (setup and labels), GameLayerHud.cpp (binding, build prices),
// GameLayerTick.cpp (clock, waves, outcome), GameLayerMove.cpp (path movement), GameLayerFight.cpp
// (targeting, firing, hits), GameLayerTouch.cpp (touches, panning, the two popups), GameLayerTowers.cpp
// (build, upgrade, sell, the shop), GameLayerPause.cpp (pause panel, back key, tutorial),
// GameLayerSpeed.cpp (fast-forward), GameLayerDump.cpp (the state dump).
#pragma once

#include <memory>
#include <string>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/ref_vector.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"
#include "engine/tile_map.h"

class Bullet;
class Monster;

// A tile column and row (from the top).
struct MapCellPos {
    int col;
    int row;
};

namespace Json {
class Value;
}

class GameLayer : public eng::Layer,
                  public eng::MemberBinder,
                  public eng::HandlerResolver,
                  public eng::NodeLoadedListener {
public:
    static GameLayer* create();
    bool init() override;

    // The battle on screen now (the last one set up and not yet destroyed), or null.
    static GameLayer* current();

    // ---- scene-file binding (GameLayerHud.cpp) ----
    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    // ---- setup and labels (GameLayer.cpp) ----
    void setupStage();
    void doValue(bool pulse, int tag);

    // ---- HUD (GameLayerHud.cpp) ----
    void init_icon_need_money();
    void update_Icon_Money();

    // ---- touches, panning, popups (GameLayerTouch.cpp) ----
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    void limitMain();
    eng::Vec2 getPointInMain(eng::Vec2 p) const;
    eng::Vec2 getPointInView(eng::Vec2 q) const;
    eng::Vec2 getCorrectPos(eng::Vec2 q) const;
    MapCellPos getPosInTiled(eng::Vec2 q) const;

    // ---- towers (GameLayerTowers.cpp) ----
    void pressIcon(eng::Ref* sender);
    void pressChai(eng::Ref* sender);
    void pressSheng(eng::Ref* sender);
    void pressShang(eng::Ref* sender);
    // After an upgrade or a sale: the tower menu hidden and the popup flag cleared.
    void towerMenuDone();

    // ---- pause panel, back key, tutorial (GameLayerPause.cpp) ----
    void pressSys(eng::Ref* sender);

    // ---- the HUD's counters (GameLayerHudCounters.cpp) ----
    // Room, in points, that the money and wave numbers have in their pills.
    static constexpr float kMoneyRoom = 150, kWaveRoom = 165;
    // Scales a number label down (never up) to fit `room` points; the scale it set.
    static float fitHudLabel(eng::Node* label, float room);
    // The lives in the HUD beside the coins (a heart and the count, tag 111), set up once; a shown count
    // that dropped flashes and plays the escape sound.
    void setUpHudLives();
    void showHudLives(bool flash);
    // True when a screen point lies on the HUD's bars (coins, waves, lives): such touches are the HUD's.
    bool touchOnHud(eng::Vec2 screenPoint) const;
    // The panel's title and the dimming layer under it (stage setup); the dimming shown or taken away.
    void setUpPausePanel();
    void dimField(bool dimmed);
    void pressSysItem(eng::Ref* sender);
    void keyBackClicked() override;
    // Stops (or lets go on) everything on the battlefield: units' animations, shots in flight, effects.
    void freezeBattlefield(bool frozen);
    void onEnter() override;

    // ---- clock, waves, outcome (GameLayerTick.cpp) ----
    void updateFrame(float dt);
    void addMonster();
    void runCCBI_GameEnd(const char* file);
    void afterGameEnd();
    // The outcome banner's word (and, for a victory, the stars won) over its picture.
    void decorateOutcome(eng::Node* end);
    int starsWon() const { return starsWon_; }
    void releaseGame(int sceneId);

    // ---- movement and fighting (GameLayerMove.cpp, GameLayerFight.cpp) ----
    bool setMove(Monster* m);
    void updateMonster();
    void updateBullet();
    bool checkCllision(Monster* tower);
    bool checkCllision1(Monster* tower, int n);
    Monster* getMonsterById(int id);
    void set_Mon_Rotate(Monster* tower);
    void bulletCllisionMon(Monster* enemy, int damage);
    void removeMonster(Monster* unit);
    void removeBullet(Bullet* b, bool unused);
    void runCCBI_Hit(eng::Vec2 p, const char* file);
    void afterHit(eng::Ref* effect);

    // ---- placing towers (GameLayerTowers.cpp) ----
    // Builds a tower of `kind` on the path-table cell (col, row) as the build button would: refused with
    // a log line on a cell where nothing may be built, a cell with a tower, or too little money.
    bool buildAt(int kind, int col, int row);
    // Whether the tile map forbids building on the tile (col, row from the top); outside the grid too.
    bool isBlockedTile(int col, int rowFromTop) const;

    // ---- fast-forward (GameLayerSpeed.cpp) ----
    static constexpr int kMaxSpeed = 3;
    // Frames of the game run `speed` fixed steps each while this battle is on screen and not paused.
    int speed() const { return speed_; }
    // 1..kMaxSpeed; refused with a log line while paused.
    bool setSpeed(int speed);
    // The speed button: x1 -> x2 -> x3 -> x1.
    void pressSpeed(eng::Ref* sender);
    // The steps each frame of the game runs now (the director asks at every frame), and the speed
    // requests of the host (number keys, scripts); set up once at launch.
    static int stepsPerFrameNow();
    static void installSpeedControl();

    // ---- state dump (GameLayerDump.cpp) ----
    Json::Value dumpState() const;

    // Battle ticks since setup.
    long ticks() const { return ticks_; }
    eng::Node* unitBatch() const;
    eng::Node* bulletBatch() const;

    // Scene-file members and the nodes the setup makes.
    eng::RefPtr<eng::Sprite> sp_teach;
    eng::Sprite* main = nullptr;
    eng::RefPtr<eng::Sprite> sp_money;
    eng::Sprite* sp_life = nullptr;
    eng::RefPtr<eng::Sprite> sp_bo;
    eng::RefPtr<eng::Sprite> sp_lan;
    eng::RefPtr<eng::Sprite> sys_bg;
    eng::Layer* layer_lifebar = nullptr;
    eng::RefPtr<eng::Layer> layer_sheng;
    eng::RefPtr<eng::Menu> menu_lan;
    eng::RefPtr<eng::MenuItemImage> icon_0, icon_1, icon_2, icon_3, icon_4, icon_5, icon_6;
    eng::RefPtr<eng::MenuItemImage> btn_speed; // the speed button of the HUD (optional)
    eng::TileMap* tmx_map = nullptr;

    GameLayer();

protected:
    ~GameLayer() override;

private:
    eng::MenuItemImage* icon(int i) const;
    // Members the scene file did not give (or gave as another kind): one log line, then a hidden stand-in
    // so the battle never reaches for a missing node.
    void standInForMissingMembers();
    void buildTowerAtCursor(int kind);
    eng::Node* labelParent() const;
    void openBuildStrip(eng::Vec2 q, eng::Vec2 v);
    void openTowerMenu(Monster* tower, eng::Vec2 q);
    void keepTowerMenuOnScreen(const eng::Rect& screen);
    void keepLivesWhole(const eng::Rect& screen);
    void closePopups();
    void hideTowerMenu();

    eng::RefPtr<eng::Sprite> boundMain_; // the scene file's placeholder, until setup replaces it
    eng::RefVector<Monster> units_;
    eng::RefVector<Bullet> bullets_;
    void showSpeed();
    bool isOnScreen() const;

    long ticks_ = 0;
    int speed_ = 1; // a new battle starts at x1
    bool setUp_ = false;
    eng::Vec2 sysParked_;   // the pause panel's place above the screen, as the scene file put it
    bool released_ = false; // the battle's one scene change away has been asked for
    int livesAtStart_ = 0;  // the lives the stage setup gave, for the stars of a victory
    int starsWon_ = 0;      // the stars of this battle's victory (0 until won)
    int hudLivesShown_ = 0; // the lives the HUD's counter shows
    int escapesShown_ = 0;  // escapes the HUD's counter flashed for
public:
    int escapesShown() const { return escapesShown_; }

private:
};

// The loader the dispatcher registers under "GameLayer".
class GameLayerLoader {
public:
    static std::unique_ptr<eng::NodeLoader> loader();
};
