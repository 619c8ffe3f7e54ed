// The upgrade shop (scene 11, pushed over the battle): four permanent items for 500 coins each. A first
// press selects an item and shows its description with how to buy it, a second press on it buys it (or,
// with too few coins, shakes it with a sound); bought items are saved at once, show "owned" in their price
// pill, and the battle is told to redraw its money. Back pops to the battle.
#pragma once

#include <memory>

#include "engine/layer.h"
#include "engine/menu_item.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"

// The selected item, -1 for none (reset whenever the shop is built).
extern int cur_sel_shop;
// The change of money buying each item makes.
extern int money_val[4];

class GameShopLayer : public eng::Layer,
                      public eng::MemberBinder,
                      public eng::HandlerResolver,
                      public eng::NodeLoadedListener {
public:
    static constexpr int kItems = 4;
    // Tags in the parent of "sp_money".
    static constexpr int kMoneyLabelTag = 100;
    static constexpr int kIntroTag = 1000;
    // Tag offset of an item's bought mark from its selection mark.
    static constexpr int kBoughtMarkOffset = 10;

    static GameShopLayer* create();
    bool init() override;
    // The back key does what the screen's own back or close button does.
    void keyBackClicked() override;

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    // Bit 0: item t is selected; bit 1: item t is owned.
    int getState(int t) const;
    // Shows the selection and bought marks of button i for `state`.
    void setState(int i, int state);
    void resetBut();
    // The selected item's description (or the one shown while nothing is selected).
    void resetIntro();
    // Redraws and pulses the money label; tells the battle its money changed.
    void doMoney(bool flag);
    void updateGame(float dt);

    void pressBut(eng::Ref* sender);
    void pressNo(eng::Ref* sender);

    eng::Sprite* getMoneySprite() const { return sp_money; }
    // Purchases refused for too few coins since the shop was built (each one shook its item).
    int getRefusals() const { return refusals_; }
    eng::MenuItemImage* getButton(int i) const { return buttons[i]; }

private:
    // Where the money label goes: right of the coin icon, whatever its width.
    void placeMoneyLabel(eng::Node* label);
    // The words in item i's price pill: its price, or that it is owned.
    void showPill(int i);
    // A purchase of item t refused for too few coins: a shake and a sound.
    void refuse(int t);

    eng::RefPtr<eng::Sprite> sp_money;
    eng::RefPtr<eng::MenuItemImage> buttons[kItems];
    eng::Vec2 shakeHome_[kItems];
    int refusals_ = 0;
};

class GameShopLayerLoader : public eng::ClassLoader<GameShopLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<GameShopLayerLoader>(); }
};
