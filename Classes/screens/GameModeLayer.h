// The map-set selection (scene 3): three map sets, each open once the progress reaches its first stage;
// a press opens that map set's stage list, back returns to the main menu.
#pragma once

#include <memory>

#include "engine/layer.h"
#include "engine/menu_item.h"
#include "engine/node_loader.h"
#include "engine/ref_ptr.h"
#include "engine/scene_binding.h"

class GameModeLayer : public eng::Layer,
                      public eng::MemberBinder,
                      public eng::HandlerResolver,
                      public eng::NodeLoadedListener {
public:
    static constexpr int kMapSets = 3;

    static GameModeLayer* create();
    bool init() override;
    // The back key does what the screen's own back or close button does.
    void keyBackClicked() override;

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    // Enables the map sets the progress has reached.
    void setMode();
    void pressMode(eng::Ref* sender);
    void pressBack(eng::Ref* sender);

    eng::MenuItemImage* getItem(int i) const { return item[i]; }

private:
    eng::RefPtr<eng::MenuItemImage> item[kMapSets];
};

class GameModeLayerLoader : public eng::ClassLoader<GameModeLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<GameModeLayerLoader>(); }
};
