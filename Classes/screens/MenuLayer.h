// The main menu (scene 2): one big button at a time in a carousel turned by two arrows; the visible button
// starts the map-set selection, opens the sound settings, help or about page, or hands an exit or
// more-games request to the host. The back key asks the host to exit.
#pragma once

#include <memory>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"
#include "engine/sprite.h"

// The tag of the carousel button on show, and how many button positions (0 .. maxCount - 1) it runs
// through. They outlive the screen while another one is pushed over it.
extern int curSel;
extern int maxCount;

class MenuLayer : public eng::Layer,
                  public eng::MemberBinder,
                  public eng::HandlerResolver,
                  public eng::NodeLoadedListener {
public:
    static MenuLayer* create();
    bool init() override;

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    // Shows exactly the carousel button whose tag is curSel.
    void doSel();
    void gotoModeSel();
    void press(eng::Ref* sender);
    void pressLeft(eng::Ref* sender);
    void pressRight(eng::Ref* sender);
    void keyBackClicked() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    eng::Sprite* getTitle() const { return title; }
    eng::Menu* getMenu() const { return menu; }

private:
    eng::RefPtr<eng::Sprite> title;
    eng::RefPtr<eng::Menu> menu;
    bool swiping_ = false; // the current touch has moved sideways far enough to be a swipe
};

class MenuLayerLoader : public eng::ClassLoader<MenuLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<MenuLayerLoader>(); }
};
