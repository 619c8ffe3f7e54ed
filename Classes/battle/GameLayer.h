// The battle screen (scene 5, "ccbi/changjing"): the stage's map with its units and bullets, the
// head-up display bound from the scene file, and the 20-ticks-per-second battle clock. Its work is split
// by concern: GameLayer.cpp (setup and labels), GameLayerHud.cpp (binding, build prices),
// GameLayerTick.cpp (the clock running the model's step, the outcome), GameLayerFight.cpp (the step's
// events shown on the units' and shots' looks), GameLayerTouch.cpp (touches, panning, the two popups),
// GameLayerTowers.cpp (build, upgrade, sell, the shop), GameLayerPause.cpp (pause panel, back key, tutorial),
// GameLayerSpeed.cpp (fast-forward), GameLayerDump.cpp (the state dump).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/action.h"
#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"
#include "engine/tile_map.h"

#include "battle/input/BattleInput.h"
#include "battle/input/BattleInputTarget.h"
#include "battle/model/BattleCommand.h"
#include "battle/model/BattleStep.h"
#include "battle/model/BattleWorld.h"
#include "battle/view/BattleHud.h"
#include "battle/view/BattlePlateHost.h"
#include "battle/view/Bullet.h"
#include "battle/view/HitEffectLayer.h"
#include "battle/view/TowerMenuView.h"

class GameValue;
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
                  public eng::NodeLoadedListener,
                  public BattleInputTarget,
                  public BattlePlateHost {
public:
    static GameLayer* create();
    bool init() override;

    // The battle on screen now (the last one set up and not yet destroyed), or null.
    static GameLayer* current();
    // The state of the battle on screen, or of the last one once it has gone (the initial state before
    // the first).
    static const BattleState& lastState();

    // ---- scene-file binding (GameLayerHud.cpp) ----
    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    // ---- setup and labels (GameLayer.cpp) ----
    void setupStage();
    void doValue(bool pulse, int tag); // refreshes the HUD counter of that tag (pulsing it if asked)

    // ---- HUD (GameLayerHud.cpp) ----
    void init_icon_need_money(); // the build strip's prices, once at setup
    void update_Icon_Money();    // each price shown as affordable or too dear for the coins now

    // ---- commands (GameLayerCommands.cpp) ----
    // Applies what a player asks (a build, an upgrade, a sale, the pause, the resume, the leave, the
    // speed, the undo), whoever asks it: the touches, the keys, scripts. False, with a log line, when
    // refused.
    bool apply(const BattleCommand& command) override;

    // ---- touches, panning, popups (GameLayerTouch.cpp) ----
    // The map's rows of cells, and how far the map hangs below the stage's picture (points).
    static constexpr int kMapRows = 10, kMapHang = 32;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    void limitMain(); // keeps the panned picture covering the visible rectangle
    eng::Vec2 getPointInMain(eng::Vec2 p) const;
    eng::Vec2 getPointInView(eng::Vec2 q) const;
    eng::Vec2 getCorrectPos(eng::Vec2 q) const;
    MapCellPos getPosInTiled(eng::Vec2 q) const;

    // ---- towers (GameLayerTowers.cpp) ----
    void pressIcon(eng::Ref* sender);  // a build icon: builds its kind on the chosen cell
    void pressChai(eng::Ref* sender);  // sells the chosen tower
    void pressSheng(eng::Ref* sender); // upgrades the chosen tower
    void pressShang(eng::Ref* sender); // opens the shop
    // After an upgrade or a sale: the tower menu hidden and the popup flag cleared.
    void towerMenuDone() override;

    // ---- pause panel, back key, tutorial (GameLayerPause.cpp) ----
    void pressSys(eng::Ref* sender); // the pause button: drops the pause panel
    // The lowest world y of the HUD's top row (its bars and the buttons beside them); the visible top
    // without either.
    float hudRowFoot() const;

    // ---- the HUD's counters (GameLayerHudCounters.cpp, drawn by battle/view/BattleHud) ----
    // True when a screen point lies on the HUD's bars (coins, waves, lives): such touches are the HUD's.
    bool touchOnHud(eng::Vec2 screenPoint) const override;
    // The panel's title and the dimming layer under it (stage setup); the dimming shown or taken away.
    void setUpPausePanel();
    void dimField(bool dimmed);
    void pressSysItem(eng::Ref* sender); // the pause panel's items: resume, leave, sound, help
    void keyBackClicked() override;
    // Stops (or lets go on) everything on the battlefield: units' animations, shots in flight, effects.
    void freezeBattlefield(bool frozen);
    void onEnter() override;

    // ---- clock, waves, outcome (GameLayerTick.cpp) ----
    // One battle tick: the model's step on the world, then what it did shown.
    void updateFrame(float dt);
    // The frame-time part of the battle's rules (the units' cycles, the shots' flight and the area
    // effects' life), once a frame, with the projectiles' looks following their records.
    void advanceFrame(float dt);
    bool enemyLeft() const;                 // an enemy is still on the path
    void runCCBI_GameEnd(const char* file); // plays the victory or defeat banner
    void afterGameEnd();
    // The outcome banner's word (and, for a victory, the stars won) over its picture.
    void decorateOutcome(eng::Node* end);
    int starsWon() const { return state_.starsWon; }
    void releaseGame(int sceneId);

    // ---- the units and shots shown (GameLayerFight.cpp) ----
    // The world's unit of `id`, or null (towers and enemies are the world's records).
    const BattleUnit* unitById(int id) const;
    BattleUnit* unitById(int id);
    // The look of the unit of `id` (its body, animation, marker and life bar), or null.
    Monster* viewOf(int id) const;
    // Makes the look of a unit of the world (its body in the unit batch, an enemy's life bar), in place
    // of the one it had; the look of a tower whose level changed; a unit's look taken away.
    Monster* showUnit(const BattleUnit& unit);
    void showLevel(const BattleUnit& tower);
    void dropView(int id);
    // Shows what a step or a command of the model did: the looks made, moved, animated and removed, the
    // effects, sounds and HUD pulses.
    void showEvents(const BattleEvents& events);
    // Shots (their records are world().shots, their looks in the bullet batch, index for index): an
    // area effect as `effect` has it (kind, place, damage, shooter); a shot as its record has it, shown
    // with the look of its kind (a projectile's frame by `shooter`'s level); the one at `index` gone.
    // The new shot's index.
    size_t placeEffect(const BattleShot& effect);
    size_t showShot(const BattleShot& shot, const BattleUnit* shooter);
    void removeShot(size_t index);
    // The sprite that shows shot `index`.
    eng::Node* shotSprite(size_t index) const;
    void runCCBI_Hit(eng::Vec2 p, const char* file); // plays a one-shot effect at p on the map
    // The one-shot effects playing on the map (hits, deaths, builds, sales).
    HitEffectLayer* hitEffects() const { return hitEffects_.get(); }
    // What the battle's files and map give the rules now; brought up to date with the part of the map
    // on screen (where shots live) and the shop's items.
    const BattleSetup& setup() const { return setup_; }
    void refreshSetup();
    // Runs `pass` (a part of the model's step: battlemodel::unitPass, shotPass) as a tick runs the step:
    // on the world with its purse and the setup as it is now, what it did shown.
    template <typename Pass> void runPass(Pass&& pass) {
        takePurse();
        refreshSetup();
        retired_.clear();
        events_.clear();
        pass(world_, setup_, events_);
        payPurse();
        showEvents(events_);
    }

    // ---- placing towers (GameLayerTowers.cpp) ----
    // Builds a tower of `kind` on the path-table cell (col, row) as the build button would: refused with
    // a log line on a cell where nothing may be built, a cell with a tower, or too little money.
    bool buildAt(int kind, int col, int row);
    // Whether the tile map forbids building on the tile (col, row from the top); outside the grid too.
    bool isBlockedTile(int col, int rowFromTop) const override;

    // ---- what the player-information plates see of the screen (battle/view/BattlePlateHost.h) ----
    int callWaveEarly() override; // GameLayerCommands.cpp
    void refreshCounter(bool pulse, int tag) override { doValue(pulse, tag); }
    eng::Node* screenNode() override { return this; }
    eng::TouchDelegate* screenTouches() override { return this; }
    eng::Node* tileMap() const override { return tmx_map; }
    eng::Node* pausePanel() const override { return sys_bg.get(); }
    eng::Node* towerMenu() const override { return layer_sheng.get(); }
    eng::Node* buildStrip() const override { return sp_lan.get(); }
    eng::Menu* buildIcons() const override { return menu_lan.get(); }
    eng::Node* coinIcon() const override { return sp_money.get(); }
    eng::MenuItemImage* speedButton() const override { return btn_speed.get(); }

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
    long ticks() const { return state_.tick; }
    // This battle's clock, waves, outcome and modes.
    BattleState& state() { return state_; }
    const BattleState& state() const override { return state_; }
    // What this battle's files and map give the model's rules (its bodies, effects, picture, the part
    // of the map where shots live now, the blocked cells and the shop's items).
    BattleSetup modelSetup() const;
    // This battle's whole record (its state among it).
    BattleWorld& world() { return world_; }
    const BattleWorld& world() const override { return world_; }
    eng::Node* unitBatch() const;
    eng::Node* bulletBatch() const;

    // Scene-file members and the nodes the setup makes.
    eng::RefPtr<eng::Sprite> sp_teach;   // the tutorial hint
    eng::Sprite* main = nullptr;         // the stage's picture: the map that pans
    eng::RefPtr<eng::Sprite> sp_money;   // the coin icon
    eng::Sprite* sp_life = nullptr;      // the lives icon at the path's exit
    eng::RefPtr<eng::Sprite> sp_bo;      // the wave icon
    eng::RefPtr<eng::Sprite> sp_lan;     // the build strip
    eng::RefPtr<eng::Sprite> sys_bg;     // the pause panel
    eng::Layer* layer_lifebar = nullptr; // the enemies' life bars
    eng::RefPtr<eng::Layer> layer_sheng; // the tower menu (sell, upgrade)
    eng::RefPtr<eng::Menu> menu_lan;     // the build strip's icons
    eng::RefPtr<eng::MenuItemImage> icon_0, icon_1, icon_2, icon_3, icon_4, icon_5, icon_6;
    eng::RefPtr<eng::MenuItemImage> btn_speed; // the speed button of the HUD (optional)
    eng::TileMap* tmx_map = nullptr;

    GameLayer();

protected:
    ~GameLayer() override;

private:
    // What each command does today (GameLayerTowers.cpp, GameLayerPause.cpp, GameLayerCommands.cpp).
    bool upgradeTower(int unitId);
    bool sellTower(int unitId);
    bool pauseBattle();
    eng::Vec2 pausePanelRest(); // where the pause panel rests, its scale set to fit
    bool resumeBattle();
    bool leaveBattle();
    bool undoLastAction(); // the battle's TowerUndo

    eng::MenuItemImage* icon(int i) const;
    // Members the scene file did not give (or gave as another kind): one log line, then a hidden stand-in
    // so the battle never reaches for a missing node.
    void standInForMissingMembers();
    void showBuilt(const BattleUnit& tower);
    bool applyToWorld(const BattleCommand& command);
    void logRefusal(const BattleCommand& command) const;
    void showUndone(const BattleEvent& e);
    void logUndoRefusal() const;
    // What the input asks of the screen (GameLayerTouch.cpp).
    void panMap(eng::Vec2 delta) override;
    std::optional<TouchedCell> cellAt(eng::Vec2 screenPoint) const override;
    int towerAt(eng::Vec2 onMap) const override;
    void openBuildStrip(const TouchedCell& cell) override;
    void openTowerMenu(int towerId, eng::Vec2 onMap) override;
    void hideHint() override;
    void pushScreen(int sceneId) override;
    void keepLivesWhole(const eng::Rect& screen);
    // The stage setup's steps, in order (GameLayer.cpp).
    void placeBackground(int mapNumber, const eng::Rect& screen);
    void resetClockAndWaves(const GameValue* value);
    void placePictureFoot();
    void placeTileMap(int mapNumber);
    void placeMapMarkers();
    void placeUnitLayers();
    void enableBattlefieldTouches();
    void startTutorial(const GameValue* value);
    void fillPurse(GameValue* value);
    void placeLivesIcon(const GameValue* value, const eng::Rect& screen);
    void placeHud();
    HudNumbers hudNumbers() const;
    void startClock();
    void keepSnapshotWithProgress();
    void startFrameClock();
    void closePopups() override;
    void hideTowerMenu();

    eng::RefPtr<eng::Sprite> boundMain_;      // the scene file's placeholder, until setup replaces it
    std::vector<eng::RefPtr<Monster>> views_; // the units' looks at their unit's id (ids count from 0)
    std::unordered_map<int, eng::RefPtr<Monster>> strayViews_; // looks of ids past the list's reach
    eng::RefPtr<HitEffectLayer> hitEffects_; // on the map over the tile map, under nothing else
    eng::RefPtr<eng::Action> frameClock_;    // runs advanceFrame on the map, so it stops with the battlefield
    std::vector<Bullet> looks_;              // the shots' looks, index for index with world_.shots
    std::vector<Bullet> retired_;            // looks of shots gone in the last tick, kept from the next
    // A shot's look to make once the step's events are told: the tower's level, the bearing it turns by.
    struct LookToMake {
        bool make = false;
        int level = 1;
        bool turned = false;
        float bearing = 0;
    };
    std::vector<LookToMake> lookPlans_; // index for index with looks_
    void planLook(size_t index, const LookToMake& plan);
    void makePlannedLooks();
    void dropShotLook(size_t index);
    void prefetchLooks(const BattleEvents& events, size_t i) const; // of the events a few ahead of i
    void showStep(const BattleUnit& unit);
    void showUnitEvent(const BattleEvent& e);
    void showShotEvent(const BattleEvent& e);
    void showHit(const BattleEvent& e, bool killed);
    void showOutcome(const BattleEvents& events);
    void takePurse();
    void payPurse();
    void showSpeed();
    bool isOnScreen() const;

    BattleWorld world_;
    BattleState& state_ = world_.state; // the part of the world most of the battle's code reads
    BattleSetup setup_;                 // what the rules take from the files and the map
    BattleEvents events_;               // what the last step did (its room kept from step to step)
    BattleEvents commandEvents_;        // what the last command did
    BattleInput input_{*this, state_};  // touches, buttons and keys, turned into commands
    int speed_ = 1;                     // a new battle starts at x1
    bool setUp_ = false;
    eng::Vec2 sysParked_;     // the pause panel's place above the screen, as the scene file put it
    bool released_ = false;   // the battle's one scene change away has been asked for
    BattleHud hud_;           // the coins, waves and lives shown
    TowerMenuView towerMenu_; // the tower menu's look and the range circle
public:
    int escapesShown() const { return hud_.escapesShown(); }

private:
};

// The loader the dispatcher registers under "GameLayer".
class GameLayerLoader {
public:
    static std::unique_ptr<eng::NodeLoader> loader();
};
