// The tutorial page (scene 15): shown once before the battle. Its button starts the battle; on every later
// visit the page goes straight on to the battle.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/node_loader.h"
#include "engine/scene_binding.h"

class GameJiaoXueLayer : public eng::Node,
                         public eng::MemberBinder,
                         public eng::HandlerResolver,
                         public eng::NodeLoadedListener {
public:
    static GameJiaoXueLayer* create();

    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override;
    eng::Handler onResolveHandler(eng::Ref* target, const std::string& handlerName) override;
    void onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) override;

    void pressJiaoxue(eng::Ref* sender);

private:
    // The battle request of a page seen before, once the page runs (never inside its own build).
    void skipToBattle(float dt);
};

class GameJiaoXueLayerLoader : public eng::ClassLoader<GameJiaoXueLayer> {
public:
    static std::unique_ptr<eng::NodeLoader> loader() { return std::make_unique<GameJiaoXueLayerLoader>(); }
};
